// The player's entry point.
#include <cstdio>
#include <new>

#include "program/startup.h"

int main(int argc, char **argv) {
    // Everything that allocates on sizes a world or a robot chooses copes
    // with failure itself; this is the last line, so that nothing ends the
    // player by an uncaught exception.
    try {
        return vtl::run_program(argc, argv);
    } catch (const std::bad_alloc &) {
        std::fputs("vantorel: not enough memory to go on\n", stderr);
        return 1;
    }
}
