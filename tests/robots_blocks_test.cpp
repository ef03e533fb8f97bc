// Block copies by robots: a table of (command, source, destination) with
// blocks partly outside their areas and the combinations that copy nothing,
// checked cell by cell against the layers as they stood; copies into
// strings; and the board to board copy carrying robots, signs and sensors
// as new records around the player.
#include <gtest/gtest.h>

#include <cstring>

#include "counters/counters.h"
#include "counters/strings.h"
#include "robot_board_support.h"
#include "robots/interpreter.h"
#include "world/image_section.h"

namespace {

using vtl_test::board_world;
using vtl_test::make_board_world;

// Board planes are indexed y * W + x and the vlayer y * VW + x. The vlayer is larger both ways, so
// a cell such as (254, 5) exists only there.
constexpr int W = 60, H = 25, VW = 256, VH = 128;
// The top right corner. Among the rows of the first test only the copy to (50, 0) covers it, and
// no source block does, so expected() needs a rule for the player as a destination only.
constexpr int player_x = 59, player_y = 0;

// Builds a board whose cells hold values computed from their coordinates, so that a copy from the
// wrong place shows up as a mismatch. The program goes to the global robot, which takes no cell of
// the board.
std::unique_ptr<board_world> pattern_world(const std::string &program, bool overlay = true) {
    std::string map;
    for (int y = 0; y < H; y++) map += std::string(W, '.') + "\n";
    // Each map row ends in a newline, so a row takes W + 1 characters here, unlike in the planes.
    map[player_y * (W + 1) + player_x] = '@';
    auto bw = make_board_world("global_robot\n name \"g\"\n source\n" + program +
                               "\n end\n endsource\nend\nboard 0 \"b\"\n size 60 25\n legend\n"
                               "  . = Space 0x07\n  @ = Player 0x1b\n end\n map\n" + map + "end\n");
    vtl::world &w = bw->w;
    vtl::board &b = bw->b();
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            int at = bw->at(x, y);
            // The player's cell keeps what the loader put there; overwriting it would leave the
            // board without a player.
            if (b.id_plane[at] == vtl::thing_player) continue;
            b.id_plane[at] = vtl::thing_custom_block;
            // The range is 33 to 122, never 32, so a board cell never counts as a space when
            // copied to another layer. Cell (10, 3) gives 70 + 39 = 109, 109 % 90 = 19, and so 52.
            b.param_plane[at] = static_cast<uint8_t>(33 + (x * 7 + y * 13) % 90);
            b.color_plane[at] = static_cast<uint8_t>(1 + (x + 2 * y) % 14);
            // What lies under a block records the block's own x and y, so the under planes tell
            // where a copied cell came from.
            b.under_id_plane[at] = vtl::thing_floor;
            b.under_param_plane[at] = static_cast<uint8_t>(x);
            b.under_color_plane[at] = static_cast<uint8_t>(y);
        }
    if (overlay) {
        // The mode has to be set before the loop below: the overlay planes are empty while the
        // mode is 0, and the writes need them at full size.
        vtl::set_overlay_mode(b, 1);
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                int at = bw->at(x, y);
                // Every fourth cell along a row is a space, to exercise the rule for spaces: (0,
                // 0) is a space and (1, 0) is 'd'.
                b.overlay_char_plane[at] = static_cast<uint8_t>((x + y) % 4 == 0 ? 32 : 'a' + (x * 3 + y) % 26);
                b.overlay_color_plane[at] = static_cast<uint8_t>(0x10 + (x + y) % 16);
            }
    }
    w.vlayer_width = VW, w.vlayer_height = VH, w.vlayer_size = VW * VH;
    w.vlayer_chars.resize(VW * VH);
    w.vlayer_colors.resize(VW * VH);
    for (int y = 0; y < VH; y++)
        for (int x = 0; x < VW; x++) {
            // Spaces fall where x * 5 + y divides by 3, so row 0 begins with a space, 'B', 'C' and
            // another space.
            w.vlayer_chars[y * VW + x] = static_cast<uint8_t>((x * 5 + y) % 3 == 0 ? 32 : 'A' + (x + 2 * y) % 26);
            // The product is cut to its low eight bits: 16 * 16 = 256 is stored as 0.
            w.vlayer_colors[y * VW + x] = static_cast<uint8_t>(x * y);
        }
    return bw;
}

