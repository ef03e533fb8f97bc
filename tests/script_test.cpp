// The script language's parser: accepted forms and the messages for bad lines.
#include <gtest/gtest.h>

#include "frame/script.h"

using namespace vtl;

namespace {

std::string parse_error(const std::string &text) {
    std::vector<script_op> ops;
    std::string message;
    return script_parse("s.txt", text, ops, message) ? "" : message;
}

TEST(ScriptParse, AcceptsEveryCommandForm) {
    std::vector<script_op> ops;
    std::string message;
    const char *text = "# setup\n\nwait 5\npress up\nrelease UP\ntap ctrl+alt+return\n"
                       "type hé!\npad_press 1 3\npad_release 16 256\npad_axis 1 2 -32768\n"
                       "mouse_move 10 20\nmouse_press 1\nmouse_release 1\nlog hello world\n"
                       "   tap kp8\r\nquit\n";
    ASSERT_TRUE(script_parse("s.txt", text, ops, message)) << message;
    EXPECT_EQ(ops.size(), 16u); // "type hé!" is three characters, one op each
    EXPECT_EQ(ops[3].numbers.size(), 3u);
    EXPECT_EQ(ops[4].numbers[0], 'h');
    EXPECT_EQ(ops[5].numbers[0], 0xE9);
    EXPECT_EQ(ops[13].text, "hello world");
}

TEST(ScriptParse, BadLinesNameFileLineAndForm) {
    struct {
        const char *text, *message;
    } cases[] = {
        {"wait 1\nfly away\n", "s.txt:2: unknown command 'fly'"},
        {"wait\n", "s.txt:1: wait expects a number of polls (wait N)"},
        {"wait -1\n", "s.txt:1: wait '-1' is not a number in 0..2147483647 (wait N)"},
        {"wait 5x\n", "s.txt:1: wait '5x' is not a number in 0..2147483647 (wait N)"},
        {"tap\n", "s.txt:1: tap expects one key name (tap KEY)"},
        {"press shift+blob\n", "s.txt:1: press unknown key 'blob' (press KEY)"},
        {"pad_press 17 1\n", "s.txt:1: pad_press '17' is not a number in 1..16 (pad_press PAD BUTTON)"},
        {"pad_axis 1 1\n",
         "s.txt:1: pad_axis expects a pad number, an axis number and a value (pad_axis PAD AXIS VALUE)"},
        {"quit now\n", "s.txt:1: quit takes no arguments (quit)"},
        {"type \xff\n", "s.txt:1: type text is not valid UTF-8"},
        {"log\n", "s.txt:1: log expects text (log TEXT)"},
    };
    for (const auto &k : cases) EXPECT_EQ(parse_error(k.text), k.message) << k.text;
}

} // namespace
