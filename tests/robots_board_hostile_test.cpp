// Programs of random board commands with random arguments, run for a few
// cycles by every robot and the global robot: whatever they do, every
// robot, scroll and sensor cell keeps its record, every robot record is on
// the name list and on one cell, and no cell holds an id above 127.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>

#include "bytecode/bytecode.h"
#include "bytecode/command_table.h"
#include "counters/counters.h"
#include "robot_board_support.h"
#include "robots/interpreter.h"

using namespace vtl;

namespace {

constexpr int board_commands[] = {1,  4,  5,  6,  7,  8,  9,  20, 21, 22, 23,  24,  25,  26,  31,  32,  50,
                                  68, 69, 70, 71, 72, 73, 74, 75, 76, 77,  78,  79,  80,  82,  83,  84,  85,
                                  86, 100, 101, 118, 119, 124, 125, 131, 132, 133, 134, 135, 203, 232, 29, 106};
constexpr const char *texts[] = {"a", "bot", "other", "nnxe", "loop", "#sub", "#return", "@x", "(1+2)", "all"};

std::vector<uint8_t> random_program(std::mt19937 &rng) {
    std::vector<uint8_t> program;
    program_begin(program);
    for (int k = 0; k < 12; k++) {
        int number = board_commands[rng() % std::size(board_commands)];
        const command_def &def = command_info(number);
        std::vector<uint8_t> args;
        for (int i = 0; i < def.type_count; i++) {
            uint32_t type = def.types[i];
            if (type & (type_extra | type_command_word)) continue;
            if (type == type_str || ((type & type_str) && rng() % 3 == 0)) {
                const char *s = texts[rng() % std::size(texts)];
                encode_string(args, s, static_cast<int>(std::strlen(s)));
                continue;
            }
            const int values[] = {static_cast<int>(rng() % 300), static_cast<int>(rng() % 65536),
                                  static_cast<int>(rng() % 8), static_cast<int>(256 + rng() % 40)};
            encode_number(args, values[rng() % 4]);
        }
        append_command(program, number, args);
    }
    program_end(program);
    return program;
}

void give_program(robot &r, const std::vector<uint8_t> &program) {
    r.program = program;
    r.program_size = static_cast<int32_t>(program.size());
    r.program_line = 1;
    r.in_use = 1;
    label_scan(r);
}

void expect_records_intact(vtl_test::board_world &bw, int round) {
    board &b = bw.b();
    for (size_t i = 0; i < b.id_plane.size(); i++) {
        int id = b.id_plane[i], p = b.param_plane[i];
        ASSERT_LT(id, 128) << round;
        bool ok = true;
        if (id == thing_robot || id == thing_pushable_robot) ok = p < static_cast<int>(b.robots.size()) && b.robots[p];
        if (id == thing_sign || id == thing_scroll) ok = p < static_cast<int>(b.scrolls.size()) && b.scrolls[p];
        if (id == thing_sensor) ok = p < static_cast<int>(b.sensors.size()) && b.sensors[p];
        ASSERT_TRUE(ok) << "round " << round << ", cell " << i << " holds " << id << " naming " << p;
    }
    int used = 0;
    for (size_t i = 1; i < b.robots.size(); i++) used += b.robots[i] != nullptr;
    ASSERT_EQ(used, static_cast<int>(b.robots_by_name.size())) << round;
    // And no robot is left without a cell.
    ASSERT_EQ(used, bw.count(thing_robot) + bw.count(thing_pushable_robot)) << round;
}

TEST(RobotBoardHostile, RandomCommandsKeepRecordsAndCellsTogether) {
    const std::string world = "board 0 \"b\"\n  size 6 3\n  legend\n    . = Space 0x07\n    @ = Player 0x1b\n"
                              "    R = Robot 0x0f 1\n    Q = PushableRobot 0x0e 2\n    X = Normal 0x07\n"
                              "    b = Breakaway 0x06\n    o = Boulder 0x06\n    g = Gem 0x0a\n    c = Sign 0x05 1\n"
                              "    S = Sensor 0x03 1\n    D = Door 0x0e 1\n  end\n  map\n"
                              "@.gRo.\n.XQ.bS\nD..c..\n"
                              "  robot 1\n    name \"bot\"\n    program ff 00\n  end\n"
                              "  robot 2\n    name \"other\"\n    program ff 00\n  end\n"
                              "  scroll 1\n    line \"x\"\n  end\n  sensor 1\n    name \"s\"\n    target \"bot\"\n  end\nend\n";
    std::mt19937 rng(20261222);
    for (int round = 0; round < 300; round++) {
        auto bw = vtl_test::make_board_world(world);
        give_program(*bw->b().robots[1], random_program(rng));
        give_program(*bw->b().robots[2], random_program(rng));
        give_program(bw->w.world_robot, random_program(rng));
        for (int cycle = 0; cycle < 6; cycle++) {
            robot_turn(bw->w, 0, -1, -1);
            std::vector<std::array<int, 3>> robots;
            for (int y = 0; y < bw->b().height; y++)
                for (int x = 0; x < bw->b().width; x++)
                    if (bw->id(x, y) == thing_robot || bw->id(x, y) == thing_pushable_robot)
                        robots.push_back({bw->param(x, y), x, y});
            for (const auto &r : robots) {
                bool there = (bw->id(r[1], r[2]) == thing_robot || bw->id(r[1], r[2]) == thing_pushable_robot) &&
                             bw->param(r[1], r[2]) == r[0] && bw->robot(r[0]);
                if (there) robot_turn(bw->w, r[0], r[1], r[2]);
                expect_records_intact(*bw, round);
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
    }
}

} // namespace

// A pushable robot's lazer knocks the player back into it, pushing it a
// cell on, while its turn still aims from where it stood: whatever its next
// command writes over the cell it really stands on, the turn ends there
// instead of running on in a freed record, and every record keeps its cell.
TEST(RobotBoardHostile, CommandsAimedFromWhereAPushedRobotStood) {
    const char *const commands[] = {
        "duplicate self to west", "duplicate self at 0 0", "put c0a Gem p00 to west",
        "put c0a Gem p00 at 0 0", "put player west",       "copy from east to west",
        "laybomb to west",
    };
    for (const char *command : commands) {
        SCOPED_TRACE(command);
        std::string world = "board 0 \"b\"\n  size 5 1\n  legend\n    . = Space 0x07\n    @ = Player 0x1b\n"
                            "    Q = PushableRobot 0x0e 1\n  end\n  map\n"
                            ".Q@..\n"
                            "  robot 1\n    name \"pushed\"\n    source\nlazerwall to east for 5\n";
        world += std::string(command) + "\nset \"after\" 1\nend\n    endsource\n  end\nend\n";
        auto bw = vtl_test::make_board_world(world);
        bw->b().player_dirs = 1 + 2; // the player last walked east: the lazer throws it west
        robot_turn(bw->w, 1, 1, 0);
        ASSERT_EQ(bw->id(1, 0), thing_player) << "the lazer did not knock the player into the robot";
        expect_records_intact(*bw, 0);
        if (!bw->robot(1)) {
            EXPECT_EQ(counter_get(bw->w, "after", 0), 0) << "ran on in a freed record";
        }
    }
}