// The layers as they stood, and what a copy should make of them.
struct layers {
    std::vector<uint8_t> id, color, param, under_id, under_color, under_param;
    std::vector<uint8_t> ochar, ocolor, vchar, vcolor;
    int overlay_mode;
};

// The values must stand in the order of the fields in layers. Neighbouring planes have the same
// type, so two swapped ones would still compile and be compared under the wrong name.
layers take(board_world &bw) {
    vtl::board &b = bw.b();
    return {b.id_plane,           b.color_plane,         b.param_plane,     b.under_id_plane,
            b.under_color_plane,  b.under_param_plane,   b.overlay_char_plane, b.overlay_color_plane,
            bw.w.vlayer_chars,    bw.w.vlayer_colors,    b.overlay_mode};
}

enum kind { board_k, overlay_k, vlayer_k, none_k };

struct row {
    const char *command;
    kind source, destination; // none_k: the command copies nothing
    // These are the numbers after clamping and cutting, worked out by hand, so expected() does no
    // bounds checks of its own. Rows with none_k leave them at 0, where they are not used.
    int x = 0, y = 0, w = 0, h = 0, x2 = 0, y2 = 0; // the block as placed and cut
};

// Applies the copy to the layers as they stood.
layers expected(const layers &before, const row &r) {
    // Cells are read from before and written to out, so overlapping blocks need no special loop
    // order. With 5 x 5 cells going from (0, 0) to (3, 3), cell (6, 6) gets the old content of (3,
    // 3), not what was just copied there.
    layers out = before;
    if (r.destination == none_k) return out;
    // A board cell's character is taken straight from its parameter. That holds because
    // pattern_world fills the board with custom blocks.
    auto look = [&](kind k, int x, int y, uint8_t &ch, uint8_t &col) {
        if (k == board_k) ch = before.param[y * W + x], col = before.color[y * W + x];
        else if (k == overlay_k) ch = before.ochar[y * W + x], col = before.ocolor[y * W + x];
        else ch = before.vchar[y * VW + x], col = before.vcolor[y * VW + x];
    };
    for (int dy = 0; dy < r.h; dy++)
        for (int dx = 0; dx < r.w; dx++) {
            int sx = r.x + dx, sy = r.y + dy, tx = r.x2 + dx, ty = r.y2 + dy;
            // Both are board and overlay indexes. When a side is the vlayer its index is worked
            // out again with VW, and the value here goes unused.
            int from = sy * W + sx, to = ty * W + tx;
            uint8_t ch, col;
            look(r.source, sx, sy, ch, col);
            if (r.destination == board_k) {
                if (before.id[to] == vtl::thing_player) continue;
                // Between board cells the whole cell moves, with what lies under it, and there is
                // no test for spaces.
                if (r.source == board_k) {
                    out.id[to] = before.id[from], out.color[to] = before.color[from], out.param[to] = before.param[from];
                    out.under_id[to] = before.under_id[from], out.under_color[to] = before.under_color[from];
                    out.under_param[to] = before.under_param[from];
                } else if (ch != 32) {
                    // A character from another layer lands as a custom block. The under planes are
                    // left as they were in out, and the test does not compare them for such rows.
                    out.id[to] = vtl::thing_custom_block, out.param[to] = ch, out.color[to] = col;
                }
                continue;
            }
            // A space is transparent between two layers but copies like any character within one.
            // In the overlay copy from (0, 0) to (3, 3), the space at (0, 0) replaces the letter
            // at (3, 3).
            if (ch == 32 && r.source != r.destination) continue;
            if (r.destination == overlay_k) out.ochar[to] = ch, out.ocolor[to] = col;
            else out.vchar[ty * VW + tx] = ch, out.vcolor[ty * VW + tx] = col;
        }
    return out;
}

