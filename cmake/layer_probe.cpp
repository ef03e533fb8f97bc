// An empty program linked with one whole layer library and the layers below
// it: it fails to link when any code in the layer calls a layer above.
int main() { return 0; }
