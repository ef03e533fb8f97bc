// The author toolkit "vtl": one sub-command per row of the table below.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/report.h"
#include "platform/version.h"
#include "vtl_commands.h"

namespace {

// Matches the first argument against a table of commands and passes the remaining arguments to the
// matching function, whose return value becomes the exit status of the process. The help text is
// printed from the same table, so a new row is both reachable and listed. Before a command runs,
// main puts its full name in a shared string, which tool_name hands out for messages.
struct tool_command {
    const char *name;
    const char *usage;
    const char *summary;
    int (*run)(int argc, char **argv); // argv[0] is the sub-command's name
};

// Help prints the rows in this order. A summary that spans lines carries its own newline and six
// spaces, matching the indent tool_help puts before the first line.
constexpr tool_command tool_commands[] = {
    {"help", "vtl help | --help", "list the commands", vtl::tool_help},
    {"build", "vtl build SOURCE -o WORLD", "make a world file from its text source", vtl::tool_build},
    {"dump", "vtl dump WORLD", "print a world file as text source", vtl::tool_dump},
    {"check", "vtl check WORLD|PROGRAM",
     "list what robot programs will quietly fail to do, and links to boards that\n      do not exist: a world file or source, or one program as text or bytecode",
     vtl::tool_check},
    {"asm", "vtl asm FILE.txt [-o FILE.bc]", "assemble a robot program", vtl::tool_asm},
    {"disasm", "vtl disasm FILE.bc [--base 10|16] [--extras 0|1]", "print a robot program as text",
     vtl::tool_disasm},
    {"test", "vtl test WORLD SCRIPT [--update]",
     "play a script headless on a world (file or source) and compare every dump it\n      writes with SCRIPT.expected/; --update writes the expected dumps",
     vtl::tool_test},
    {"charset", "vtl charset FILE.chr [-o SHEET.png] [--window] [--video NAME] [--device FRAME.png]",
     "view a character set", vtl::tool_charset},
    {"sound", "vtl sound OUT.wav [-t MS] [-m MUSIC] [-e EFFECT] [-s SAMPLE] [TUNE...]",
     "render music, effects and tunes to a WAV file", vtl::tool_sound},
    {"module", "vtl module SCORE.txt -o OUT.mod", "write a module with our own square and triangle\n      instruments from a text score", vtl::tool_module},
};

} // namespace

namespace vtl {

int tool_help(int, char **) {
    std::printf("usage: vtl COMMAND ...   (vtl --version prints the version)\n");
    for (const auto &cmd : tool_commands) std::printf("  %s\n      %s\n", cmd.usage, cmd.summary);
    return 0;
}

} // namespace vtl

namespace {

// Lives as long as the program because tool_name returns a pointer into it; assigning to it again
// could leave earlier pointers dangling, so main sets it once, before the command starts.
std::string running = "vtl";

} // namespace

namespace vtl {

const char *tool_name() { return running.c_str(); }

} // namespace vtl

int main(int argc, char **argv) {
    if (argc < 2) {
        // A bare "vtl" prints the same list as --help but exits with 2, as bad usage.
        vtl::tool_help(0, nullptr);
        return 2;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) return vtl::tool_help(0, nullptr);
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("vtl %s (%s); world files of format versions 2.05 to %s\n", vtl::program_version,
                    vtl::program_version_date, vtl::program_version);
        return 0;
    }
    for (const auto &cmd : tool_commands)
        if (std::strcmp(cmd.name, argv[1]) == 0) {
            // Messages of the shared code (a world that does not load, a
            // failed save) come out under the toolkit's name too.
            running = std::string("vtl ") + cmd.name;
            vtl::set_report_stream_name(running.c_str());
            // Dropping the program's name makes the command argv[0]: "vtl dump W" has argc 3 here
            // and reaches tool_dump with argc 2 and W in argv[1].
            return cmd.run(argc - 1, argv + 1);
        }
    std::fprintf(stderr, "vtl: unknown command '%s' (try 'vtl help')\n", argv[1]);
    return 2;
}
