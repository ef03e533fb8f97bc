// The run encoding and the board, robot, scroll and sensor records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "things/things.h"
#include "world/byte_io.h"
#include "world/records.h"
#include "world/world.h"

using namespace vtl;

namespace {

// Runs a whole plane through rle_write and returns the raw bytes. The cell count is not part of
// the output, so whoever decodes the bytes has to know how many cells to expect; an empty plane
// gives no bytes at all.
std::vector<uint8_t> encode(const std::vector<uint8_t> &plane) {
    byte_writer out;
    rle_write(plane.data(), out, plane.size());
    return out.data;
}

TEST(RunEncoding, WriterForms) {
    // A run is a header byte, 0x80 plus the count, followed by the value. Seven bits of count
    // allow at most 127 cells in a run, so 300 cells split into 127 + 127 + 46, and the last
    // header is 0x80 + 46 = 0xAE.
    EXPECT_EQ(encode(std::vector<uint8_t>(300, 5)),
              (std::vector<uint8_t>{0xFF, 5, 0xFF, 5, 0xAE, 5}));
    // A cell of 0x80 or more would be taken for a run header if it stood alone, so even a single
    // 0x90 is written as a run of one, 0x81 0x90. The 1 and the 2 stay below 0x80 and need no
    // header.
    EXPECT_EQ(encode({1, 0x90, 2}), (std::vector<uint8_t>{1, 0x81, 0x90, 2}));
    // 0x7F is the highest value that can still stand as a plain byte, which pins the boundary. Two
    // equal cells already become a run, here 0x82 7.
    EXPECT_EQ(encode({7, 7, 0x7F}), (std::vector<uint8_t>{0x82, 7, 0x7F}));
    EXPECT_TRUE(encode({}).empty());
}

TEST(RunEncoding, ReaderRoundTripsAndRefusesDamage) {
    std::vector<uint8_t> plane;
    // Gives 143 runs, of seven cells except the last, which has six because 1000 = 142 * 7 + 6.
    // Stepping by 37 modulo 256 makes neighbouring runs differ and brings in values on both sides
    // of 0x80.
    for (int i = 0; i < 1000; i++) plane.push_back(static_cast<uint8_t>((i / 7) * 37));
    std::vector<uint8_t> bytes = encode(plane);
    std::vector<uint8_t> back(plane.size());
    byte_reader in{bytes.data(), bytes.size(), 0, false};
    ASSERT_TRUE(rle_read(back.data(), in, back.size()));
    EXPECT_EQ(back, plane);
    // The reader must stop exactly at the end of the encoding. In a board record the planes follow
    // one another directly, so a byte too many or too few here would shift everything read
    // afterwards.
    EXPECT_EQ(in.pos, bytes.size());

    struct bad_case {
        const char *what;
        std::vector<uint8_t> bytes;
        size_t length;
    };
    // Each case asks for 3 cells. In the last one the bytes after the zero run are there on
    // purpose: a reader that accepted 0x80 9 as no cells would go on to fill the plane with 1, 2,
    // 3 and report success, so only a check of the count itself can refuse it.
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
        // The reader's failed flag has to be set along with the false result, so that code testing
        // only the flag after several reads still notices the damage.
        EXPECT_TRUE(r.failed);
    }
}

// rle_min_bytes must be a lower bound, since a bound that is too high would reject valid data.
// Planes of one value encode shortest, and the lengths sit around 127 and 254, where another run
// begins. The value 1 is the tighter case: a lone 1 takes one byte, a lone 0x99 takes two.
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

// The caller owns the board and must release it with board_free. Objects added later are pushed
// onto lists whose slot 0 is already taken, so the first robot pushed becomes number 1, which is
// the number the param plane uses.
board *make_board(int w, int h, int overlay) {
    board *b = board_new();
    b->overlay_mode = overlay;
    board_allocate_planes(*b, w, h);
    return b;
}

// A board without an overlay begins with one 0 byte and then the width word of its first plane. A
// second 0 in place of the width's low byte is what announces an overlay section, and the mode
// follows it.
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
    // Although the record was read from the offset, the reader goes back to the byte after the
    // entry, so a caller can read the next table entry without seeking.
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