TEST(BlockCopies, EachSourceAndDestinationCutToBothAreas) {
    // A "#" puts a position on the vlayer. A "+" means the other of board and overlay: the overlay
    // in "copy block", the board in "copy overlay block". A size is cut to what is left in both
    // areas: 20 x 20 from (50, 20) leaves 60 - 50 = 10 by 25 - 20 = 5, and 9 columns from "#250"
    // leave 256 - 250 = 6.
    const row rows[] = {
        // A block larger than the board: 55 x 20 cells reach the edges.
        {"copy block 0 0 100 100 to 5 5", board_k, board_k, 0, 0, 55, 20, 5, 5},
        {"copy block 55 22 10 10 to 0 0", board_k, board_k, 55, 22, 5, 3, 0, 0},
        // The player's cell in the destination keeps the player.
        {"copy block 50 5 10 2 to 50 0", board_k, board_k, 50, 5, 10, 2, 50, 0},
        // Sizes below 1 become 1; positions are clamped into the areas.
        {"copy block 3 3 -5 0 to 10 10", board_k, board_k, 3, 3, 1, 1, 10, 10},
        {"copy block -3 -3 2 2 to 0 10", board_k, board_k, 0, 0, 2, 2, 0, 10},
        {"copy block 0 0 3 3 to 70 30", board_k, board_k, 0, 0, 1, 1, 59, 24},
        {"copy block 10 3 4 2 to \"+20\" 1", board_k, overlay_k, 10, 3, 4, 2, 20, 1},
        {"copy block 1 1 2 2 to 7 \"+2\"", board_k, overlay_k, 1, 1, 2, 2, 7, 2},
        {"copy block 10 3 4 2 to \"#254\" 5", board_k, vlayer_k, 10, 3, 2, 2, 254, 5},
        {"set \"n\" 4\ncopy block 1 1 2 2 to \"#&n&\" 0", board_k, vlayer_k, 1, 1, 2, 2, 4, 0},
        {"copy block \"#2\" 0 6 3 to 50 23", vlayer_k, board_k, 2, 0, 6, 2, 50, 23},
        {"copy block 0 \"#1\" 6 3 to 10 10", vlayer_k, board_k, 0, 1, 6, 3, 10, 10},
        {"copy block \"#0\" 0 4 4 to \"#10\" 0", vlayer_k, none_k},
        {"copy block \"#0\" 0 4 4 to \"+10\" 0", vlayer_k, none_k},
        // Overlapping blocks of one layer copy as they stood, spaces too.
        {"copy overlay block 0 0 5 5 to 3 3", overlay_k, overlay_k, 0, 0, 5, 5, 3, 3},
        {"copy overlay block 0 0 5 5 to \"+3\" 3", overlay_k, board_k, 0, 0, 5, 5, 3, 3},
        {"copy overlay block 50 20 20 20 to \"+0\" 0", overlay_k, board_k, 50, 20, 10, 5, 0, 0},
        {"copy overlay block \"#0\" 0 5 2 to 1 1", vlayer_k, overlay_k, 0, 0, 5, 2, 1, 1},
        {"copy overlay block \"#250\" 0 9 2 to 1 1", vlayer_k, overlay_k, 250, 0, 6, 2, 1, 1},
        {"copy overlay block 2 2 5 2 to \"#4\" 4", overlay_k, vlayer_k, 2, 2, 5, 2, 4, 4},
        {"copy overlay block \"#0\" 0 6 2 to \"#3\" 1", vlayer_k, vlayer_k, 0, 0, 6, 2, 3, 1},
        {"copy overlay block \"#0\" 0 4 4 to \"+5\" 5", vlayer_k, none_k},
    };
    for (const row &r : rows) {
        // Each row gets a fresh world, so no copy sees the result of an earlier one.
        auto bw = pattern_world(r.command);
        layers before = take(*bw);
        // Robot 0 is the global robot; it has no cell, hence the position -1, -1.
        vtl::robot_turn(bw->w, 0, -1, -1);
        layers after = take(*bw), want = expected(before, r);
        EXPECT_EQ(after.id, want.id) << r.command;
        EXPECT_EQ(after.param, want.param) << r.command;
        EXPECT_EQ(after.color, want.color) << r.command;
        // Skipped only for copies from the overlay or the vlayer to the board, where expected()
        // makes no statement about what lies under the new block.
        if (r.source == board_k || r.destination != board_k) {
            EXPECT_EQ(after.under_id, want.under_id) << r.command;
            EXPECT_EQ(after.under_param, want.under_param) << r.command;
            EXPECT_EQ(after.under_color, want.under_color) << r.command;
        }
        EXPECT_EQ(after.ochar, want.ochar) << r.command;
        EXPECT_EQ(after.ocolor, want.ocolor) << r.command;
        EXPECT_EQ(after.vchar, want.vchar) << r.command;
        EXPECT_EQ(after.vcolor, want.vcolor) << r.command;
        EXPECT_EQ(bw->find(vtl::thing_player), "59,0") << r.command;
    }
}

