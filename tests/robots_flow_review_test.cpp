// Corners of labels, messages and the flow commands found on a second
// review: label commands of damaged programs, what a robot hears of its
// own sends, a "set" that asks for a file operation, the texts a sensor
// obeys, every comparison of "if", the prefixes of the "rel" commands.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "robot_run_support.h"
#include "world/robot_labels.h"

namespace {

using namespace vtl_test;

void load_program(vtl::robot &r, const std::vector<uint8_t> &bytes) {
    r.in_use = 1;
    vtl::robot_resize_program(r, static_cast<int>(bytes.size()));
    std::memcpy(r.program.data(), bytes.data(), bytes.size());
}

// A label command whose argument is a number (only a damaged file has one)
// names nothing: its bytes do not end inside the program, and reading them
// as a name ran past it.
TEST(RobotLabelsReview, ALabelWithANumberForItsNameIsNoLabel) {
    const struct {
        const char *what;
        std::vector<uint8_t> program;
        int labels;
    } cases[] = {
        // Two such labels and a stray byte where the end marker belongs.
        {"no end marker", {0xFF, 4, 106, 0, 'A', 'B', 4, 4, 106, 0, 'A', 'B', 4, 4}, 0},
        // A zapped one beside a real label "ok", then "end" and the end marker.
        {"beside a real label",
         {0xFF, 4, 108, 0, 'o', 'k', 4, 5, 106, 3, 'o', 'k', 0, 5, 1, 0, 1, 0},
         1},
    };
    for (const auto &c : cases) {
        vtl::robot r{};
        load_program(r, c.program);
        vtl::label_scan(r);
        EXPECT_EQ(r.label_count, c.labels) << c.what;
        if (c.labels == 1) {
            EXPECT_EQ(vtl::label_lookup(r, "ok"), 14) << c.what;
            EXPECT_EQ(vtl::label_zap(r, "ok"), 1) << c.what;
            EXPECT_EQ(r.program[8], 108) << c.what; // the real label's command
            EXPECT_EQ(vtl::label_lookup(r, "ok"), -1) << c.what;
        }
    }
}

// A locked robot does not hear its own sends by name or to all; its own
// cell it does hear, and a subroutine sent there returns after the send,
// as goto's does, while one sent to itself by name returns to the send.
TEST(RobotFlowReview, WhatARobotHearsOfItsOwnSends) {
    auto bw = make_board_world(
        "board 0 \"b\"\n  size 5 3\n  legend\n    . = Space 0x07\n    @ = Player 0x1b\n"
        "    a = Robot 0x0f 1\n    b = Robot 0x0f 2\n    c = Robot 0x0f 3\n    d = Robot 0x0f 4\n  end\n"
        "  map\n.abc.\n..@..\n..d..\n"
        "  robot 1\n    name \"west\"\n    source\nend\n: \"hi\"\ninc \"west_hi\" 1\nend\n    endsource\n  end\n"
        "  robot 2\n    name \"mid\"\n    source\n"
        "lockself\nsend \"mid\" \"hi\"\nsend \"all\" \"hi\"\n"
        "send w \"hi\"\nsend e \"hi\"\nsend s of player \"hi\"\n"
        "send n of player \"#sub\"\ninc \"after_cell\" 1\n"
        "send 2 0 \"#sub\"\ninc \"after_xy\" 1\n"
        "unlockself\nsend \"mid\" \"#sub\"\ninc \"after_name\" 1\nend\n"
        ": \"hi\"\ninc \"mid_hi\" 1\nend\n: \"#sub\"\ninc \"in_sub\" 1\ngoto \"#return\"\n"
        "    endsource\n  end\n"
        "  robot 3\n    name \"east\"\n    source\nend\n: \"hi\"\ninc \"east_hi\" 1\nend\n    endsource\n  end\n"
        "  robot 4\n    name \"south\"\n    source\nend\n: \"hi\"\ninc \"south_hi\" 1\nend\n    endsource\n  end\nend\n");
    vtl::robot_turn(bw->w, 2, 2, 0);
    // The others run the label they were sent last.
    vtl::robot_turn(bw->w, 1, 1, 0);
    vtl::robot_turn(bw->w, 3, 3, 0);
    vtl::robot_turn(bw->w, 4, 2, 2);
    const struct {
        const char *name;
        int value;
    } expected[] = {
        {"mid_hi", 0},     // locked: neither its own name nor "all" reaches it
        {"west_hi", 1},    // "send w"
        {"east_hi", 1},    // "send e"
        {"south_hi", 1},   // south of the player
        {"after_cell", 1}, // north of the player is itself: back after the send
        {"after_xy", 1},   // its own cell by coordinates: the same
        {"after_name", 0}, // by name: back to the send, which sends again
    };
    for (const auto &e : expected) EXPECT_EQ(counter(*bw, e.name), e.value) << e.name;
    // Two calls to its own cell, then the send by name coming back to
    // itself until the turn's 40 commands are used up.
    EXPECT_GE(counter(*bw, "in_sub"), 6);
    EXPECT_LE(bw->robot(2)->stack_depth, 1);
}

// A "set" whose value names a file operation asks for the operation; it
// assigns nothing. Only the value of this "set" counts: a request left by
// another command does not swallow the next assignment.
TEST(RobotFlowReview, ASetThatAsksForAFileOperationAssignsNothing) {
    auto bw = make_board_world(
        "board 0 \"b\"\n  size 3 1\n  legend\n    . = Space 0x07\n    @ = Player 0x1b\n"
        "    R = Robot 0x0f 1\n  end\n  map\nR.@\n"
        "  robot 1\n    name \"files\"\n    source\n"
        "set \"spot\" 7\nset \"spot\" \"fread_open\"\n"
        "set \"byte\" \"fread\"\n"
        "inc \"q\" \"fwrite_open\"\nset \"after\" 5\nend\n"
        "    endsource\n  end\nend\n");
    robot_cycle(*bw);
    EXPECT_EQ(counter(*bw, "spot"), 7);   // the name of a file to open, not a counter
    EXPECT_EQ(counter(*bw, "byte"), -1);  // a data counter reads: no file is open
    EXPECT_EQ(counter(*bw, "after"), 5);
}

// Each text a sensor obeys, letter case ignored; anything else leaves it
// as it was. The sensor starts at (2,1) with glyph 249 and colour 0x03.
TEST(RobotFlowReview, TheTextsASensorObeys) {
    const struct {
        const char *text;
        const char *at; // where the sensor is afterwards
        int glyph, color;
    } cases[] = {
        {"n", "2,0", 249, 0x03},        {"S", "2,2", 249, 0x03},     {"e", "3,1", 249, 0x03},
        {"W", "1,1", 249, 0x03},        {"NE", "2,1", 249, 0x03},    {"north", "2,1", 249, 0x03},
        {"CHAR'x'", "2,1", 'x', 0x03},  {"char'A", "2,1", 'A', 0x03}, {"CHAR300", "2,1", 44, 0x03},
        {"Char7", "2,1", 7, 0x03},      {"CHAR", "2,1", 249, 0x03},  {"COLOR1f", "2,1", 249, 0x1f},
        {"colorABC", "2,1", 249, 0xbc}, {"COLORz", "2,1", 249, 0x03}, {"hello", "2,1", 249, 0x03},
        {"die", "none", 249, -1},
    };
    for (const auto &c : cases) {
        auto bw = make_board_world(
            "board 0 \"b\"\n  size 5 3\n  legend\n    . = Space 0x07\n    @ = Player 0x1b\n"
            "    S = Sensor 0x03 1\n  end\n  map\n.....\n..S..\n....@\n"
            "  sensor 1\n    name \"door\"\n    glyph 249\n    target \"nobody\"\n  end\nend\n");
        vtl::message_named(bw->w, "DOOR", c.text, 0);
        std::string at = bw->find(vtl::thing_sensor);
        EXPECT_EQ(at, c.at) << c.text;
        if (c.color < 0) {
            EXPECT_EQ(bw->b().sensors[1], nullptr) << c.text;
            continue;
        }
        ASSERT_NE(bw->b().sensors[1], nullptr) << c.text;
        EXPECT_EQ(bw->b().sensors[1]->glyph, c.glyph) << c.text;
        int x = at[0] - '0', y = at[2] - '0';
        EXPECT_EQ(bw->color(x, y), c.color) << c.text;
    }
}

// Every comparison of "if", on counters and on strings: for each, one
// value that holds and one that does not (a counter at 3, a string "abc").
// A test that holds calls its subroutine, which counts and comes back.
TEST(RobotFlowReview, EveryComparisonOfIf) {
    const struct {
        const char *op, *name, *holds, *fails, *text_holds, *text_fails;
    } rows[] = {
        {"=", "eq", "3", "4", "abc", "abd"},  {"<", "lt", "4", "3", "abd", "abc"},
        {">", "gt", "2", "3", "abb", "abc"},  {">=", "ge", "3", "4", "abc", "abd"},
        {"<=", "le", "3", "2", "abc", "abb"}, {"!=", "ne", "4", "3", "x", "abc"},
    };
    std::string tests = "set \"a\" 3\nset \"$s\" \"abc\"\n", subroutines;
    for (const auto &r : rows) {
        std::string then = std::string(" then \"#") + r.name + "\"\n";
        for (const char *v : {r.holds, r.fails}) tests += std::string("if \"a\" ") + r.op + " " + v + then;
        for (const char *v : {r.text_holds, r.text_fails})
            tests += std::string("if \"$s\" ") + r.op + " \"" + v + "\"" + then;
        subroutines += std::string(": \"#") + r.name + "\"\ninc \"" + r.name + "\" 1\ngoto \"#return\"\n";
    }
    auto bw = make_board_world(
        "board 0 \"b\"\n  size 3 1\n  legend\n    . = Space 0x07\n    @ = Player 0x1b\n"
        "    R = Robot 0x0f 1\n  end\n  map\nR.@\n"
        "  robot 1\n    name \"cmp\"\n    source\n" +
        tests + "end\n" + subroutines + "    endsource\n  end\nend\n");
    bw->w.commands = 1000;
    robot_cycle(*bw);
    for (const auto &r : rows) EXPECT_EQ(counter(*bw, r.name), 2) << r.op;
}

// The prefixes the "rel" commands leave for the command after them, read
// at a "wait" that ends the turn before they are cleared. For the global
// robot the "self" forms do nothing and clear what came before.
TEST(RobotFlowReview, ThePrefixesTheRelCommandsLeave) {
    const struct {
        bool global;
        const char *commands;
        int first, single, last;
    } cases[] = {
        {false, "rel self", 1, 1, 1},
        {false, "rel player", 2, 2, 2},
        {false, "rel counters", 3, 3, 3},
        {false, "rel self first\nrel counters last", 5, 0, 7},
        {false, "rel player first\nrel self last", 6, 0, 5},
        {false, "rel counters first\nrel player last", 7, 0, 6},
        {false, "rel self\nrel player", 2, 2, 2},
        {false, "rel self\nrel counters first", 7, 1, 1},
        {true, "rel player", 2, 2, 2},
        {true, "rel player first\nrel self", 0, 0, 0},
        {true, "rel counters\nrel self first", 0, 0, 0},
        {true, "rel self last\nrel player last", 0, 0, 6},
    };
    for (const auto &c : cases) {
        std::string program = std::string(c.commands) + "\nwait 1\n";
        std::string global = c.global ? "global_robot\n  name \"g\"\n  source\n" + program + "  endsource\nend\n" : "";
        std::string robot = c.global ? "" : "  robot 1\n    name \"r\"\n    source\n" + program + "    endsource\n  end\n";
        auto bw = make_board_world(global + "board 0 \"b\"\n  size 3 1\n  legend\n    . = Space 0x07\n"
                                            "    @ = Player 0x1b\n    R = Robot 0x0f 1\n  end\n  map\n" +
                                   (c.global ? "..@\n" : "R.@\n") + robot + "end\n");
        if (c.global) vtl::robot_turn(bw->w, 0, -1, -1);
        else vtl::robot_turn(bw->w, 1, 0, 0);
        const vtl::world &w = bw->w;
        EXPECT_EQ(w.rel_first, c.first) << c.commands;
        EXPECT_EQ(w.rel_single, c.single) << c.commands;
        EXPECT_EQ(w.rel_last, c.last) << c.commands;
    }
}

} // namespace