// Robots 2 and 4 are stored with in_use 0. Reading leaves their slots null so that the other
// numbers still match the param plane; compact_board_lists then closes the gaps and has to
// renumber the cells too: 1 stays 1, 3 becomes 2 and 5 becomes 3.
TEST(BoardRecord, DiscardedRobotsLeaveGapsThatCompactCloses) {
    board *b = make_board(5, 1, 0);
    for (int i = 1; i <= 5; i++) {
        robot *r = robot_new();
        r->in_use = (i == 2 || i == 4) ? 0 : 1;
        // The names run backwards against the numbers, so a list left in number order cannot pass
        // for one sorted by name.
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
    // The fifth cell held robot 5 and must now name slot 3. If only the list were moved, the cell
    // would point past its end.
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
    // Starts as a pointer that is neither null nor usable, so the check below proves that
    // board_read itself stores null for an empty slot.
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
    // Record starts at 8: 0, 0, mode, then overlay width and height words;
    // each plane is 6 cells of one value, a 2-byte run after its 4 bytes of
    // size, so the id plane's value is at 28 and the under-id plane's 18 later.
    const damage cases[] = {
        {"record size past the end", 1, 0x40},
        {"offset past the end", 5, 0x40},
        {"overlay wider than the board", 11, 4},
        {"board far larger than its planes", 12, 0x7F},
        {"thing id above 127", 28, 0x80},
        {"under thing id above 127", 28 + 18, 0xFF},
    };
    for (const damage &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bad = good;
        bad[c.at] = c.value;
        byte_reader r{bad.data(), bad.size(), 0, false};
        board *out = nullptr;
        std::string reason;
        // A refusal is the result 1, a null board and a reason to show. The null matters because
        // the caller would otherwise be left with a half-read board to release.
        EXPECT_EQ(board_read(r, false, out, reason), 1);
        EXPECT_EQ(out, nullptr);
        EXPECT_FALSE(reason.empty());
    }
}

// What one record may make the reader allocate is bounded by the cells the
// world still has room for, before any plane is made.
TEST(BoardRecord, BoardsBeyondTheCellBudgetAreRefused) {
    board *b = make_board(40, 30, 1);
    std::vector<uint8_t> image = board_image(*b, false);
    board_free(b);
    // The board has 40 * 30 = 1200 cells, so the three budgets are an exact fit, one cell short
    // and nothing left. The exact fit also shows that the overlay planes do not count a second
    // time.
    for (size_t budget : {size_t(1200), size_t(1199), size_t(0)}) {
        // board_record_read takes the bare record, so the 8 bytes of the table entry are skipped
        // here.
        byte_reader record{image.data() + 8, image.size() - 8, 0, false};
        board *out = nullptr;
        std::string why;
        int result = board_record_read(record, false, budget, out, why);
        EXPECT_EQ(result, budget >= 1200 ? 0 : 1) << budget;
        if (budget < 1200) {
            EXPECT_NE(why.find("more cells"), std::string::npos) << why;
        }
        board_free(out);
    }
}

// With mode 0 the section's two planes are still in the record. The reader has to step over them
// to find the board's own planes, yet must not keep them; the width of 3 shows that it resumed at
// the right place.
TEST(BoardRecord, OverlaySectionOfModeZeroLeavesNoOverlayPlanes) {
    board *b = make_board(3, 2, 2);
    std::vector<uint8_t> image = board_image(*b, false);
    board_free(b);
    image[8 + 2] = 0; // the mode byte of the overlay section
    byte_reader in{image.data(), image.size(), 0, false};
    board *read = nullptr;
    std::string why;
    ASSERT_EQ(board_read(in, false, read, why), 0) << why;
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->overlay_mode, 0);
    EXPECT_TRUE(read->overlay_char_plane.empty());
    EXPECT_TRUE(read->overlay_color_plane.empty());
    EXPECT_EQ(read->width, 3);
    board_free(read);
}

