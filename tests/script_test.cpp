// The script language's parser: accepted forms and the messages for bad lines.
#include <gtest/gtest.h>

#include "program/script.h"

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
        {"type \xe2\x82\n", "s.txt:1: type text is not valid UTF-8"},
        {"type \xf0\x9f\x98\x80\n", "s.txt:1: type text holds a character beyond 16 bits"},
        {"log\n", "s.txt:1: log expects text (log TEXT)"},
        // Bytes of a binary file reach the terminal escaped; printable
        // UTF-8 stays as it is.
        {"\x7f" "ELF\x02\x01\x1b[2J\n", "s.txt:1: unknown command '\\x7fELF\\x02\\x01\\x1b[2J'"},
        {"tap \x1b]0;x\x07\n", "s.txt:1: tap unknown key '\\x1b]0;x\\x07' (tap KEY)"},
        {"wait \xc3\xa9\xff\\\n", "s.txt:1: wait '\xc3\xa9\\xff\\\\' is not a number in 0..2147483647 (wait N)"},
    };
    for (const auto &k : cases) EXPECT_EQ(parse_error(k.text), k.message) << k.text;
}

} // namespace

#include <SDL.h>

#include <cstring>
#include <set>
#include <tuple>

#include "platform/config.h"
#include "input/event_pump.h"
#include "platform/platform.h"
#include "program/startup.h"
#include "input/input_state.h"

namespace {

struct script_over {};

// A headless platform playing the given script; running out of script
// throws, so a loop that outlives it fails instead of hanging.
void start_headless_script(const char *text) {
    config_record c;
    config_defaults(c);
    c.automation.headless = 1;
    platform_init(c);
    install_platform_input_services({});
    input_reset();
    std::vector<script_op> ops;
    std::string message;
    ASSERT_TRUE(script_parse("s", text, ops, message)) << message;
    script_start(ops);
    script_set_end_action([] { throw script_over{}; });
}

// A scripted key reaches the input state through the platform's real event
// queue, one command per poll, with the virtual clock stepping per poll.
TEST(ScriptRun, EventsTravelThroughTheRealQueue) {
    start_headless_script("tap a\nwait 2\npress shift+b\n");
    uint32_t t0 = ticks_ms();
    update_events();
    EXPECT_EQ(input_state.key_this_update, 'a');
    EXPECT_EQ(input_state.text_this_update, 'a');
    update_events(); // the tap's release
    EXPECT_EQ(input_state.key_down['a'], 0);
    update_events(); // the wait's second poll
    EXPECT_EQ(input_state.key_this_update, 0);
    update_events();
    EXPECT_EQ(input_state.key_this_update, 'b');
    EXPECT_EQ(input_state.text_this_update, 'B');
    EXPECT_EQ(input_state.key_down[key_left_shift], 1);
    EXPECT_EQ(ticks_ms() - t0, 4u);
    EXPECT_THROW(update_events(), script_over);
    script_set_end_action(nullptr);
    SDL_Quit();
}

// Random play: exactly N polls, the same input for the same seed and other
// input for another, only playing keys, and nothing left held at its end.
TEST(ScriptRun, RandomPlayIsRepeatableAndKeepsToPlayingKeys) {
    auto play = [](const char *text, int polls) {
        start_headless_script(text);
        std::vector<int> keys;
        for (int i = 0; i < polls; i++) {
            update_events();
            keys.push_back(input_state.key_this_update);
        }
        int held = 0;
        for (uint8_t down : input_state.key_down) held += down ? 1 : 0;
        bool ended = false;
        try {
            update_events();
        } catch (script_over &) {
            ended = true;
        }
        script_set_end_action(nullptr);
        SDL_Quit();
        return std::make_tuple(keys, held, ended);
    };
    auto [first, held, ended] = play("random_play 2000 7\n", 2000);
    EXPECT_EQ(held, 0) << "a key was left down";
    EXPECT_TRUE(ended) << "random_play took more than its polls";
    auto [again, held2, ended2] = play("random_play 2000 7\n", 2000);
    EXPECT_EQ(first, again);
    auto [other, held3, ended3] = play("random_play 2000 8\n", 2000);
    EXPECT_NE(first, other);
    auto [shorter, held4, ended4] = play("random_play 1999 7\nwait 5\n", 1999);
    EXPECT_FALSE(ended4) << "the next command must follow random play's last poll";
    std::set<int> seen(first.begin(), first.end());
    for (int key : {int(key_up), int(key_down), int(key_left), int(key_right), int(key_space)})
        EXPECT_TRUE(seen.count(key)) << "never pressed: " << key;
    for (int key : seen)
        EXPECT_TRUE(key == 0 || key == key_up || key == key_down || key == key_left || key == key_right ||
                    key == key_space || key == key_delete || key == key_insert ||
                    (key < 128 && std::strchr("abep1", key)))
            << "pressed " << key;
}

// Scripts type as a US keyboard does: shifted keys give their shifted
// characters, the keypad's digits need Num Lock (whose state the script and
// the input state both change when the key is let go), Caps Lock turns
// letters round, and the keypad's operators always type.
TEST(ScriptRun, KeysTypeWhatAKeyboardTypes) {
    struct typed {
        const char *key;
        int text;
    };
    const typed taps[] = {
        {"kp8", 0},         {"shift+1", '!'},      {"shift+slash", '?'}, {"shift+quote", '"'},
        {"shift+equals", '+'}, {"shift+backquote", '~'}, {"1", '1'},      {"kp_plus", '+'},
        {"kp_enter", '\r'},  {"numlock", 0},        {"kp8", '8'},        {"kp_period", '.'},
        {"kp0", '0'},        {"numlock", 0},        {"kp3", 0},           {"capslock", 0},
        {"q", 'Q'},          {"shift+q", 'q'},      {"shift+5", '%'},     {"capslock", 0},
        {"q", 'q'},
    };
    std::string script;
    for (const typed &t : taps) script += std::string("tap ") + t.key + "\n";
    start_headless_script(script.c_str());
    for (const typed &t : taps) {
        update_events(); // the last tap's release, then this one's press
        EXPECT_EQ(input_state.text_this_update, t.text) << "tap " << t.key;
    }
    EXPECT_THROW(update_events(), script_over);
    script_set_end_action(nullptr);
    SDL_Quit();
}

// Menu loops poll at most every 30 ms: the first paced poll only marks the
// time, each later one sleeps what is left of 30 ms since the previous one
// (nothing when the loop itself took longer).
TEST(ScriptRun, PacedPollsAre30MsApart) {
    start_headless_script("wait 100\n");
    std::vector<uint32_t> starts;
    for (int i = 0; i < 6; i++) {
        starts.push_back(ticks_ms());
        if (i == 3) sleep_ms(50); // a slow pass of the loop
        update_events_paced();
    }
    starts.push_back(ticks_ms());
    // Each poll itself moves the virtual clock by 1 ms.
    std::vector<uint32_t> gaps;
    for (size_t i = 1; i < starts.size(); i++) gaps.push_back(starts[i] - starts[i - 1]);
    EXPECT_EQ(gaps, (std::vector<uint32_t>{1, 30, 30, 51, 30, 30}));
    script_set_end_action(nullptr);
    SDL_Quit();
}

TEST(ProgramNames, CutTo511) {
    char field[512];
    set_program_name(field, std::string(600, 'w').c_str());
    EXPECT_EQ(std::string(field), std::string(511, 'w'));
}

} // namespace
