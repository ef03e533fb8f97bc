// The player's entry point: start-up, the top-level loop and shutdown.
int main() { return 0; }
