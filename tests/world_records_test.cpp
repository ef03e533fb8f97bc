// The run encoding and the board, robot, scroll and sensor records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/things.h"
#include "world/byte_io.h"
#include "world/records.h"
#include "world/world.h"

using namespace vtl;

namespace {

std::vector<uint8_t> encode(const std::vector<uint8_t> &plane) {
    byte_writer out;
    rle_write(plane.data(), out, plane.size());
    return out.data;
}

TEST(RunEncoding, WriterForms) {
    EXPECT_EQ(encode(std::vector<uint8_t>(300, 5)),
              (std::vector<uint8_t>{0xFF, 5, 0xFF, 5, 0xAE, 5}));
    EXPECT_EQ(encode({1, 0x90, 2}), (std::vector<uint8_t>{1, 0x81, 0x90, 2}));
    EXPECT_EQ(encode({7, 7, 0x7F}), (std::vector<uint8_t>{0x82, 7, 0x7F}));
    EXPECT_TRUE(encode({}).empty());
}

TEST(RunEncoding, ReaderRoundTripsAndRefusesDamage) {
    std::vector<uint8_t> plane;
    for (int i = 0; i < 1000; i++) plane.push_back(static_cast<uint8_t>((i / 7) * 37));
    std::vector<uint8_t> bytes = encode(plane);
    std::vector<uint8_t> back(plane.size());
    byte_reader in{bytes.data(), bytes.size(), 0, false};
    ASSERT_TRUE(rle_read(back.data(), in, back.size()));
    EXPECT_EQ(back, plane);
    EXPECT_EQ(in.pos, bytes.size());

    struct bad_case {
        const char *what;
        std::vector<uint8_t> bytes;
        size_t length;
    };
    const bad_case bad[] = {
        {"ends early", {1, 2}, 3},
        {"run header without value", {0x83}, 3},
        {"run past the plane", {0x84, 9}, 3},
        {"run of zero", {0x80, 9, 1, 2, 3}, 3},
    };
    for (const bad_case &c : bad) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> out(c.length);
        byte_reader r{c.bytes.data(), c.bytes.size(), 0, false};
        EXPECT_FALSE(rle_read(out.data(), r, c.length));
        EXPECT_TRUE(r.failed);
    }
}

TEST(RunEncoding, MinimumSizeNeverExceedsARealEncoding) {
    for (size_t n : {0u, 1u, 2u, 126u, 127u, 128u, 254u, 255u, 1000u}) {
        EXPECT_LE(rle_min_bytes(n), encode(std::vector<uint8_t>(n, 1)).size()) << n;
        EXPECT_LE(rle_min_bytes(n), encode(std::vector<uint8_t>(n, 0x99)).size()) << n;
    }
}

// A board record in a file image: the table entry at 0, the record at 8.
std::vector<uint8_t> board_image(const board &b, bool is_save) {
    byte_writer rec;
    size_t size = board_write(b, rec, is_save);
    byte_writer file;
    file.write_dword(static_cast<int32_t>(size));
    file.write_dword(8);
    file.write_bytes(rec.data.data(), rec.data.size());
    return file.data;
}

board *make_board(int w, int h, int overlay) {
    board *b = board_new();
    b->overlay_mode = overlay;
    board_allocate_planes(*b, w, h);
    return b;
}

TEST(BoardRecord, OverlayBoardStartsWithItsMode) {
    board *b = make_board(3, 2, 2);
    byte_writer out;
    board_write(*b, out, false);
    ASSERT_GE(out.data.size(), 3u);
    EXPECT_EQ(out.data[0], 0);
    EXPECT_EQ(out.data[1], 0);
    EXPECT_EQ(out.data[2], 2);
    board_free(b);
}

TEST(BoardRecord, RobotsReadFromAWorldFileHaveNotRunYet) {
    board *b = make_board(4, 1, 0);
    robot *r = robot_new();
    r->in_use = 1;
    r->program_line = 57;
    r->cycle = 9;
    r->bullet_kind = 3;
    r->pos_x = 2;
    robot_resize_program(*r, 2);
    r->program = {0xFF, 0x00};
    b->robots.push_back(r);
    b->robot_count = 1;
    std::vector<uint8_t> image = board_image(*b, false);
    board_free(b);

    byte_reader in{image.data(), image.size(), 0, false};
    board *read = nullptr;
    std::string why;
    ASSERT_EQ(board_read(in, false, read, why), 0) << why;
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(in.pos, 8u); // just after the table entry
    ASSERT_EQ(read->robot_count, 1);
    const robot &back = *read->robots[1];
    EXPECT_EQ(back.program_line, 1);
    EXPECT_EQ(back.cycle, 0);
    EXPECT_EQ(back.bullet_kind, 1);
    EXPECT_EQ(back.pos_x, 2);
    EXPECT_EQ(back.stack_capacity, 4);
    EXPECT_EQ(back.stack_depth, 0);
    EXPECT_EQ(back.program, (std::vector<uint8_t>{0xFF, 0x00}));
    board_free(read);
}

