// Control-flow and variable commands on a fixture world: loops, the "if"
// tests, string and counter arithmetic, typed-text tests, random values,
// the coordinate prefixes and the conditions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "counters/strings.h"
#include "robot_run_support.h"

namespace {

using namespace vtl_test;

std::string string_value(board_world &bw, const char *name) {
    vtl::string_slice s = vtl::string_get(bw.w, name);
    return std::string(reinterpret_cast<const char *>(s.data), s.length);
}

void type_text(board_world &bw, const char *text) {
    std::snprintf(bw.b().input_text, sizeof bw.b().input_text, "%s", text);
    bw.b().input_length = static_cast<int32_t>(std::strlen(text));
}

TEST(RobotFlow, LoopsRunTheBodyOneTimeMore) {
    auto bw = load_robot_fixture("flow.txt");
    robot_cycle(*bw);
    EXPECT_EQ(counter(*bw, "body"), 3);
    EXPECT_EQ(named(*bw, "looper")->loops, 3);
    // Without a loop start the robot goes on after its first command.
    EXPECT_EQ(counter(*bw, "a5"), 1);
    EXPECT_EQ(counter(*bw, "b5"), 6);
}

TEST(RobotFlow, TestsAndVariables) {
    auto bw = load_robot_fixture("flow.txt");
    robot_cycle(*bw);
    EXPECT_EQ(counter(*bw, "wrong"), 0); // "<" compares the numbers, not their difference
    EXPECT_EQ(counter(*bw, "checks"), 2); // "$name" = 5 compares the string with "5"
    EXPECT_EQ(string_value(*bw, "$s"), "xabc");
    EXPECT_EQ(counter(*bw, "n"), 4); // 7 * 6 = 42, mod 5 = 2, doubled 4, divided by 0 unchanged
    EXPECT_EQ(counter(*bw, "half"), 0);
    EXPECT_EQ(counter(*bw, "e"), -4);
    EXPECT_EQ(counter(*bw, "shift"), 4);
    EXPECT_EQ(counter(*bw, "ref"), 0);
    EXPECT_EQ(counter(*bw, "viaref"), 44);
    EXPECT_EQ(string_value(*bw, "$copy"), "xabc");
    EXPECT_EQ(string_value(*bw, "$text"), "n is 4");
}

TEST(RobotFlow, TypedText) {
    auto bw = load_robot_fixture("flow.txt");
    robot_cycle(*bw);
    type_text(*bw, "go north");
    vtl::message_named(bw->w, "typist", "test", 0);
    robot_cycle(*bw);
    EXPECT_EQ(counter(*bw, "go"), 1);
    EXPECT_EQ(counter(*bw, "north"), 1);
    EXPECT_EQ(counter(*bw, "matched"), 1);
    EXPECT_STREQ(bw->b().input_text, "north");
    EXPECT_EQ(bw->b().input_length, 5);
    // One word: clipping it leaves nothing; the first word is the whole text.
    type_text(*bw, "gonorth");
    vtl::message_named(bw->w, "typist", "test", 0);
    robot_cycle(*bw);
    EXPECT_EQ(counter(*bw, "go"), 1);
    type_text(*bw, "go");
    vtl::message_named(bw->w, "typist", "test", 0);
    robot_cycle(*bw);
    EXPECT_EQ(counter(*bw, "go"), 2);
    EXPECT_STREQ(bw->b().input_text, "");

    const struct {
        const char *text;
        bool matches;
    } cases[] = {{"1xA", true}, {"9 Z", true}, {"a1b", false}, {"12", false}, {"1xAB", true}};
    int expected = 0;
    for (const auto &c : cases) {
        type_text(*bw, c.text);
        vtl::message_named(bw->w, "matcher", "try", 0);
        robot_cycle(*bw);
        expected += c.matches;
        EXPECT_EQ(counter(*bw, "matches"), expected) << c.text;
    }
}

TEST(RobotFlow, RandomValuesLieBetweenTheBounds) {
    auto bw = load_robot_fixture("flow.txt");
    robot_cycles(*bw, 20);
    EXPECT_EQ(counter(*bw, "r"), 5);
    EXPECT_EQ(counter(*bw, "draws"), 100);
    EXPECT_EQ(counter(*bw, "bad"), 0);
}

TEST(RobotFlow, PrefixesAndConditions) {
    auto bw = load_robot_fixture("flow.txt");
    robot_cycle(*bw);
    // rel self then rel player: the send after both is offset by the
    // player's cell; after rel self alone by the robot's (no robot there).
    EXPECT_EQ(counter(*bw, "pinged"), 1);
    if (!movement_present(*bw)) GTEST_SKIP() << "directions need the movement operations";
    EXPECT_EQ(counter(*bw, "east"), 1);
    EXPECT_EQ(counter(*bw, "south"), 1);
    EXPECT_EQ(counter(*bw, "idle"), 1);
    EXPECT_EQ(counter(*bw, "untouched"), 1);
    EXPECT_EQ(counter(*bw, "player_north"), 1); // rel player: north of the player is a robot
    EXPECT_EQ(counter(*bw, "bad"), 0);
}

} // namespace
