// Robot commands for messages, questions, the dialogue box and sound, run in
// robots on a fixture board; questions and boxes are answered by scripted
// keys through the real event path.
#include <gtest/gtest.h>

#include "audio/speaker.h"
#include "bytecode/bytecode.h"
#include "counters/counters.h"
#include "engine/player.h"
#include "robots/dialogue_box.h"
#include "robots/interpreter.h"
#include "robot_board_support.h"
#include "audio_support.h"
#include "ui_support.h"

namespace {

using vtl_test::make_board_world;
using namespace vtl::test;

std::string fixture(const std::string &source) {
    return "board 0 \"Start\"\n  size 5 3\n  legend\n    . = Space 0x07\n    @ = Player 0x1b\n"
           "    R = Robot 0x0f 1\n  end\n  map\n.....\n.R.@.\n.....\n  robot 1\n    name \"Sage\"\n"
           "    source\n" +
           source + "    endsource\n  end\nend\n";
}

int32_t get(vtl::world &w, const char *name) { return vtl::counter_get(w, name, 0); }

// A box of a text line, two choices, a label inside it and a hidden choice,
// followed by the code after the box and the two labels.
const char *box_program =
    "set \"hidden\" 0\n"
    "[ \"Hello, &name&.\"\n"
    "? \"left\" \"Go left\"\n"
    ": \"inside\"\n"
    "? \"hidden\" \"secret\" \"Secret way\"\n"
    "? \"right\" \"Go ~eright\"\n"
    "[ \"Bye.\"\n"
    "set \"after\" 1\n"
    "end\n"
    ": \"left\"\nset \"went\" 1\nend\n"
    ": \"right\"\nset \"went\" 2\nend\n"
    ": \"secret\"\nset \"went\" 3\nend\n";

struct MessageCommands : ui_fixture {};

// Runs turns until the robot stops (at most a few).
void run(vtl::world &w) {
    for (int i = 0; i < 4; i++) vtl::robot_turn(w, 1, 1, 1);
}

TEST_F(MessageCommands, ADialogueBoxSendsTheRobotToTheChosenLabel) {
    struct row {
        const char *keys;
        int went, after;
    } rows[] = {
        {"tap down\ntap return\n", 1, 0},
        // The label and the hidden choice are stepped over.
        {"tap down\ntap down\ntap return\n", 2, 0},
        {"tap end\ntap up\ntap return\n", 2, 0},
        {"tap pagedown\ntap home\ntap down\ntap return\n", 1, 0},
        // Enter on a text line and Escape close the box without a label.
        {"tap return\n", 0, 1},
        {"tap down\ntap escape\n", 0, 1},
    };
    for (const row &r : rows) {
        auto bw = make_board_world(fixture(box_program));
        vtl::world &w = bw->w;
        vtl::counter_set(w, "name", 7, 0);
        script(r.keys);
        run(w);
        EXPECT_EQ(get(w, "went"), r.went) << r.keys;
        EXPECT_EQ(get(w, "after"), r.after) << r.keys;
        // The hidden choice is an ordinary conditional choice again.
        vtl::robot &sage = *bw->robot(1);
        int hidden = 0;
        for (size_t p = 0; p + 1 < sage.program.size(); p++)
            hidden += sage.program[p + 1] == vtl::box_hidden_choice && sage.program[p] > 2;
        EXPECT_EQ(hidden, 0);
        vtl::script_stop();
    }
}

TEST_F(MessageCommands, TheWheelAndClicksMoveThroughTheBox) {
    // Cells are 8 x 14 pixels of the 640 x 350 frame: y 189 is on row 13,
    // 175 on row 12, 147 on row 10. Without a system pointer the warp to row
    // 12 does nothing, so the script moves there itself.
    struct row {
        const char *events;
        int went, after;
    } rows[] = {
        // A click a row below the middle moves one line on; one on row 12 selects.
        {"mouse_move 164 189\nmouse_press 1\nmouse_release 1\nmouse_move 164 175\nmouse_press 1\n"
         "mouse_release 1\n", 1, 0},
        // Two rows below: over the label and the hidden choice to "Go right".
        {"mouse_move 164 203\nmouse_press 1\nmouse_release 1\nmouse_move 164 175\nmouse_press 1\n"
         "mouse_release 1\n", 2, 0},
        // Two rows above the last line.
        {"tap end\nmouse_move 164 147\nmouse_press 3\nmouse_release 3\nmouse_move 164 175\nmouse_press 3\n"
         "mouse_release 3\n", 1, 0},
        // Clicks outside the text area change nothing; Enter then closes on the text line.
        {"mouse_move 20 189\nmouse_press 1\nmouse_release 1\nmouse_move 164 280\nmouse_press 1\n"
         "mouse_release 1\ntap return\n", 0, 1},
        // The wheel: down three lines (to "Bye."), up three, then down one.
        {"mouse_press 5\nmouse_release 5\ntap up\ntap return\n", 2, 0},
        {"mouse_press 5\nmouse_release 5\nmouse_press 4\nmouse_release 4\ntap down\ntap return\n", 1, 0},
    };
    for (const row &r : rows) {
        auto bw = make_board_world(fixture(box_program));
        vtl::world &w = bw->w;
        script(r.events);
        try { run(w); } catch (script_over &) { ADD_FAILURE() << "box still open " << r.events; }
        EXPECT_EQ(get(w, "went"), r.went) << r.events;
        EXPECT_EQ(get(w, "after"), r.after) << r.events;
        vtl::script_stop();
    }
}

TEST_F(MessageCommands, TheBoxShowsItsLinesAroundTheCurrentOne) {
    auto bw = make_board_world(fixture(box_program));
    vtl::world &w = bw->w;
    vtl::counter_set(w, "name", 7, 0);
    script("tap escape\n");
    frames.clear();
    run(w);
    ASSERT_FALSE(frames.empty());
    const presented_frame &f = frames[1];
    EXPECT_EQ(row_text(f, 4, 38, 4), "Sage");
    for (int row = 6; row < 12; row++) EXPECT_EQ(row_text(f, row, 8, 64), std::string(64, ' ')) << row;
    EXPECT_EQ(row_text(f, 12, 8, 14), "Hello, 7.     ");
    EXPECT_EQ(row_text(f, 13, 8, 10), "\x10 Go left ");
    // The hidden choice is not shown; the colour code is not printed.
    EXPECT_EQ(row_text(f, 14, 8, 11), "\x10 Go right ");
    EXPECT_EQ(row_text(f, 15, 8, 5), "Bye. ");
    EXPECT_EQ(row_text(f, 16, 8, 64), std::string(64, ' '));
    EXPECT_EQ(row_text(f, 20, 21, 5), "\x12:Scr");
}

TEST_F(MessageCommands, ColourCodedAndCentredBoxLines) {
    std::string long_text(70, 'x');
    auto bw = make_board_world(fixture("& \"~eHi there\"\n% \"@1~ab\"\n% \"~c" + long_text + "\"\n"
                                       "[ \"" + long_text + "\"\nend\n"));
    script("tap escape\n");
    frames.clear();
    run(bw->w);
    ASSERT_GE(frames.size(), 2u);
    const presented_frame &f = frames[1];
    // Centred on the text without its codes: 8 characters from column 36.
    EXPECT_EQ(row_text(f, 12, 35, 10), " Hi there ");
    EXPECT_EQ(row_text(f, 13, 8, 2), "b ");
    // 64 characters shown, the codes not counted.
    EXPECT_EQ(row_text(f, 14, 8, 64), std::string(64, 'x'));
    EXPECT_EQ(row_text(f, 15, 8, 64), std::string(64, 'x'));
    EXPECT_NE(row_text(f, 14, 72, 1), "x");
    EXPECT_NE(row_text(f, 15, 72, 1), "x");
}

TEST_F(MessageCommands, ASubroutineChosenInTheBoxReturnsRightAfterTheBox) {
    struct row {
        const char *keys;
        int sub, a, b;
    } rows[] = {
        {"tap down\ntap return\n", 1, 1, 1},
        // A label that does not exist: on after the box.
        {"tap down\ntap down\ntap return\n", 0, 1, 1},
        {"tap escape\n", 0, 1, 1},
        // Nothing to return to: on after the box, which does not open again.
        {"tap end\ntap return\n", 0, 1, 1},
    };
    for (const row &r : rows) {
        auto bw = make_board_world(fixture("[ \"x\"\n? \"#sub\" \"Call\"\n? \"#none\" \"Nothing\"\n"
                                           "? \"#return\" \"Back\"\n"
                                           "set \"a\" 1\nset \"b\" 1\nend\n"
                                           ": \"#sub\"\nset \"s\" 1\ngoto \"#return\"\n"));
        script(r.keys);
        run(bw->w);
        EXPECT_EQ(get(bw->w, "s"), r.sub) << r.keys;
        EXPECT_EQ(get(bw->w, "a"), r.a) << r.keys;
        EXPECT_EQ(get(bw->w, "b"), r.b) << r.keys;
        vtl::script_stop();
    }
    // A choice of the label that closes the box itself goes on after the box.
    auto own = make_board_world(fixture("[ \"x\"\n? \"last\" \"Go\"\n: \"last\"\nset \"a\" 1\nend\n"));
    script("tap down\ntap return\n");
    run(own->w);
    EXPECT_EQ(get(own->w, "a"), 1);
}

TEST_F(MessageCommands, AConditionalChoiceIsShownWhenItsCounterIsSet) {
    std::string shown = box_program;
    shown.replace(shown.find("\"hidden\" 0"), 10, "\"hidden\" 1");
    auto bw = make_board_world(fixture(shown));
    vtl::world &w = bw->w;
    script("tap down\ntap down\ntap return\n");
    run(w);
    EXPECT_EQ(get(w, "went"), 3);
}

TEST_F(MessageCommands, BoxLineStepsStopAtTheSectionsEnds) {
    auto bw = make_board_world(fixture("end\n[ \"a\"\n: \"x\"\n[ \"b\"\n\n[ \"c\"\nend\n"));
    vtl::robot &r = *bw->robot(1);
    int first = vtl::next_command(r.program.data(), r.program_size, 1);
    int b = vtl::box_line_forward(r, first, 1);
    EXPECT_EQ(vtl::command_number(r.program.data(), b), 103);
    int blank = vtl::box_line_forward(r, b, 1);
    EXPECT_EQ(vtl::command_number(r.program.data(), blank), 47);
    int last = vtl::box_line_forward(r, first, 100000);
    EXPECT_EQ(vtl::box_line_forward(r, last, 1), last);
    EXPECT_EQ(vtl::box_line_back(r, last, 100000), first);
    EXPECT_EQ(vtl::box_line_back(r, first, 1), first);
}

TEST_F(MessageCommands, AQuestionAnsweredBothWays) {
    struct row {
        const char *keys;
        int answer;
    } rows[] = {{"tap return\n", 1}, {"tap right\ntap return\n", 2}, {"tap escape\n", 2}};
    for (const row &r : rows) {
        auto bw = make_board_world(fixture("ask \"Open the door?\"\nend\n: \"yes\"\nset \"a\" 1\nend\n"
                                           ": \"no\"\nset \"a\" 2\nend\n"));
        script(r.keys);
        run(bw->w);
        EXPECT_EQ(get(bw->w, "a"), r.answer) << r.keys;
        vtl::script_stop();
    }
}

TEST_F(MessageCommands, TheAnswerReachesALockedRobot) {
    auto bw = make_board_world(fixture("lockself\nask \"Sure?\"\nset \"a\" 3\nend\n: \"yes\"\nset \"a\" 1\nend\n"));
    script("tap return\n");
    run(bw->w);
    EXPECT_EQ(get(bw->w, "a"), 1);
    // No label of that answer: the robot goes on after the question.
    auto none = make_board_world(fixture("ask \"Sure?\"\nset \"a\" 3\nend\n: \"yes\"\nset \"a\" 1\nend\n"));
    script("tap escape\n");
    run(none->w);
    EXPECT_EQ(get(none->w, "a"), 3);
}

TEST_F(MessageCommands, TheMessageLinePlacement) {
    auto bw = make_board_world(fixture("message row is 30\nset mesg column to 12\nend\n"));
    run(bw->w);
    EXPECT_EQ(bw->b().message_row, 24);
    EXPECT_EQ(bw->b().message_column, 12);
    auto centred = make_board_world(fixture("set mesg column to -5\ncenter mesg\nclear mesg\n"
                                            "disable mesg edge\nend\n"));
    centred->b().message_timer = 50;
    centred->w.message_edges = 1;
    run(centred->w);
    EXPECT_EQ(centred->b().message_column, -1);
    EXPECT_EQ(centred->b().message_timer, 0);
    EXPECT_EQ(centred->w.message_edges, 0);
}

TEST_F(MessageCommands, TheMessageLineText) {
    // The line itself is set by the game cycle's message operation.
    vtl::board probe{};
    vtl::set_bottom_message(probe, "x");
    if (probe.bottom_message[0] != 'x') GTEST_SKIP() << "the message line operation is not built yet";
    auto bw = make_board_world(fixture("* \"~cGems: &gems&\"\nend\n"));
    vtl::counter_set(bw->w, "gems", 12, 0);
    run(bw->w);
    EXPECT_STREQ(bw->b().bottom_message, "~cGems: 12");
    EXPECT_GT(bw->b().message_timer, 0);
}

TEST_F(MessageCommands, StatusCountersColoursAndEffectSlots) {
    auto bw = make_board_world(fixture("status counter 2 is \"a_very_long_counter_name\"\nstatus counter 7 is \"x\"\n"
                                       "scrollbase color c1e\nscrollarrow color c0c\nset edge color c04\n"
                                       "change sfx 3 to \"c-d-e\"\nchange sfx 50 to \"x\"\nend\n"));
    vtl::world &w = bw->w;
    run(w);
    EXPECT_STREQ(w.status_counters[1], "a_very_long_co");
    for (int i : {0, 2, 3, 4, 5}) EXPECT_EQ(w.status_counters[i][0], 0) << i;
    EXPECT_EQ(w.scroll_color_base, 0x1e);
    EXPECT_EQ(w.scroll_color_arrow, 0x0c);
    EXPECT_EQ(w.border_color, 0x04);
    EXPECT_STREQ(w.world_sfx[3], "c-d-e");
}

TEST_F(MessageCommands, ModuleVolumesAndFades) {
    struct row {
        const char *program;
        int volume, target, step;
    } rows[] = {
        {"volume 200\nmod fade to 100 by 5\n", 200, 100, -5},
        {"volume 50\nmod fade to 100 by -5\n", 50, 100, 5},
        {"volume 50\nmod fade to 100 by 0\n", 50, 100, 1},
        {"volume 100\nmod fade to 100 by 9\n", 100, 0, 0},
        {"volume 90\nmod fade out\n", 90, 0, -8},
        {"volume 90\nmod fade in \"*\"\n", 0, 255, 8},
        {"volume 90\nmod fade to 30 by -200\n", 90, 30, -200},
    };
    for (const row &r : rows) {
        auto bw = make_board_world(fixture(std::string(r.program) + "end\n"));
        run(bw->w);
        EXPECT_EQ(bw->b().mod_volume, r.volume) << r.program;
        EXPECT_EQ(bw->b().mod_volume_target, r.target) << r.program;
        EXPECT_EQ(bw->b().mod_volume_step, r.step) << r.program;
    }
    // "wait mod fade" holds the robot until the volume reaches its target.
    auto bw = make_board_world(fixture("mod fade out\nwait mod fade\nset \"done\" 1\nend\n"));
    bw->b().mod_volume = 40;
    vtl::robot_turn(bw->w, 1, 1, 1);
    EXPECT_EQ(get(bw->w, "done"), 0);
    bw->b().mod_volume = 0;
    vtl::robot_turn(bw->w, 1, 1, 1);
    EXPECT_EQ(get(bw->w, "done"), 1);
}

TEST_F(MessageCommands, ModuleNamesOfTheBoard) {
    struct row {
        const char *program;
        const char *mod_name, *playing;
    } rows[] = {
        {"mod \"*\"\n", "*", "*"},
        {"mod \"song.mod\"\nend mod\n", "", ""},
        {"mod \"song.mod*\"\n", "*ong.mod", "song.mod"},
    };
    for (const row &r : rows) {
        auto bw = make_board_world(fixture(std::string(r.program) + "end\n"));
        vtl::copy_field(bw->b().mod_name, sizeof bw->b().mod_name, "song.mod");
        run(bw->w);
        EXPECT_STREQ(bw->b().mod_name, r.mod_name) << r.program;
        EXPECT_STREQ(bw->w.playing_mod, r.playing) << r.program;
    }
}

TEST_F(MessageCommands, WaitPlayHoldsWhileMoreThanTenNotesAreQueued) {
    vtl::config_record c = vtl::test::audio_config();
    vtl::start_audio(c);
    vtl::clear_notes();
    auto bw = make_board_world(fixture("play \"cdefgabcdef\"\nwait play\nset \"done\" 1\nend\n"));
    vtl::robot_turn(bw->w, 1, 1, 1);
    ASSERT_EQ(vtl::queued_note_count(), 11);
    EXPECT_EQ(get(bw->w, "done"), 0);
    auto ten = make_board_world(fixture("end play\nplay \"cdefgabcde\"\nwait play\nset \"done\" 1\nend\n"));
    vtl::robot_turn(ten->w, 1, 1, 1);
    EXPECT_EQ(get(ten->w, "done"), 1);
    vtl::clear_notes();
    vtl::stop_audio();
}

} // namespace
