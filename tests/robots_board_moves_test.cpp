// Robot commands that move the robot or act on its neighbours, run through
// robot turns: go, walk, try and the "/" walks, walking into the board's
// edge, directions that find nothing, putting and testing beside the robot
// and the player, shooting, bombs, pushing, rotating, swapping, moving
// everything of a kind, and the global robot's forms.
#include <gtest/gtest.h>

#include <string>

#include "counters/counters.h"
#include "robot_board_support.h"
#include "robots/interpreter.h"

using namespace vtl;
using namespace vtl_test;

namespace {

// A board drawn with these keys; R is robot 1 ("bot") running the source.
std::string robot_board(const std::string &map, const std::string &source, const std::string &global = "") {
    int width = static_cast<int>(map.find('\n'));
    int height = 0;
    for (char c : map) height += c == '\n';
    std::string text;
    if (!global.empty()) text += "global_robot\n  name \"global\"\n  source\n" + global + "  endsource\nend\n";
    text += "board 0 \"b\"\n  size " + std::to_string(width) + " " + std::to_string(height) +
            "\n  legend\n    . = Space 0x07\n    @ = Player 0x1b\n    R = Robot 0x0f 1\n"
            "    X = Normal 0x07\n    b = Breakaway 0x06\n    o = Boulder 0x06\n    g = Gem 0x0a\n"
            "    c = Carpet 0x05\n    D = Door 0x0e 0\n    W = Door 0x0e 1\n  end\n  map\n" +
            map + "  robot 1\n    name \"bot\"\n    source\n" + source + "    endsource\n  end\nend\n";
    return text;
}

// One turn of robot 1 wherever it stands.
void turn(board_world &bw) {
    robot *r = bw.robot(1);
    ASSERT_NE(r, nullptr);
    robot_turn(bw.w, 1, r->pos_x, r->pos_y);
}

int counter(board_world &bw, const char *name) { return counter_get(bw.w, name, 1); }

TEST(RobotBoardMoves, GoIntoAWallStillCompletesAfterItsCount) {
    auto bw = make_board_world(robot_board(".R.X.@\n", "go east 3\ninc \"after\" 1\nend\n"));
    for (int i = 0; i < 3; i++) turn(*bw);
    EXPECT_EQ(bw->find(thing_robot), "2,0");
    EXPECT_EQ(counter(*bw, "after"), 0);
    turn(*bw);
    EXPECT_EQ(counter(*bw, "after"), 1);
    EXPECT_EQ(bw->robot(1)->pos_x, 2);
}

TEST(RobotBoardMoves, SlashWalksOneCharacterPerTurn) {
    auto bw = make_board_world(robot_board("...@\n....\n.R..\n", "/ nnxe\ninc \"after\" 1\nend\n"));
    turn(*bw);
    EXPECT_EQ(bw->find(thing_robot), "1,1");
    turn(*bw);
    EXPECT_EQ(bw->find(thing_robot), "1,0");
    turn(*bw); // the x completes the walk; the e is never taken
    EXPECT_EQ(bw->find(thing_robot), "1,0");
    EXPECT_EQ(counter(*bw, "after"), 1);
}

TEST(RobotBoardMoves, BlockedSlashStepsMoveOnPersistentOnesRetry) {
    auto bw = make_board_world(robot_board(".RX.@\n", "/ \"ei\"\ninc \"after\" 1\npersistent go \"e\"\ninc \"later\" 1\nend\n"));
    turn(*bw); // blocked: the robot and its recorded position stay
    EXPECT_EQ(bw->robot(1)->pos_x, 1);
    turn(*bw); // the i waits a turn
    turn(*bw); // the end of the text completes the walk
    EXPECT_EQ(counter(*bw, "after"), 1);
    for (int i = 0; i < 5; i++) turn(*bw);
    EXPECT_EQ(counter(*bw, "later"), 0); // still trying the e
    bw->b().id_plane[bw->at(2, 0)] = thing_space;
    turn(*bw);
    EXPECT_EQ(bw->find(thing_robot), "2,0");
    turn(*bw);
    EXPECT_EQ(counter(*bw, "later"), 1);
}

TEST(RobotBoardMoves, TryMovesOrJumps) {
    auto bw = make_board_world(robot_board(".R.X@\n", "try east else \"no\"\ninc \"moved\" 1\ntry east else \"no\"\nend\n: no\nset \"no\" 1\n"));
    turn(*bw); // moved: the turn ends there
    EXPECT_EQ(bw->find(thing_robot), "2,0");
    EXPECT_EQ(counter(*bw, "moved"), 0);
    turn(*bw);
    EXPECT_EQ(counter(*bw, "moved"), 1);
    EXPECT_EQ(counter(*bw, "no"), 1);
}

struct edge_case {
    const char *what;
    const char *labels;
    int edge, thud, walking;
};

TEST(RobotBoardMoves, WalkingIntoTheEdge) {
    const edge_case cases[] = {
        {"edge label", ": edge\nset \"edge\" 1\nwalk idle\nend\n: thud\nset \"thud\" 1\nend\n", 1, 0, 0},
        {"thud label only", ": thud\nset \"thud\" 1\nwalk idle\nend\n", 0, 1, 0},
        {"neither", "", 0, 0, 3},
    };
    for (const edge_case &c : cases) {
        auto bw = make_board_world(robot_board("@.R\n", std::string("walk east\n: loop\nwait 1\ngoto \"loop\"\n") + c.labels));
        for (int i = 0; i < 4; i++) turn(*bw);
        EXPECT_EQ(counter(*bw, "edge"), c.edge) << c.what;
        EXPECT_EQ(counter(*bw, "thud"), c.thud) << c.what;
        EXPECT_EQ(bw->robot(1)->walk_direction, c.walking) << c.what;
        EXPECT_EQ(bw->find(thing_robot), "2,0") << c.what;
    }
}

TEST(RobotBoardMoves, RandnbWithEveryNeighbourBlockedDoesNothing) {
    const char *map = "@XXX.\n.XRX.\n.XXX.\n";
    auto bw = make_board_world(robot_board(
        map, "put c0e gem p00 randnb\ntry randnb else \"tried\"\nshoot randnb\nlaybomb randnb\n"
             "if c?? normal p?? randnb then \"normal\"\ngo randnb 1\ninc \"after\" 1\nend\n: tried\nset \"tried\" 1\n"
             ": normal\nset \"normal\" 1\n"));
    turn(*bw); // "go" takes its one turn
    turn(*bw);
    EXPECT_EQ(bw->count(thing_normal), 8);
    EXPECT_EQ(bw->count(thing_gem), 0);
    EXPECT_EQ(bw->count(thing_lit_bomb), 0);
    EXPECT_EQ(bw->count(thing_bullet), 0);
    EXPECT_EQ(counter(*bw, "tried"), 0);
    EXPECT_EQ(counter(*bw, "normal"), 0);
    EXPECT_EQ(counter(*bw, "after"), 1);
    EXPECT_EQ(bw->find(thing_robot), "2,1");
}

TEST(RobotBoardMoves, RandnbFindsTheOneFreeNeighbour) {
    auto bw = make_board_world(robot_board("@XXX.\n.XR..\n.XXX.\n", "put c0e gem p00 randnb\nput c0e gem p00 randnb\nend\n"));
    turn(*bw);
    // The first gem fills the free cell; after it the robot is blocked all round.
    EXPECT_EQ(bw->id(3, 1), thing_gem);
    EXPECT_EQ(bw->count(thing_gem), 1);
}

TEST(RobotBoardMoves, PuttingBesideTheRobotAndThePlayer) {
    auto bw = make_board_world(robot_board("....\n.R@.\n....\n",
                                           "put c0e gem p00 east\nput c?? carpet p02 beneath\n"
                                           "put c0c gem p07 north of player\nput c?? litbomb p?? west\n"
                                           "put c?? boulder p?? beneath of player\nend\n"));
    turn(*bw);
    EXPECT_EQ(bw->id(2, 1), thing_player); // never put over the player
    EXPECT_EQ(bw->under_id(1, 1), thing_carpet);
    EXPECT_EQ(bw->b().under_color_plane[bw->at(1, 1)], 0x07); // c?? keeps the old under colour
    EXPECT_EQ(bw->b().under_param_plane[bw->at(1, 1)], 2);
    EXPECT_EQ(bw->id(2, 0), thing_gem);
    EXPECT_EQ(bw->color(2, 0), 0x0c);
    EXPECT_EQ(bw->param(2, 0), 7);
    EXPECT_EQ(bw->id(0, 1), thing_lit_bomb);
    EXPECT_EQ(bw->param(0, 1), 128);
    EXPECT_EQ(bw->under_id(2, 1), thing_boulder);
    auto die = make_board_world(robot_board("R.@\n", "put c?? carpet p?? beneath\ndie\n"));
    turn(*die);
    EXPECT_EQ(die->id(0, 0), thing_carpet); // what was put beneath shows when the robot goes
}

TEST(RobotBoardMoves, TestsBesideTheRobotAndThePlayer) {
    auto bw = make_board_world(robot_board("X.g\n.R.\n..@\n",
                                           "if c?? gem p?? east then \"no\"\nif not c?? space p?? north then \"no\"\n"
                                           "if c?? normal p?? north then \"no\"\nif not c?? gem p?? east then \"one\"\n"
                                           ": one\nif north of player is c?a space p?? then \"no\"\n"
                                           "if north of player is c?? space p?? then \"two\"\nend\n: two\n"
                                           "if c?? space p?? beneath then \"three\"\nend\n: three\nset \"ok\" 1\nend\n"
                                           ": no\nset \"no\" 1\n"));
    turn(*bw);
    EXPECT_EQ(counter(*bw, "no"), 0);
    EXPECT_EQ(counter(*bw, "ok"), 1);
}

TEST(RobotBoardMoves, AShotTowardABlockedNeighbourGoesOffOncePerTurn) {
    auto bw = make_board_world(robot_board(".Rb.@\n", "shoot east\nshoot east\nend\n"));
    turn(*bw);
    // The first shot broke the breakaway; the second was not fired at the
    // cell that was blocked when the turn began.
    EXPECT_EQ(bw->id(2, 0), thing_space);
    auto open = make_board_world(robot_board(".R..@\n", "shoot east\nend\n"));
    turn(*open);
    EXPECT_EQ(open->id(2, 0), thing_bullet);
}

struct neighbour_case {
    const char *what;
    const char *map, *source;
    const char *before, *after; // the first row before and after, as keys
};

// The first row of the board read back as the test's keys.
std::string first_row(board_world &bw) {
    std::string out;
    for (int x = 0; x < bw.b().width; x++) {
        switch (bw.id(x, 0)) {
        case thing_space: out += '.'; break;
        case thing_player: out += '@'; break;
        case thing_robot: out += 'R'; break;
        case thing_normal: out += 'X'; break;
        case thing_breakaway: out += 'b'; break;
        case thing_boulder: out += 'o'; break;
        case thing_gem: out += 'g'; break;
        case thing_carpet: out += 'c'; break;
        case thing_lit_bomb: out += '!'; break;
        case thing_missile: out += 'm'; break;
        case thing_seeker: out += 's'; break;
        case thing_shooting_fire: out += 'f'; break;
        case thing_lazer: out += '-'; break;
        default: out += '?'; break;
        }
    }
    return out;
}

TEST(RobotBoardMoves, ActingOnNeighbours) {
    const neighbour_case cases[] = {
        {"push", ".Ro..@\n", "push east\nend\n", ".Ro..@", ".R.o.@"},
        {"push nothing pushable", ".RX..@\n", "push east\nend\n", ".RX..@", ".RX..@"},
        {"switch", "gRo..@\n", "switch east with west\nend\n", "gRo..@", "oRg..@"},
        {"copy from to", "gR...@\n", "copy from west to east\nend\n", "gR...@", "gRg..@"},
        {"laybomb", ".R...@\n", "laybomb east\nend\n", ".R...@", ".R!..@"},
        {"missile", ".R...@\n", "shootmissile east\nend\n", ".R...@", ".Rm..@"},
        {"seeker", ".R...@\n", "shootseeker east\nend\n", ".R...@", ".Rs..@"},
        {"spitfire", ".R...@\n", "spitfire east\nend\n", ".R...@", ".Rf..@"},
        {"lazerwall", ".R..X@\n", "lazerwall east 5\nend\n", ".R..X@", ".R--X@"},
        {"move all", "o.o.R@\n", "move all c?? boulder p?? east\nend\n", "o.o.R@", ".o.oR@"},
        {"move all west", "o.oo.R@\n", "move all c?? boulder p?? west\nend\n", "o.oo.R@", "ooo..R@"},
        {"duplicate east", ".R...@\n", "duplicate self east\nend\n", ".R...@", ".RR..@"},
        {"duplicate onto the player", "@R...\n", "duplicate self west\nend\n", "@R...", "@R..."},
    };
    for (const neighbour_case &c : cases) {
        auto bw = make_board_world(robot_board(c.map, c.source));
        ASSERT_EQ(first_row(*bw), c.before) << c.what;
        turn(*bw);
        EXPECT_EQ(first_row(*bw), c.after) << c.what;
        // Every robot cell still has its record; no record is left without a cell.
        int cells = bw->count(thing_robot) + bw->count(thing_pushable_robot);
        EXPECT_EQ(static_cast<int>(bw->b().robots_by_name.size()), cells) << c.what;
    }
}

// A copy beside the robot blocks its way at once: the next command sees it.
TEST(RobotBoardMoves, ADuplicateBesideTheRobotBlocksItsWayAtOnce) {
    auto bw = make_board_world(robot_board("@.R..\n", "duplicate self east\nif blocked east then \"b\"\nend\n: b\nset \"b\" 1\n"));
    turn(*bw);
    EXPECT_EQ(bw->id(3, 0), thing_robot);
    EXPECT_EQ(counter(*bw, "b"), 1);
}

TEST(RobotBoardMoves, RotateAndCopyRobotFromADirection) {
    auto bw = make_board_world(robot_board(".g..\n.R..\n...@\n", "rotatecw\nend\n"));
    turn(*bw);
    EXPECT_EQ(bw->id(2, 0), thing_gem); // north moved on to north-east
    EXPECT_EQ(bw->id(1, 0), thing_space);
    // Robot 2 ("other") stands east of robot 1.
    std::string text = robot_board(".RQ@\n", "copyrobot from east\ninc \"mine\" 1\n");
    text.insert(text.find("  end\n  map"), "    Q = Robot 0x0e 2\n");
    text.insert(text.rfind("end\n"), "  robot 2\n    name \"other\"\n    source\n      inc \"theirs\" 1\n"
                                      "      end\n    endsource\n  end\n");
    auto copy = make_board_world(text);
    turn(*copy); // the copy is made and the turn ends
    EXPECT_EQ(counter(*copy, "mine"), 0);
    EXPECT_STREQ(copy->robot(1)->name, "other");
    EXPECT_EQ(copy->robot(1)->program, copy->robot(2)->program);
    turn(*copy);
    EXPECT_EQ(counter(*copy, "theirs"), 1);
}

TEST(RobotBoardMoves, OpenADoorThatSwingsAwayOrIntoTheRobot) {
    auto bw = make_board_world(robot_board("...@\n.RD.\n....\n", "open east\nend\n"));
    turn(*bw); // this door swings north
    EXPECT_EQ(bw->id(2, 0), thing_open_door);
    EXPECT_EQ(bw->id(2, 1), thing_space);
    EXPECT_EQ(bw->id(1, 1), thing_robot);
    auto into = make_board_world(robot_board("...@\n.RW.\n....\n", "open east\nend\n"));
    turn(*into); // this one swings west and pushes the robot along
    EXPECT_EQ(into->id(1, 1), thing_open_door);
    EXPECT_EQ(into->id(0, 1), thing_robot);
    EXPECT_EQ(into->param(0, 1), 1);
    EXPECT_EQ(into->robot(1)->pos_x, 0);
    EXPECT_EQ(into->count(thing_pushable_robot), 0);
}

TEST(RobotBoardMoves, TheGlobalRobotsForms) {
    auto bw = make_board_world(robot_board(".R...\n....@\n",
                                           "end\n",
                                           "    put c0e gem p?? 4 0\n    become c?? space p00\n    shoot east\n"
                                           "    go east 1\n    copy 1 0 2 1\n    duplicate self 0 1\n"
                                           "    set \"done\" 1\n    die\n    set \"after\" 1\n"));
    robot_turn(bw->w, 0, -1, -1);
    EXPECT_EQ(bw->id(4, 0), thing_gem);
    EXPECT_EQ(bw->id(2, 1), thing_robot); // a copy of robot 1
    EXPECT_EQ(bw->id(0, 1), thing_robot); // a copy of the global robot
    EXPECT_EQ(bw->color(0, 1), 0x07);
    EXPECT_STREQ(bw->robot(bw->param(0, 1))->name, "global");
    EXPECT_EQ(counter_get(bw->w, "done", 0), 1);
    EXPECT_EQ(counter_get(bw->w, "after", 0), 0); // "die" ends the global robot's turn
    EXPECT_EQ(bw->w.world_robot.in_use, 1);
}

} // namespace