TEST(BoardRecord, WidthsTheFormatCannotHoldAreFlagged) {
    board *b = make_board(256, 1, 0);
    // Width 256 is 0x0100, and its low byte 0 would directly follow the leading 0 of the record
    // and be taken for the start of an overlay section. With an overlay the real section comes
    // first and removes the doubt, and 255 has the low byte 0xFF.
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
    // The stack must really have as many entries as stack_capacity says, because the whole of it
    // is written, not just the part below stack_depth.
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

// The record laid out by hand, byte by byte, with a different value in every
// field: the writer must produce exactly these bytes and the reader must put
// each value back into its own field (a writer and reader that agreed on a
// wrong order would pass every round trip).
struct layout {
    std::vector<uint8_t> bytes;
    void byte(int v) { bytes.push_back(static_cast<uint8_t>(v)); }
    // Words are stored low byte first: 0x1234 gives 0x34, 0x12. Negative values come out in two's
    // complement, so a word of -2 would be 0xFE, 0xFF.
    void word(int v) { byte(v & 0xFF), byte((v >> 8) & 0xFF); }
    // Fills the field to its full size with zeros: "bot" in 15 bytes is three letters and twelve
    // zeros. The field's size, not the text's length, decides where the next field begins.
    void text(const char *t, size_t size) {
        for (size_t i = 0; i < size; i++) byte(i < std::strlen(t) ? t[i] : 0);
    }
};

TEST(BoardRecord, EveryFieldSitsWhereTheFormatPutsIt) {
    board *b = make_board(2, 1, 0);
    std::vector<uint8_t> *planes[] = {&b->id_plane,       &b->color_plane,       &b->param_plane,
                                            &b->under_id_plane, &b->under_color_plane, &b->under_param_plane};
    // Plane i gets 2i + 1 and 2i + 2, so no two planes are alike: the color plane holds 3, 4 and
    // the last one 11, 12. Two planes swapped in writing or reading would show at once.
    for (int i = 0; i < 6; i++) {
        *planes[i] = {static_cast<uint8_t>(2 * i + 1), static_cast<uint8_t>(2 * i + 2)};
    }
    b->id_plane = {thing_robot, thing_solid}; // robot 1 stands at the first cell
    b->param_plane = {1, 6};
    copy_field(b->mod_name, mod_name_size, "tune.mod");
    // The order of this list is the order of the bytes in the record. The same list is built again
    // for the board read back, so setting i must come back as 20 + i.
    int32_t *settings[] = {&b->view_x,           &b->view_y,           &b->view_width,
                           &b->view_height,      &b->shooting_allowed, &b->bombing_allowed,
                           &b->fire_burns_brown, &b->fire_burns_space, &b->fire_burns_fakes,
                           &b->fire_burns_trees, &b->explosion_leaves, &b->saving_rule,
                           &b->forest_turns_to,  &b->bombs_collectable, &b->fire_burns_forever};
    for (int i = 0; i < 15; i++) *settings[i] = 20 + i;
    for (int i = 0; i < 4; i++) b->exits[i] = 40 + i;
    b->restart_when_hurt = 44;
    b->board_time_limit = 0x1234;
    b->last_key_pressed = 45;
    // Above 32767, so a reader that treated this word as signed would return a negative number.
    // The fields set to negative values below test the opposite, that their sign is kept.
    b->input_number = 0xBEEF;
    b->input_length = 46;
    copy_field(b->input_text, line_text_size, "typed");
    b->player_dirs = 0x21;
    copy_field(b->bottom_message, line_text_size, "bottom");
    b->message_timer = 47;
    b->lazer_wall_start = 48;
    b->message_row = 49;
    b->message_column = -3;
    b->view_scroll_x = -2;
    b->view_scroll_y = 300;
    b->view_lock_x = -32768;
    b->view_lock_y = -1;
    b->no_move_ns = 50;
    b->no_move_ew = 51;
    b->no_attack = 52;
    b->mod_volume = 200;
    b->mod_volume_step = 53;
    b->mod_volume_target = 254;
    robot *r = robot_new();
    r->in_use = 1;
    copy_field(r->name, robot_name_size, "bot");
    r->glyph = 66;
    r->pos_x = 0x0102;
    r->pos_y = 0x0304;
    r->loops = 0x0506;
    r->cycle = 9; // a world file stores a robot that has not run yet
    robot_resize_program(*r, 3);
    r->program = {0xFF, 0x7E, 0x00};
    b->robots.push_back(r);
    b->robot_count = 1;
    scroll *sc = scroll_new();
    scroll_resize_text(*sc, 4);
    // Copies the closing zero of the literal as well: 0x01, 'h', 'i', 0 makes the 4 bytes the text
    // was sized for.
    std::memcpy(sc->text.data(), "\x01hi", 4);
    sc->line_count = 0x0708;
    sc->in_use = 1;
    b->scrolls.push_back(sc);
    b->scroll_count = 1;
    sensor *se = sensor_new();
    copy_field(se->name, robot_name_size, "trip");
    se->glyph = 250;
    copy_field(se->target_robot, robot_name_size, "bot");
    se->in_use = 1;
    b->sensors.push_back(se);
    b->sensor_count = 1;

    layout e;
    e.byte(0);
    for (int i = 0; i < 6; i++) {
        e.word(2), e.word(1);
        e.byte((*planes[i])[0]), e.byte((*planes[i])[1]);
    }
    e.text("tune.mod", 13);
    for (int i = 0; i < 15; i++) e.byte(20 + i);
    for (int i = 0; i < 4; i++) e.byte(40 + i);
    e.byte(44), e.word(0x1234), e.byte(45), e.word(0xBEEF), e.byte(46);
    e.text("typed", 81);
    e.byte(0x21);
    e.text("bottom", 81);
    e.byte(47), e.byte(48), e.byte(49), e.byte(0xFD);
    e.word(0xFFFE), e.word(300), e.word(0x8000), e.word(0xFFFF);
    e.byte(50), e.byte(51), e.byte(52), e.byte(200), e.byte(53), e.byte(254);
    e.byte(1); // robots
    e.word(3), e.word(0), e.text("bot", 15), e.byte(66);
    // Starting values, not the robot's own: its cycle was set to 9 above, yet a world file must
    // hold 0 here.
    e.word(1), e.byte(0), e.byte(0), e.byte(0), e.byte(1); // line, position, cycle, waited, bullet
    for (int i = 0; i < 5; i++) e.byte(0); // locked, lava_walker, walk, touched, shot
    e.word(0x0102), e.word(0x0304), e.byte(0), e.word(0), e.byte(1), e.word(0x0506);
    e.byte(0xFF), e.byte(0x7E), e.byte(0x00);
    e.byte(1); // scrolls
    e.word(0x0708), e.word(0), e.word(4), e.byte(1);
    e.byte(1), e.byte('h'), e.byte('i'), e.byte(0);
    e.byte(1); // sensors
    e.text("trip", 15), e.byte(250), e.text("bot", 15), e.byte(1);

    byte_writer out;
    EXPECT_EQ(board_write(*b, out, false), e.bytes.size());
    EXPECT_EQ(out.data, e.bytes);
    board_free(b);

    byte_writer file;
    file.write_dword(static_cast<int32_t>(e.bytes.size()));
    file.write_dword(8);
    // The image is made from the bytes laid out by hand and not from the writer's output, so the
    // reader is tested on its own.
    file.write_bytes(e.bytes.data(), e.bytes.size());
    byte_reader in{file.data.data(), file.data.size(), 0, false};
    board *back = nullptr;
    std::string why;
    ASSERT_EQ(board_read(in, false, back, why), 0) << why;
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->width, 2);
    EXPECT_EQ(back->height, 1);
    EXPECT_EQ(back->overlay_mode, 0);
    EXPECT_EQ(back->color_plane, (std::vector<uint8_t>{3, 4}));
    EXPECT_EQ(back->under_param_plane, (std::vector<uint8_t>{11, 12}));
    EXPECT_STREQ(back->mod_name, "tune.mod");
    int32_t *got[] = {&back->view_x,           &back->view_y,           &back->view_width,
                      &back->view_height,      &back->shooting_allowed, &back->bombing_allowed,
                      &back->fire_burns_brown, &back->fire_burns_space, &back->fire_burns_fakes,
                      &back->fire_burns_trees, &back->explosion_leaves, &back->saving_rule,
                      &back->forest_turns_to,  &back->bombs_collectable, &back->fire_burns_forever};
    for (int i = 0; i < 15; i++) EXPECT_EQ(*got[i], 20 + i) << "setting " << i;
    for (int i = 0; i < 4; i++) EXPECT_EQ(back->exits[i], 40 + i);
    EXPECT_EQ(back->restart_when_hurt, 44);
    EXPECT_EQ(back->board_time_limit, 0x1234);
    EXPECT_EQ(back->last_key_pressed, 45);
    EXPECT_EQ(back->input_number, 0xBEEF);
    EXPECT_EQ(back->input_length, 46);
    EXPECT_STREQ(back->input_text, "typed");
    EXPECT_EQ(back->player_dirs, 0x21);
    EXPECT_STREQ(back->bottom_message, "bottom");
    EXPECT_EQ(back->message_timer, 47);
    EXPECT_EQ(back->lazer_wall_start, 48);
    EXPECT_EQ(back->message_row, 49);
    EXPECT_EQ(back->message_column, -3);
    EXPECT_EQ(back->view_scroll_x, -2);
    EXPECT_EQ(back->view_scroll_y, 300);
    EXPECT_EQ(back->view_lock_x, -32768);
    EXPECT_EQ(back->view_lock_y, -1);
    EXPECT_EQ(back->no_move_ns, 50);
    EXPECT_EQ(back->no_move_ew, 51);
    EXPECT_EQ(back->no_attack, 52);
    EXPECT_EQ(back->mod_volume, 200);
    EXPECT_EQ(back->mod_volume_step, 53);
    EXPECT_EQ(back->mod_volume_target, 254);
    ASSERT_EQ(back->robot_count, 1);
    const robot &rb = *back->robots[1];
    EXPECT_STREQ(rb.name, "bot");
    EXPECT_EQ(rb.glyph, 66);
    EXPECT_EQ(rb.pos_x, 0x0102);
    EXPECT_EQ(rb.pos_y, 0x0304);
    EXPECT_EQ(rb.loops, 0x0506);
    EXPECT_EQ(rb.in_use, 1);
    EXPECT_EQ(rb.program, (std::vector<uint8_t>{0xFF, 0x7E, 0x00}));
    ASSERT_EQ(back->scroll_count, 1);
    EXPECT_EQ(back->scrolls[1]->line_count, 0x0708);
    EXPECT_EQ(back->scrolls[1]->text_size, 4);
    EXPECT_EQ(back->scrolls[1]->text[1], 'h');
    ASSERT_EQ(back->sensor_count, 1);
    EXPECT_STREQ(back->sensors[1]->name, "trip");
    EXPECT_EQ(back->sensors[1]->glyph, 250);
    EXPECT_STREQ(back->sensors[1]->target_robot, "bot");
    board_free(back);
}

