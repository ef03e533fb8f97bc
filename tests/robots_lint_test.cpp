// The world lint: each kind of finding, and the look-alikes it must leave alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world/lint.h"
#include "world/world_text.h"

namespace vtl {
namespace {

// The lint's lines for a world source; change, if given, edits the parsed
// world first (for what only a world file can hold).
std::vector<std::string> lint_lines(const std::string &text, std::vector<lint_finding> &found,
                                    void (*change)(world &) = nullptr) {
    world_source parsed;
    text_options options;
    options.resource_dir = VTL_BINARY_DIR;
    std::string message;
    EXPECT_EQ(parse_world_text(text, "lint.txt", ".", parsed, options, message), 0) << message;
    if (change) change(parsed.w);
    found.clear();
    lint_world(parsed.w, found);
    std::vector<std::string> lines;
    for (const lint_finding &f : found) lines.push_back(lint_finding_text(f));
    return lines;
}

// A world of two boards built from source. Board 1 holds the robots "guard"
// and "door" and the sensor "trap"; the texts are their programs ("program"
// followed by bytes gives the guard's program as bytes).
std::vector<std::string> findings_for(const std::string &guard, const std::string &door = ": unlock\n",
                                      const std::string &global = "end\n") {
    std::string text =
        "world \"Lint\"\ncharset default\npalette default\nappearance default\n"
        "global_robot\n  name \"global\"\n  source\n" + global + "  endsource\nend\n"
        "board 0 \"Title\"\n  size 2 1\n  legend\n    . = Space 0x07\n  end\n  map\n..\nend\n"
        "board 1 \"Hall\"\n  size 5 1\n  legend\n    . = Space 0x07\n    G = Robot 0x0f 1\n"
        "    D = Robot 0x0e 2\n    S = Sensor 0x03 1\n  end\n  map\nG.D.S\n"
        "  robot 1\n    name \"guard\"\n" +
        (guard.rfind("program", 0) == 0 ? "    " + guard : "    source\n" + guard + "    endsource\n") +
        "  end\n"
        "  robot 2\n    name \"door\"\n    source\n" + door + "    endsource\n  end\n"
        "  sensor 1\n    name \"trap\"\n    target \"guard\"\n  end\nend\n";
    std::vector<lint_finding> found;
    return lint_lines(text, found);
}

using texts = std::vector<std::string>;

TEST(RobotLint, MissingLabelsOfTheRobotItself) {
    EXPECT_EQ(findings_for(": here\ngoto \"here\"\ngoto \"there\"\nif blocked north \"gone\"\n"
                           "take 1 gems else \"poor\"\nzap \"nothing\" 1\n? \"pick\" \"Pick\"\n"),
              (texts{"board 1 \"Hall\", robot 1 \"guard\", line 3: goto \"there\": this robot has no label \"there\"",
                     "board 1 \"Hall\", robot 1 \"guard\", line 4: if \"gone\": this robot has no label \"gone\"",
                     "board 1 \"Hall\", robot 1 \"guard\", line 5: take \"poor\": this robot has no label \"poor\"",
                     "board 1 \"Hall\", robot 1 \"guard\", line 6: zap \"nothing\": this robot has no label \"nothing\"",
                     "board 1 \"Hall\", robot 1 \"guard\", line 7: ? \"pick\": this robot has no label \"pick\""}));
}

// The last line sends "#return" to the door, whose one label is "unlock", so the exemption for
// returns holds for sends to another robot too.
TEST(RobotLint, LabelsThatNeedNoCheck) {
    // Zapped labels still exist (they can be restored), letter case does not
    // matter, returns need no label and interpolated names are only known
    // at run time.
    EXPECT_EQ(findings_for("| Hidden\nrestore \"hidden\" 1\ngoto \"HIDDEN\"\ngoto \"#return\"\n"
                           "goto \"#TOP\"\ngoto \"&where&\"\nsend \"door\" \"#return\"\n"),
              texts{});
}

// An unknown robot and a known robot without the label give different findings. For "all", one
// robot with the label is enough: the door has "unlock" though the guard does not.
TEST(RobotLint, SendsToOtherRobots) {
    // "DOOR" finds the robot named "door", so only its label is reported, in the spelling the
    // command used. "trap" is a sensor, and sending to it gives no finding.
    EXPECT_EQ(findings_for("send \"door\" \"unlock\"\nsend \"DOOR\" \"open\"\nsend \"ghost\" \"boo\"\n"
                           "send \"trap\" \"N\"\nsend \"all\" \"unlock\"\nsend \"all\" \"nobody\"\n"
                           "send \"global\" \"top\"\n"),
              (texts{"board 1 \"Hall\", robot 1 \"guard\", line 2: send \"DOOR\" \"open\": robot \"DOOR\" has no label \"open\"",
                     "board 1 \"Hall\", robot 1 \"guard\", line 3: send \"ghost\" \"boo\": no robot named \"ghost\" on this board",
                     "board 1 \"Hall\", robot 1 \"guard\", line 6: send \"all\" \"nobody\": no robot on this board has a label \"nobody\"",
                     "board 1 \"Hall\", robot 1 \"guard\", line 7: send \"global\" \"top\": robot \"global\" has no label \"top\""}));
}

// The global robot has no board of its own, so its targets are looked for on every board: "door"
// stands on board 1 and passes. Its findings carry no board prefix and say "on any board".
TEST(RobotLint, GlobalRobotReachesEveryBoard) {
    EXPECT_EQ(findings_for("end\n", ": unlock\n", ": top\nsend \"door\" \"unlock\"\nsend \"nobody\" \"x\"\ngoto \"missing\"\n"),
              (texts{"global robot \"global\", line 3: send \"nobody\" \"x\": no robot named \"nobody\" on any board",
                     "global robot \"global\", line 4: goto \"missing\": this robot has no label \"missing\""}));
}

TEST(RobotLint, CounterNamesCloseToBuiltInOnes) {
    EXPECT_EQ(findings_for("set \"plyerx\" to 1\ninc \"PLAYERY\" by 1\nset \"local7\" to 1\nset \"spr3_x\" to 1\n"
                           "wait for \"tme\"\nset \"gem\" to 1\nset \"$gems\" to 1\nset \"plyerx\" to 2\n"
                           "set \"treasure\" to \"(playerx + 1)\"\nset \"xy\" to 1\n"),
              (texts{"board 1 \"Hall\", robot 1 \"guard\", line 1: counter \"plyerx\" is one letter away from the built-in \"playerx\" (a typo?)",
                     "board 1 \"Hall\", robot 1 \"guard\", line 5: counter \"tme\" is one letter away from the built-in \"TIME\" (a typo?)",
                     "board 1 \"Hall\", robot 1 \"guard\", line 6: counter \"gem\" is one letter away from the built-in \"GEMS\" (a typo?)"}));
}

TEST(RobotLint, DamagedPrograms) {
    // "end", then a "wait 5" whose trailing length is wrong.
    EXPECT_EQ(findings_for("program ff 01 00 01 04 02 00 05 00 09 00\n"),
              texts{"board 1 \"Hall\", robot 1 \"guard\", line 2: the program is damaged here (offset 4); "
                    "the robot stops at this line"});
    // "goto" whose string runs past the command.
    EXPECT_EQ(findings_for("program ff 04 1d 09 78 00 04 00\n"),
              texts{"board 1 \"Hall\", robot 1 \"guard\", line 1: the program is damaged here (offset 1); "
                    "the robot stops at this line"});
}

TEST(RobotLint, EngineNames) {
    // The second value is the expected suggestion, in the built-in name's own spelling. Null
    // covers names that are built in already and names close to none. One letter may be missing
    // ("healt"), added ("scores") or changed ("lifes").
    const std::pair<const char *, const char *> cases[] = {
        {"playerx", nullptr}, {"PLAYERX", nullptr}, {"plyerx", "playerx"}, {"playerxx", "playerx"},
        {"playerz", "playerx"}, {"local", nullptr}, {"local12", nullptr}, {"spr10_cx", nullptr},
        {"rid_guard", nullptr}, {"r2.gems", nullptr}, {"hp", nullptr}, {"lifes", "LIVES"},
        {"healt", "HEALTH"}, {"$name", nullptr}, {"score", nullptr}, {"scores", "score"},
    };
    for (const auto &[name, near] : cases) {
        const char *got = lint_near_engine_name(name);
        // The null case needs its own branch because EXPECT_STREQ expects text here. Its message
        // is built only on failure, when "got" is not null and can be printed.
        if (near)
            EXPECT_STREQ(got, near) << name;
        else
            EXPECT_EQ(got, nullptr) << name << " -> " << got;
    }
    // The prefix with a single number is not enough: "vch" needs both numbers and the comma
    // between them.
    EXPECT_TRUE(lint_is_engine_name("vch3,4"));
    EXPECT_FALSE(lint_is_engine_name("vch3"));
}

TEST(WorldLint, LinksToBoardsTheWorldDoesNotHave) {
    // Board 1 leads south to board 7 and east to board 0 (which exists);
    // its stairs lead to board 7, one cave to board 0 and one to board 2
    // (gone), and the player stands on a whirlpool to board 9.
    std::string text =
        "world \"Links\"\ncharset default\npalette default\nappearance default\n"
        "board 0 \"Title\"\n  size 2 1\n  legend\n    . = Space 0x07\n  end\n  map\n..\nend\n"
        "board 1 \"Hall\"\n  size 5 2\n  exits none 7 0 none\n  legend\n    . = Space 0x07\n"
        "    > = Stairs 0x0f 7\n    c = Cave 0x06 0\n    C = Cave 0x06 2\n"
        "    @ = Player 0x1b 0 / Whirlpool 0x1f 9\n  end\n  map\n.>.c.\nC..@.\nend\n";
    std::vector<lint_finding> found;
    // A world file may name its respawn board freely; a source may not.
    texts lines = lint_lines(text, found, [](world &w) { w.respawn_board = 3; });
    EXPECT_EQ(lines, (texts{
                         "world: respawn board to board 3: the world has no board 3 (it has 2 boards)",
                         "board 1 \"Hall\": south exit to board 7: the world has no board 7 (it has 2 boards)",
                         "board 1 \"Hall\", cell (1, 0): Stairs to board 7: the world has no board 7 (it has 2 boards)",
                         "board 1 \"Hall\", cell (0, 1): Cave to board 2: the world has no board 2 (it has 2 boards)",
                         "board 1 \"Hall\", cell (3, 1): Whirlpool to board 9: the world has no board 9 (it has 2 boards)",
                     }));
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[2].board, 1);
    EXPECT_EQ(found[2].x, 1);
    EXPECT_EQ(found[2].y, 0);
}

} // namespace
} // namespace vtl
