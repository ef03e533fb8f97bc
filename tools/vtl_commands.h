// Entry points of the toolkit's sub-commands. Each returns the exit status:
// 0 success, 1 findings or a failed operation, 2 bad usage or bad input.
#pragma once

namespace vtl {

// "vtl COMMAND": how the running sub-command starts its messages.
const char *tool_name();

int tool_help(int argc, char **argv);
int tool_build(int argc, char **argv);
int tool_dump(int argc, char **argv);
int tool_asm(int argc, char **argv);
int tool_disasm(int argc, char **argv);
int tool_check(int argc, char **argv);
int tool_charset(int argc, char **argv);
int tool_sound(int argc, char **argv); // renders sound to a WAV file (audio)
int tool_module(int argc, char **argv); // writes a module from a text score
int tool_test(int argc, char **argv);  // plays a script on a world, compares its dumps

} // namespace vtl