// The saved form of a robot: items 5 to 14 as they are, then the local
// counters, the stack's capacity and depth and the stack, before the program.
TEST(Records, SavedRobotLayout) {
    robot r;
    robot_reset(r);
    r.in_use = 1;
    copy_field(r.name, robot_name_size, "s");
    r.glyph = 1;
    r.program_line = 0x0203;
    r.line_position = 4;
    r.cycle = 5;
    r.cycles_waited = 6;
    r.bullet_kind = 7;
    r.locked = 8;
    r.lava_walker = 9;
    r.walk_direction = 10;
    r.touched_from = 11;
    r.shot_from = 12;
    r.pos_x = 13;
    r.pos_y = 14;
    r.run_state = 15;
    r.loops = 16;
    for (int i = 0; i < local_counter_total; i++) r.local_counters[i] = 100 + i;
    r.stack_capacity = 2;
    r.stack_depth = 1;
    r.stack = {-5, 77};
    robot_resize_program(r, 2);
    r.program = {0xFF, 0x00};
    layout e;
    e.word(2), e.word(0), e.text("s", 15), e.byte(1), e.word(0x0203);
    // Nine fields of one byte each, from line_position to shot_from, which were given the values 4
    // to 12 in the order they are stored.
    for (int v = 4; v <= 12; v++) e.byte(v);
    e.word(13), e.word(14), e.byte(15), e.word(0), e.byte(1), e.word(16);
    // Low word first, so -5 becomes 0xFB 0xFF 0xFF 0xFF.
    auto dword = [&](int32_t v) { e.word(v & 0xFFFF), e.word((v >> 16) & 0xFFFF); };
    for (int i = 0; i < local_counter_total; i++) dword(100 + i);
    // Both stack entries are expected although the depth is 1, since the capacity sets how many
    // are stored.
    dword(2), dword(1), dword(-5), dword(77);
    e.byte(0xFF), e.byte(0x00);
    byte_writer out;
    robot_write(r, out, true);
    EXPECT_EQ(out.data, e.bytes);
}

TEST(Records, NamesWithoutTerminatorAreCutAtTheirField) {
    sensor s{};
    // A sensor record is 15 + 1 + 15 + 1 = 32 bytes, here without a single zero. The reader has to
    // end each name itself, keeping 14 characters, or strlen would run on into the next field.
    std::vector<uint8_t> bytes(32, 'x');
    byte_reader in{bytes.data(), bytes.size(), 0, false};
    std::string why;
    ASSERT_EQ(sensor_read(in, s, why), 0);
    EXPECT_EQ(std::strlen(s.name), 14u);
    EXPECT_EQ(std::strlen(s.target_robot), 14u);
}

} // namespace