TEST(BlockCopies, OverlayCopiesNeedAnOverlayExceptIntoIt) {
    struct orow {
        const char *command;
        int mode_after;
        // Judged by the board's parameters and the vlayer's characters alone; the mode and the
        // presence of the overlay planes are checked separately.
        bool board_changed, vlayer_changed;
    } rows[] = {
        {"copy overlay block 0 0 5 5 to 3 3", 0, false, false},
        {"copy overlay block 0 0 5 5 to \"+3\" 3", 0, false, false},
        // Into or out of a board without an overlay: switched on, transparent.
        {"copy overlay block \"#0\" 0 5 5 to 3 3", 3, false, false},
        {"copy overlay block 0 0 5 5 to \"#3\" 3", 3, false, false}, // all spaces: nothing copied
        {"copy block 0 0 5 5 to \"+3\" 3", 3, false, false},
    };
    for (const orow &r : rows) {
        // Without an overlay the world starts in mode 0 with empty overlay planes.
        auto bw = pattern_world(r.command, false);
        layers before = take(*bw);
        vtl::robot_turn(bw->w, 0, -1, -1);
        layers after = take(*bw);
        EXPECT_EQ(after.overlay_mode, r.mode_after) << r.command;
        // The planes must exist exactly when the mode is not 0, whether or not the command
        // switched the overlay on.
        EXPECT_EQ(after.overlay_mode == 0, bw->b().overlay_char_plane.empty()) << r.command;
        EXPECT_EQ(after.param != before.param, r.board_changed) << r.command;
        EXPECT_EQ(after.vchar != before.vchar, r.vlayer_changed) << r.command;
    }
}

TEST(BlockCopies, IntoStringsFromTheBoardsParametersAndTheLayersCharacters) {
    auto bw = pattern_world("copy block 2 1 3 2 to \"$s\" 0\ncopy block 58 24 5 5 to \"$edge\" 0\n"
                            "copy block \"#1\" 0 4 1 to \"$v\" 0\n"
                            "copy overlay block 1 0 8 1 to \"$o\" 0\n"
                            "copy overlay block 1 0 8 1 to \"$cut\" 'p'\n");
    vtl::robot_turn(bw->w, 0, -1, -1);
    // Builds the text from pointer and length, so the slice need not end in a zero byte.
    auto value = [&](const char *name) {
        vtl::string_slice s = vtl::string_get(bw->w, name);
        return std::string(reinterpret_cast<const char *>(s.data), s.length);
    };
    vtl::board &b = bw->b();
    std::string s;
    // Cells are joined row by row, left to right: row 1 gives "<CJ" and row 2 gives "IPW", so "$s"
    // is "<CJIPW".
    for (int y = 1; y <= 2; y++)
        for (int x = 2; x <= 4; x++) s += static_cast<char>(b.param_plane[bw->at(x, y)]);
    EXPECT_EQ(value("$s"), s);
    // The 5 x 5 block at (58, 24) is cut to 2 x 1 by the corner of the board, which leaves two
    // characters.
    EXPECT_EQ(value("$edge"), std::string({static_cast<char>(b.param_plane[bw->at(58, 24)]),
                                           static_cast<char>(b.param_plane[bw->at(59, 24)])}));
    // The four characters are "BC E": a space is kept in a string, unlike in a copy between
    // layers.
    EXPECT_EQ(value("$v"), std::string(reinterpret_cast<const char *>(&bw->w.vlayer_chars[1]), 4));
    std::string o(reinterpret_cast<const char *>(&b.overlay_char_plane[1]), 8);
    EXPECT_EQ(value("$o"), o);
    // The row reads "dgj psv ", so the copy that ends at 'p' holds "dgj " without the 'p' itself.
    EXPECT_EQ(value("$cut"), o.substr(0, o.find('p')));
    // Without a 'p' in the row, substr would return all of it and the check above would no longer
    // show any cutting.
    ASSERT_NE(o.find('p'), std::string::npos);
}

