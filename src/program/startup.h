// The program's start-up and shutdown sequence and the names it sets up.
#pragma once

#include "platform/paths.h" // curr_file
#include "world/world.h"

namespace vtl {

// The run's world record, `game`, is declared with the world record.

extern char startup_dir[512];
extern char config_dir[512];
extern char curr_sav[512];  // the save of quicksave and quickload

// Copies a name into one of the 512-byte fields, cut to 511 characters.
void set_program_name(char (&field)[512], const char *name);

// A world that cannot be loaded fails a headless run, and any run whose
// command line named it: the run then ends with status 1.
bool load_failure_fails_run(const char *path);

// Runs the player from start to shutdown; returns the exit status when the
// platform hands back instead of replacing the process.
int run_program(int argc, char **argv);

} // namespace vtl
