// Scripted input for repeatable runs: a file of one command per line whose
// key, pad and pointer commands are pushed through the platform's real event
// queue, one command per poll, so a scripted run exercises exactly the code
// a player's keys do.
#pragma once

#include <string>
#include <vector>

namespace vtl {

struct script_command;

struct script_op {
    const script_command *command = nullptr;
    int line = 0;
    std::vector<int> numbers; // key codes, pad numbers, counts, coordinates
    std::string text;         // file name or text
};

// Reads and checks the whole script. On failure returns false with a
// message naming the file and line.
bool script_load(const char *path, std::string &message);
// Parses script text (for tests); the name is used in messages.
bool script_parse(const char *name, const std::string &text, std::vector<script_op> &ops,
                  std::string &message);
void script_start(std::vector<script_op> ops);
// What happens when the script runs out: by default the program quits. Tests
// that drive a loop in-process set an action that leaves the loop (for
// example by throwing); if the action returns, the runner calls it again at
// every later poll.
void script_set_end_action(void (*action)());
bool script_active();
// Ends the script without quitting: polls then take only the platform's events.
void script_stop();
// Runs the script's commands for one poll of the event queue. Ending the
// script ends the program as its "quit" does.
void script_poll();

} // namespace vtl
