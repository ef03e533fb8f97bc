// The player's entry point.
#include "program/startup.h"

int main(int argc, char **argv) { return vtl::run_program(argc, argv); }