// Robot 1 and a sign, a sensor and the player on floor, left to right.
std::unique_ptr<board_world> records_world(const std::string &global, const std::string &own = "end") {
    // The first program runs as the global robot and the second as robot 1 at (0, 0). The floor
    // under the player is 0x06 and the open floor 0x07, so the two can be told apart after a copy.
    return make_board_world(
        "global_robot\n name \"g\"\n source\n" + global + "\n end\n endsource\nend\n"
        "board 0 \"b\"\n size 8 3\n legend\n  . = Floor 0x07\n  R = Robot 0x0f 1\n  s = Sign 0x0e 1\n"
        "  S = Sensor 0x03 1\n  @ = Player 0x1b 0 / Floor 0x06\n end\n map\nRsS@....\n........\n........\n"
        " robot 1\n  name \"mover\"\n  source\n" + own + "\n  endsource\n end\n"
        " scroll 1\n  line \"hello\"\n end\n sensor 1\n  name \"trap\"\n  glyph 249\n  target \"mover\"\n end\nend\n");
}

TEST(BlockCopies, BoardCopiesDuplicateRecordsAndLeaveThePlayer) {
    // The first copy puts the four cells at (4, 0) to (7, 0); the second tries to put plain floor
    // over the player at (3, 0).
    auto bw = records_world("copy block 0 0 4 1 to 4 0\ncopy block 4 1 1 1 to 3 0");
    vtl::robot_turn(bw->w, 0, -1, -1);
    vtl::board &b = bw->b();
    // The copies have records of their own, with the position where they landed.
    ASSERT_EQ(bw->id(4, 0), vtl::thing_robot);
    int n = bw->param(4, 0);
    // The same number would mean that both cells share one record, and a change to one robot would
    // change the other.
    ASSERT_NE(n, 1);
    ASSERT_NE(bw->robot(n), nullptr);
    EXPECT_STREQ(bw->robot(n)->name, "mover");
    EXPECT_EQ(bw->robot(n)->pos_x, 4);
    EXPECT_EQ(bw->robot(1)->pos_x, 0);
    // Both entries are named "mover": the copy is listed by name as well, and the global robot is
    // not in this list.
    EXPECT_EQ(b.robots_by_name.size(), 2u);
    ASSERT_EQ(bw->id(5, 0), vtl::thing_sign);
    ASSERT_NE(bw->param(5, 0), 1);
    EXPECT_EQ(b.scrolls[bw->param(5, 0)]->text, b.scrolls[1]->text);
    ASSERT_EQ(bw->id(6, 0), vtl::thing_sensor);
    ASSERT_NE(bw->param(6, 0), 1);
    EXPECT_STREQ(b.sensors[bw->param(6, 0)]->name, "trap");
    // The player's cell copies as what the player stands on; the player stays.
    EXPECT_EQ(bw->id(7, 0), vtl::thing_floor);
    EXPECT_EQ(bw->color(7, 0), 0x06);
    EXPECT_EQ(bw->id(3, 0), vtl::thing_player);
    EXPECT_EQ(bw->find(vtl::thing_player), "3,0");
}

TEST(BlockCopies, ARobotCopyingOverItselfEndsItsTurn) {
    // The global robot does nothing here; robot 1 copies the sign at (1, 0) over its own cell and
    // has one more command after that.
    auto bw = records_world("end", "copy block 1 0 1 1 to 0 0\nset \"after\" 1");
    vtl::robot_turn(bw->w, 1, 0, 0);
    EXPECT_EQ(bw->id(0, 0), vtl::thing_sign);
    // Overwriting the cell removes the robot's record too, so the turn has to stop before the next
    // command, and "after" stays 0.
    EXPECT_EQ(bw->robot(1), nullptr);
    EXPECT_EQ(vtl::counter_get(bw->w, "after", 0), 0);
    EXPECT_TRUE(bw->b().robots_by_name.empty());
}

} // namespace