TEST(BoardRecord, DiscardedRobotsLeaveGapsThatCompactCloses) {
    board *b = make_board(5, 1, 0);
    for (int i = 1; i <= 5; i++) {
        robot *r = robot_new();
        r->in_use = (i == 2 || i == 4) ? 0 : 1;
        std::snprintf(r->name, sizeof r->name, "%c", 'f' - i); // e, d, c, b, a
        b->robots.push_back(r);
        b->id_plane[i - 1] = thing_robot;
        b->param_plane[i - 1] = static_cast<uint8_t>(i);
    }
    b->robot_count = 5;
    std::vector<uint8_t> image = board_image(*b, false);
    board_free(b);

    byte_reader in{image.data(), image.size(), 0, false};
    board *read = nullptr;
    std::string why;
    ASSERT_EQ(board_read(in, false, read, why), 0) << why;
    EXPECT_EQ(read->named_robot_count, 3);
    EXPECT_EQ(read->robots[2], nullptr);
    compact_board_lists(*read);
    EXPECT_EQ(read->robot_count, 3);
    EXPECT_EQ(read->named_robot_count, 3);
    EXPECT_EQ(read->param_plane[4], 3);
    // Sorted by name: a (robot 5), c (robot 3), e (robot 1).
    ASSERT_EQ(read->robots_by_name.size(), 3u);
    EXPECT_STREQ(read->robots_by_name[0]->name, "a");
    EXPECT_STREQ(read->robots_by_name[2]->name, "e");
    board_free(read);
}

TEST(BoardRecord, EmptySlotsAndDamagedRecords) {
    // A size of 0 is an empty slot whatever the offset says.
    std::vector<uint8_t> empty = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
    byte_reader in{empty.data(), empty.size(), 0, false};
    board *read = reinterpret_cast<board *>(1);
    std::string why;
    EXPECT_EQ(board_read(in, false, read, why), 0);
    EXPECT_EQ(read, nullptr);

    board *b = make_board(3, 2, 1);
    std::vector<uint8_t> good = board_image(*b, false);
    board_free(b);
    struct damage {
        const char *what;
        size_t at; // byte to change, counted from the start of the image
        uint8_t value;
    };
    // Record starts at 8: 0, 0, mode, then overlay width and height words.
    const damage cases[] = {
        {"record size past the end", 1, 0x40},
        {"offset past the end", 5, 0x40},
        {"overlay wider than the board", 11, 4},
        {"board far larger than its planes", 12, 0x7F},
    };
    for (const damage &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bad = good;
        bad[c.at] = c.value;
        byte_reader r{bad.data(), bad.size(), 0, false};
        board *out = nullptr;
        std::string reason;
        EXPECT_EQ(board_read(r, false, out, reason), 1);
        EXPECT_EQ(out, nullptr);
        EXPECT_FALSE(reason.empty());
    }
}

TEST(BoardRecord, WidthsTheFormatCannotHoldAreFlagged) {
    board *b = make_board(256, 1, 0);
    EXPECT_FALSE(board_storable(*b));
    b->overlay_mode = 1;
    EXPECT_TRUE(board_storable(*b));
    b->overlay_mode = 0;
    b->width = 255;
    EXPECT_TRUE(board_storable(*b));
    board_free(b);
}

TEST(Records, SavedFormKeepsTheRobotsState) {
    robot r;
    robot_reset(r);
    r.in_use = 1;
    r.program_line = 300;
    r.cycle = 4;
    r.local_counters[31] = -7;
    r.stack_capacity = 8;
    r.stack_depth = 2;
    r.stack.assign(8, 0);
    r.stack[1] = 1234;
    byte_writer out;
    robot_write(r, out, true);
    robot back;
    robot_reset(back);
    byte_reader in{out.data.data(), out.data.size(), 0, false};
    std::string why;
    ASSERT_EQ(robot_read(in, true, back, why), 0) << why;
    EXPECT_EQ(back.program_line, 300);
    EXPECT_EQ(back.cycle, 4);
    EXPECT_EQ(back.local_counters[31], -7);
    EXPECT_EQ(back.stack_depth, 2);
    EXPECT_EQ(back.stack[1], 1234);
    // A stack deeper than its capacity is damage.
    out.data[out.data.size() - 8 * 4 - 4] = 9; // stack_depth
    byte_reader bad{out.data.data(), out.data.size(), 0, false};
    EXPECT_EQ(robot_read(bad, true, back, why), 1);
}

TEST(Records, NamesWithoutTerminatorAreCutAtTheirField) {
    sensor s{};
    std::vector<uint8_t> bytes(32, 'x');
    byte_reader in{bytes.data(), bytes.size(), 0, false};
    std::string why;
    ASSERT_EQ(sensor_read(in, s, why), 0);
    EXPECT_EQ(std::strlen(s.name), 14u);
    EXPECT_EQ(std::strlen(s.target_robot), 14u);
}

} // namespace
