// Image sections: the byte layout of a saved section, saving from each kind
// of layer and loading back into the same kind, what comes out across
// kinds, the clipping at the destination's edges, the player's cell, the
// robots' new numbers, and files that are refused without changing
// anything. Then the robot commands that reach them.
#include <gtest/gtest.h>

#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <filesystem>
#include <fstream>

#include "counters/counters.h"
#include "robot_board_support.h"
#include "tree_snapshot.h"
#include "display/charset.h"
#include "robots/interpreter.h"
#include "world/image_section.h"
#include "world/records.h"
#include "world_fixture.h"

namespace {

using vtl_test::board_world;
using vtl_test::make_board_world;
using bytes = std::vector<uint8_t>;

// A 6 x 3 board: robot 1 "walker" beside a sign, a gem, a floor, the player.
const char *section_board =
    "appearance default\nglobal_robot\n name \"g\"\n source\n  end\n endsource\nend\n"
    "board 0 \"b\"\n size 6 3\n legend\n  . = Floor 0x07\n  R = Robot 0x1f 1\n  s = Sign 0x0e 1\n"
    "  g = Gem 0x0a\n  @ = Player 0x1b 0 / Floor 0x07\n  u = Gem 0x0c 0 / Floor 0x05 3\n end\n map\n"
    ".Rsg..\n..u...\n.....@\n"
    " robot 1\n  name \"walker\"\n  source\n   wait 1\n   end\n  endsource\n end\n"
    " scroll 1\n  line \"hi\"\n end\nend\n";

// The same board size, all floor, the player in the corner.
const char *empty_board =
    "appearance default\nboard 0 \"e\"\n size 6 3\n legend\n  . = Floor 0x07\n"
    "  @ = Player 0x1b 0 / Floor 0x07\n end\n map\n......\n......\n.....@\nend\n";

// Fills the overlay and the virtual layer with patterns that depend on the seed. Tests give source
// and destination different seeds, so that a cell which was not pasted shows up as a difference.
void give_layers(vtl::world &w, int seed) {
    vtl::board &b = *w.active_board;
    // The overlay is switched on before the loop, because the loop runs over whatever size the
    // planes have at that moment.
    vtl::set_overlay_mode(b, 1);
    for (size_t i = 0; i < b.overlay_char_plane.size(); i++) {
        // With seed 1 the characters start "b", "e", "h": a step of three letters, so neighbouring
        // cells differ and a shift by one cell is noticed.
        b.overlay_char_plane[i] = static_cast<uint8_t>('a' + (i * 3 + seed) % 26);
        b.overlay_color_plane[i] = static_cast<uint8_t>(i + seed);
    }
    // 10 * 4 = 40 cells. The row length 10 differs from the board's 6, so code that steps by the
    // wrong row length lands on the wrong cells.
    w.vlayer_width = 10, w.vlayer_height = 4, w.vlayer_size = 40;
    w.vlayer_chars.resize(40);
    w.vlayer_colors.resize(40);
    for (int i = 0; i < 40; i++) {
        w.vlayer_chars[i] = static_cast<uint8_t>('A' + (i + seed) % 26);
        w.vlayer_colors[i] = static_cast<uint8_t>(i * 5 + seed);
    }
}

// Returns the bytes of a section instead of writing a file. It uses EXPECT_TRUE because
// ASSERT_TRUE cannot stand in a function that returns a value; after a failure the caller gets
// whatever was written so far.
bytes encode(vtl::world &w, int x, int y, int width, int height, int source) {
    vtl::byte_writer out;
    EXPECT_TRUE(vtl::vtm_encode(w, x, y, width, height, source, true, out));
    return out.data;
}

// Parses completely before applying, so a refused file never reaches the world. The result is that
// of the parser: a section that is accepted but lands outside the destination still gives 0.
int paste(vtl::world &w, const bytes &file, int x, int y, int destination) {
    vtl::vtm_section s;
    int rc = vtl::vtm_parse(file.data(), file.size(), s);
    if (rc == vtl::vtm_ok) vtl::vtm_apply(w, s, x, y, destination);
    return rc;
}

TEST(ImageSections, ASavedBoardSectionHoldsCellsThenItsRobotRecord) {
    // The section starts at column 1 and is 3 by 2: robot, sign and gem in the upper row, then
    // floor, gem over floor and floor in the lower one.
    auto bw = make_board_world(section_board);
    bytes f = encode(bw->w, 1, 0, 3, 2, vtl::vtm_board);
    vtl::byte_writer record;
    vtl::robot_write(*bw->robot(1), record, true);
    // 16 bytes of header and six cells of six bytes, 36, put the robot record at offset 52, the
    // value the header holds below.
    ASSERT_EQ(f.size(), 16u + 36u + record.data.size());
    EXPECT_EQ(std::string(f.begin(), f.begin() + 4), "VTM2");
    // Sizes and offsets are stored low byte first, so a width of 3 is the bytes 3, 0.
    EXPECT_EQ(f[4] | f[5] << 8, 3);
    EXPECT_EQ(f[6] | f[7] << 8, 2);
    EXPECT_EQ(f[8] | f[9] << 8 | f[10] << 16 | f[11] << 24, 52);
    EXPECT_EQ(f[12], 1); // one robot
    EXPECT_EQ(f[13], 0); // board cells
    EXPECT_EQ(f[14], 1); // in saved-game form
    EXPECT_EQ(f[15], 0);
    // Id, parameter, colour, then the under layer: the robot's number is not kept ...
    EXPECT_EQ(bytes(f.begin() + 16, f.begin() + 22), bytes({vtl::thing_robot, 0, 0x1f, 0, 0, 7}));
    // ... a sign comes out as a CustomBlock showing the sign ...
    EXPECT_EQ(bytes(f.begin() + 22, f.begin() + 28), bytes({vtl::thing_custom_block, 226, 0x0e, 0, 0, 7}));
    // ... and other things as they are, under layers included.
    EXPECT_EQ(bytes(f.begin() + 16 + 4 * 6, f.begin() + 16 + 5 * 6),
              bytes({vtl::thing_gem, 0, 0x0c, vtl::thing_floor, 3, 0x05}));
    // The robot record is the same as robot_write makes by itself, with nothing between it and the
    // cells and nothing after it.
    EXPECT_EQ(bytes(f.begin() + 52, f.end()), record.data);

    // The board as displayed: character and colour pairs.
    bytes shown = encode(bw->w, 0, 2, 6, 1, vtl::vtm_displayed);
    // Displayed cells take two bytes each instead of six, so six of them make 12.
    ASSERT_EQ(shown.size(), 16u + 12u);
    EXPECT_EQ(shown[13], 1);
    EXPECT_EQ(shown[8], 0);
    // The player is in column 5, so its pair begins at 16 + 5 * 2 = 26, with the colour in the
    // next byte.
    EXPECT_EQ(shown[26], 2); // the player's character, as drawn
    EXPECT_EQ(shown[27], 0x1b);
}

TEST(ImageSections, EachKindLoadedBackIntoItsOwnKindGivesTheSameBytes) {
    struct row {
        int source, destination;
        int x, y, width, height;
    } rows[] = {
        {vtl::vtm_board, vtl::vtm_board, 0, 0, 5, 3},
        {vtl::vtm_overlay, vtl::vtm_overlay, 1, 1, 5, 2},
        {vtl::vtm_vlayer, vtl::vtm_vlayer, 2, 1, 8, 3},
        // Shown cells load into the overlay as the pairs they are.
        {vtl::vtm_displayed, vtl::vtm_overlay, 0, 0, 6, 3},
    };
    // The destination starts with another seed, or as an empty board, so equal bytes at the end
    // can come only from the paste.
    for (const row &r : rows) {
        auto from = make_board_world(section_board);
        give_layers(from->w, 1);
        auto into = make_board_world(empty_board);
        give_layers(into->w, 7);
        bytes f = encode(from->w, r.x, r.y, r.width, r.height, r.source);
        // Pasted at the same corner it was cut from, so that encoding the same rectangle again
        // reads exactly the cells that were loaded. The board row is five wide and leaves out the
        // player's column.
        ASSERT_EQ(paste(into->w, f, r.x, r.y, r.destination), 0);
        // Shown cells cannot be loaded back into the display, so they are read again from the
        // overlay where they went. The comparison includes the header, so both kinds have to write
        // the same one.
        int again = r.source == vtl::vtm_displayed ? vtl::vtm_overlay : r.source;
        EXPECT_EQ(encode(into->w, r.x, r.y, r.width, r.height, again), f) << r.source;
    }
    // On the board the robot came with a new record, placed where it landed.
    auto into = make_board_world(empty_board);
    auto from = make_board_world(section_board);
    // Two rows are enough to take the robot along, and they leave out the player in the third.
    ASSERT_EQ(paste(into->w, encode(from->w, 0, 0, 6, 2, vtl::vtm_board), 0, 0, vtl::vtm_board), 0);
    ASSERT_EQ(into->id(1, 0), vtl::thing_robot);
    // The robot is looked up by the number in its cell. A loaded robot gets a new number, so the
    // test does not rely on the old one.
    vtl::robot *r = into->robot(into->param(1, 0));
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->name, "walker");
    EXPECT_EQ(r->pos_x, 1);
    EXPECT_EQ(r->pos_y, 0);
    // One entry means that the new robot was entered in the name list once, and nothing else with
    // it.
    EXPECT_EQ(into->b().robots_by_name.size(), 1u);
    EXPECT_EQ(r->program, from->robot(1)->program);
}

TEST(ImageSections, AcrossKindsTheParameterIsTheCharacterAndPairsBecomeCustomBlocks) {
    auto from = make_board_world(section_board);
    give_layers(from->w, 1);
    bytes cells = encode(from->w, 2, 0, 2, 2, vtl::vtm_board); // sign, gem / gem over floor, floor
    struct row {
        int destination;
        // The section is pasted at 2,1, so its second cell is at column 3 of row 1: 1 * 6 + 3 = 9
        // in the overlay and 1 * 10 + 3 = 13 in the virtual layer.
        int at;              // overlay / virtual-layer offset of the section's second cell
    } rows[] = {{vtl::vtm_overlay, 1 * 6 + 3}, {vtl::vtm_vlayer, 1 * 10 + 3}};
    for (const row &r : rows) {
        auto into = make_board_world(empty_board);
        give_layers(into->w, 7);
        ASSERT_EQ(paste(into->w, cells, 2, 1, r.destination), 0);
        bool overlay = r.destination == vtl::vtm_overlay;
        // Both destinations hold characters and colours in separate vectors and differ only in row
        // length, so the same checks serve for both.
        const std::vector<uint8_t> &ch = overlay ? into->b().overlay_char_plane : into->w.vlayer_chars;
        const std::vector<uint8_t> &co = overlay ? into->b().overlay_color_plane : into->w.vlayer_colors;
        int row_length = overlay ? 6 : 10;
        // The offset minus one is the section's first cell, the sign.
        EXPECT_EQ(ch[r.at - 1], 226); // the sign's CustomBlock character
        EXPECT_EQ(co[r.at - 1], 0x0e);
        EXPECT_EQ(ch[r.at], 0);       // the gem's parameter
        EXPECT_EQ(co[r.at], 0x0a);
        // One row further down, the right cell is the floor, whose parameter is 0; the next check
        // takes the left cell, the gem of colour 0x0c.
        EXPECT_EQ(ch[r.at - 1 + row_length + 1], 0);
        EXPECT_EQ(co[r.at - 1 + row_length], 0x0c);
        EXPECT_EQ(into->id(2, 1), vtl::thing_floor); // the board is not touched
    }

    // Pairs onto the board: CustomBlocks with an empty under layer, except
    // the player's cell.
    bytes pairs = encode(from->w, 3, 1, 3, 2, vtl::vtm_overlay);
    auto into = make_board_world(empty_board);
    ASSERT_EQ(paste(into->w, pairs, 3, 1, vtl::vtm_board), 0);
    vtl::board &fb = from->b();
    for (int y = 1; y <= 2; y++)
        for (int x = 3; x <= 5; x++) {
            if (x == 5 && y == 2) continue;
            // Source and destination use the same coordinates, so one offset finds the original
            // pair: cell 3,1 is 1 * 6 + 3 = 9.
            int src = y * 6 + x;
            EXPECT_EQ(into->id(x, y), vtl::thing_custom_block) << x << "," << y;
            EXPECT_EQ(into->param(x, y), fb.overlay_char_plane[src]);
            EXPECT_EQ(into->color(x, y), fb.overlay_color_plane[src]);
            EXPECT_EQ(into->under_id(x, y), 0);
            EXPECT_EQ(into->b().under_color_plane[into->at(x, y)], 0);
        }
    EXPECT_EQ(into->id(5, 2), vtl::thing_player);
    // The player is found at its old place and nowhere else, so the paste neither moved nor
    // doubled it.
    EXPECT_EQ(into->find(vtl::thing_player), "5,2");
    // The cell just left of the pasted rectangle is still floor.
    EXPECT_EQ(into->id(2, 1), vtl::thing_floor);
}

TEST(ImageSections, SectionsAreCutAtTheEdgesAndThePlayersCellIsKept) {
    auto from = make_board_world(section_board);
    // The two upper rows of the section board. The robot is at column 1, row 0 of this section,
    // and the pastes below are placed by where that cell lands.
    bytes f = encode(from->w, 0, 0, 6, 2, vtl::vtm_board);

    // At x = width - 1 only the first column arrives; the robot, in the
    // second column, is discarded.
    auto edge = make_board_world(empty_board);
    // Column 0 lands on column 5, the last one, and the robot's column would be 6, outside the
    // board. Both rows still fit.
    ASSERT_EQ(paste(edge->w, f, 5, 0, vtl::vtm_board), 0);
    EXPECT_EQ(edge->id(5, 0), vtl::thing_floor);
    EXPECT_EQ(edge->id(5, 1), vtl::thing_floor);
    EXPECT_EQ(edge->count(vtl::thing_robot), 0);
    // A discarded robot must leave no entry in the name list either, or the list would refer to a
    // robot that has no cell.
    EXPECT_TRUE(edge->b().robots_by_name.empty());

    // The robot's place is the player's: the player stays, the robot goes.
    auto onto = make_board_world(empty_board);
    // From row 2 only the section's first row fits: its floor goes to 4,2 and the robot would go
    // to 5,2, where the player is.
    ASSERT_EQ(paste(onto->w, f, 4, 2, vtl::vtm_board), 0);
    EXPECT_EQ(onto->id(5, 2), vtl::thing_player);
    EXPECT_EQ(onto->id(4, 2), vtl::thing_floor);
    EXPECT_EQ(onto->count(vtl::thing_robot), 0);
    EXPECT_TRUE(onto->b().robots_by_name.empty());

    // A corner outside the destination pastes nothing.
    auto outside = make_board_world(empty_board);
    bytes planes = outside->b().id_plane;
    // A negative corner is not cut like the right and lower edges: nothing is pasted, although
    // columns 1 to 5 of the section would fall on the board.
    ASSERT_EQ(paste(outside->w, f, -1, 0, vtl::vtm_board), 0);
    // Column 6 is the first one outside a board six wide. The file itself is good, so the result
    // is still 0.
    ASSERT_EQ(paste(outside->w, f, 6, 0, vtl::vtm_board), 0);
    EXPECT_EQ(outside->b().id_plane, planes);
}

TEST(ImageSections, PastingOverRecordsFreesThemAndForeignRecordIdsAreNotTrusted) {
    // Over the section board's own robot and sign: both records go.
    auto bw = make_board_world(section_board);
    bytes floor_pairs;
    {
        // The board is needed only to make the bytes, and they are copied out before it goes.
        auto e = make_board_world(empty_board);
        floor_pairs = encode(e->w, 0, 0, 4, 1, vtl::vtm_board);
    }
    // Four floor cells from 0,0 cover the robot at column 1 and the sign at column 2. Their
    // records have to go with the cells, or nothing on the board would refer to them any more.
    ASSERT_EQ(paste(bw->w, floor_pairs, 0, 0, vtl::vtm_board), 0);
    EXPECT_EQ(bw->robot(1), nullptr);
    EXPECT_EQ(bw->b().scrolls[1], nullptr);
    EXPECT_TRUE(bw->b().robots_by_name.empty());

    // A file we did not write: a robot cell with no record, a scroll cell
    // naming scroll 1, a sensor under a gem, the player.
    bytes f = {'V', 'T', 'M', '2', 4, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The header above announces 4 by 1 board cells and no robots, so the ids in these cells refer
    // to records the file does not bring.
    const uint8_t cells[4][6] = {{vtl::thing_robot, 1, 0x1f, 0, 0, 7},
                                 {vtl::thing_scroll, 1, 0x0f, 0, 0, 7},
                                 {vtl::thing_gem, 0, 0x0a, vtl::thing_sensor, 1, 3},
                                 {vtl::thing_player, 0, 0x1b, 0, 0, 7}};
    for (const auto &c : cells) f.insert(f.end(), c, c + 6);
    auto into = make_board_world(section_board);
    // Row 1 is chosen because the board's own robot and sign are in row 0. A cell that names
    // record 1 could otherwise be mistaken for theirs.
    ASSERT_EQ(paste(into->w, f, 0, 1, vtl::vtm_board), 0);
    for (int x = 0; x < 4; x++) EXPECT_NE(into->id(x, 1), vtl::thing_robot);
    // A cell whose record is missing becomes a space; keeping the number 1 would tie it to the
    // board's own robot.
    EXPECT_EQ(into->id(0, 1), vtl::thing_space);
    EXPECT_EQ(into->id(1, 1), vtl::thing_space);
    EXPECT_EQ(into->id(2, 1), vtl::thing_gem);
    // The under layer is treated on its own: the sensor without a record goes, while the gem above
    // it stays.
    EXPECT_EQ(into->under_id(2, 1), vtl::thing_space);
    EXPECT_EQ(into->id(3, 1), vtl::thing_space);
    // The player in the file is dropped too, so the board keeps just the one it had.
    EXPECT_EQ(into->count(vtl::thing_player), 1);
    EXPECT_NE(into->robot(1), nullptr); // the board's own robot is untouched
    EXPECT_EQ(into->param(1, 0), 1);

    // The old header: one-byte sizes, board cells, no robots.
    bytes old = {'V', 'T', 'M', 'X', 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, vtl::thing_gem, 0, 0x0d, 0, 0, 7};
    auto o = make_board_world(empty_board);
    // Bytes 4 and 5 are width and height here. Read as one two-byte width they would give 1 + 256
    // = 257 and leave a height of 0. The cells still begin at offset 16.
    ASSERT_EQ(paste(o->w, old, 2, 2, vtl::vtm_board), 0);
    EXPECT_EQ(o->id(2, 2), vtl::thing_gem);
    EXPECT_EQ(o->color(2, 2), 0x0d);
}

TEST(ImageSections, RefusedFilesChangeNothing) {
    auto from = make_board_world(section_board);
    bytes good = encode(from->w, 0, 0, 3, 1, vtl::vtm_board);
    // Changes one byte in a copy, so each case differs from the good file in a single place and
    // the good file stays as it was for the next.
    auto with = [&](size_t at, uint8_t v) {
        bytes f = good;
        f[at] = v;
        return f;
    };
    // The section is 3 by 1, so its cells fill offsets 16 to 33 and the robot record starts at 34.
    // Cutting at 30 therefore breaks the cells, and cutting three bytes off the end breaks the
    // record. Setting byte 9 to 0x40 moves the robot offset by 16384, far past the end.
    struct row {
        const char *what;
        bytes file;
        int result;
    } rows[] = {
        {"unknown magic", with(3, 'Z'), vtl::vtm_unknown},
        {"too short for a magic", bytes(good.begin(), good.begin() + 3), vtl::vtm_unknown},
        {"header cut short", bytes(good.begin(), good.begin() + 10), vtl::vtm_damaged},
        {"cells cut short", bytes(good.begin(), good.begin() + 30), vtl::vtm_damaged},
        {"an id beyond the catalogue", with(16 + 6 * 2, 200), vtl::vtm_damaged},
        {"an under id beyond the catalogue", with(16 + 3, 128), vtl::vtm_damaged},
        {"robots past the end", with(9, 0x40), vtl::vtm_damaged},
        {"a robot record cut short", bytes(good.begin(), good.end() - 3), vtl::vtm_damaged},
        {"more robots than the file holds", with(12, 2), vtl::vtm_damaged},
    };
    for (const row &r : rows) {
        // Each case gets a new board, so one that did change something cannot hide in the next.
        auto into = make_board_world(section_board);
        vtl::board &b = into->b();
        // The board is captured by reference, so the second call reads the planes as they are
        // after the paste.
        auto planes = [&b] {
            return std::vector<bytes>{b.id_plane, b.param_plane, b.color_plane,
                                      b.under_id_plane, b.under_param_plane, b.under_color_plane};
        };
        auto before = planes();
        size_t robots = b.robots_by_name.size();
        // Pasting at 2,1 would overwrite the gem over floor there, so cells applied before the
        // damage is found would show in the planes.
        EXPECT_EQ(paste(into->w, r.file, 2, 1, vtl::vtm_board), r.result) << r.what;
        EXPECT_EQ(planes(), before) << r.what;
        EXPECT_EQ(b.robots_by_name.size(), robots) << r.what;
    }
}

// ---- Through the robot commands, with files in a scratch directory

struct ImageCommands : ::testing::Test {
    vtl_test::scratch_dir dir;
    // The robots' file names are relative, so the working directory is moved into the scratch
    // directory before each test.
    void SetUp() override { std::filesystem::current_path(dir.path); }
    // New files take the case the name lookup gives them (BOARD.vtm).
    bytes read(const std::string &name) {
        // If no entry matches the name in either case, this path stays, the stream fails to open
        // and the result is empty.
        std::filesystem::path found = dir.path / name;
        for (auto &e : std::filesystem::directory_iterator(dir.path))
            if (strcasecmp(e.path().filename().c_str(), name.c_str()) == 0) found = e.path();
        std::ifstream in(found, std::ios::binary);
        return bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void write(const std::string &name, const bytes &b) {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete when the next command reads it.
        std::ofstream(dir.path / name, std::ios::binary).write(reinterpret_cast<const char *>(b.data()), b.size());
    }
};

// Builds a board whose global robot runs the given commands. They go in front of the "end" of the
// first matching source, or into a new global robot when the text has none.
std::unique_ptr<board_world> running(const char *board, const std::string &program) {
    std::string text = board;
    // The single space before "endsource" matters: the global robot's source is indented that way,
    // while the walker's has two spaces and is not matched.
    size_t at = text.find("  end\n endsource");
    if (at != std::string::npos) text.insert(at, program + "\n");
    else text = "global_robot\n name \"g\"\n source\n" + program + "\n  end\n endsource\nend\n" + text;
    return make_board_world(text);
}

TEST_F(ImageCommands, CopyBlocksSaveEachKindAndPutLoadsIntoEachKind) {
    auto bw = running(section_board, "copy block 0 0 4 2 to \"@board.vtm\" 0\n"
                                     "copy block 0 0 4 2 to \"@shown.vtm\" 1\n"
                                     "copy overlay block 0 0 6 3 to \"@over.vtm\" 0\n"
                                     "copy overlay block \"#1\" 1 3 2 to \"@layer.vtm\" 0\n");
    // The layers are filled before the turn, since the overlay and virtual-layer copies read them
    // while the program runs.
    give_layers(bw->w, 3);
    // Robot 0 is the global robot, which has no place on the board; hence -1 for both coordinates.
    vtl::robot_turn(bw->w, 0, -1, -1);
    // The expected bytes are encoded after the turn, which works because copying to a file leaves
    // the board and the layers as they were.
    EXPECT_EQ(read("board.vtm"), encode(bw->w, 0, 0, 4, 2, vtl::vtm_board));
    EXPECT_EQ(read("shown.vtm"), encode(bw->w, 0, 0, 4, 2, vtl::vtm_displayed));
    EXPECT_EQ(read("over.vtm"), encode(bw->w, 0, 0, 6, 3, vtl::vtm_overlay));
    // The virtual-layer copy starts at 1,1: the "#" is on the first coordinate only, and the size
    // is 3 by 2 as in the call here.
    EXPECT_EQ(read("layer.vtm"), encode(bw->w, 1, 1, 3, 2, vtl::vtm_vlayer));
    // Only the files themselves: the writer left no temporary behind.
    int files = 0;
    for (auto &e : std::filesystem::directory_iterator(dir.path)) files += e.is_regular_file();
    EXPECT_EQ(files, 4);

    struct row {
        const char *put;
        int destination; // -1: nothing is loaded
    } rows[] = {
        {"put \"@BOARD.VTM\" image_file p00 1 1", vtl::vtm_board},
        {"put \"@over.vtm\" image_file p01 1 1", vtl::vtm_overlay},
        {"put \"@layer.vtm\" image_file p02 1 1", vtl::vtm_vlayer},
        {"put \"@layer.vtm\" image_file p05 1 1", vtl::vtm_vlayer},
        {"set \"m\" -1\nput \"@board.vtm\" image_file \"m\" 1 1", -1},
        {"put \"@missing.vtm\" image_file p00 1 1", -1},
    };
    for (const row &r : rows) {
        // Each put runs in one world, while a second world with the same seed gets the expected
        // paste directly. Comparing the two avoids writing out the cells by hand.
        auto into = running(empty_board, r.put);
        give_layers(into->w, 9);
        auto reference = make_board_world(empty_board);
        give_layers(reference->w, 9);
        // For -1 the reference stays as it was built, so the put must have left its world
        // unchanged too.
        if (r.destination >= 0) {
            // The command is searched for the lower-case names; "@BOARD.VTM" matches neither and
            // falls through to board.vtm, which is the file it has to find.
            std::string name = std::strstr(r.put, "layer") ? "layer.vtm" : std::strstr(r.put, "over") ? "over.vtm" : "board.vtm";
            ASSERT_EQ(paste(reference->w, read(name), 1, 1, r.destination), 0);
        }
        vtl::robot_turn(into->w, 0, -1, -1);
        // All the destinations are compared in every case, so a load that also touches a second
        // layer is caught.
        EXPECT_EQ(into->b().id_plane, reference->b().id_plane) << r.put;
        EXPECT_EQ(into->b().param_plane, reference->b().param_plane) << r.put;
        EXPECT_EQ(into->b().overlay_char_plane, reference->b().overlay_char_plane) << r.put;
        EXPECT_EQ(into->w.vlayer_chars, reference->w.vlayer_chars) << r.put;
        EXPECT_EQ(into->w.vlayer_colors, reference->w.vlayer_colors) << r.put;
    }
}

TEST_F(ImageCommands, APipeOrADirectoryNamedAsAnImageIsNeitherWaitedOnNorReplaced) {
    // Opening a pipe for reading normally waits until someone opens it for writing, and nobody
    // does here. A command that waited would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((dir.path / "pipe.vtm").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.path / "dir.vtm");
    auto bw = running(section_board, "put \"@pipe.vtm\" image_file p00 0 0\nput \"@dir.vtm\" image_file p00 0 0\n"
                                     "copy block 0 0 2 2 to \"@pipe.vtm\" 0\ncopy block 0 0 2 2 to \"@dir.vtm\" 0\n"
                                     "load char set \"pipe.vtm\"\nload palette \"pipe.vtm\"\nset \"after\" 1\n");
    bytes planes = bw->b().id_plane;
    vtl::robot_turn(bw->w, 0, -1, -1);
    // The counter is set by the last command, so 1 means that the robot got past every refused
    // name before it.
    EXPECT_EQ(vtl::counter_get(bw->w, "after", 0), 1);
    EXPECT_EQ(bw->b().id_plane, planes);
    // A writer that puts a finished file in place of the name would turn the pipe into a regular
    // file, so its type is checked and not only that it exists.
    EXPECT_TRUE(std::filesystem::is_fifo(dir.path / "pipe.vtm"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path / "dir.vtm"));
    int entries = 0;
    for (auto &e : std::filesystem::directory_iterator(dir.path)) entries += e.exists();
    // Just the pipe and the directory: the refused copies left no temporary file behind.
    EXPECT_EQ(entries, 2);
}

// Image, character-set and palette names are held inside the world's
// directory like every other name a robot gives: links planted there that
// lead out (to a file, to a directory, nowhere) are neither read nor
// written through.
TEST_F(ImageCommands, LinksLeadingOutOfTheWorldAreNotFollowed) {
    namespace fs = std::filesystem;
    // The target directory stands beside the scratch directory and takes its name from it, so it
    // lies outside the world and does not collide with that of another scratch directory.
    fs::path outside = dir.path.parent_path() / (dir.path.filename().string() + "-outside");
    fs::remove_all(outside);
    fs::create_directory(outside);
    auto from = make_board_world(empty_board);
    // The image is valid and holds four floor cells. Loaded at 0,0 it would replace the robot at
    // 1,0, so a followed link would show in the planes.
    bytes image = encode(from->w, 0, 0, 2, 2, vtl::vtm_board);
    std::ofstream(outside / "far.vtm", std::ios::binary).write(reinterpret_cast<const char *>(image.data()), image.size());
    std::ofstream(outside / "far.chr", std::ios::binary) << std::string(3584, '\x7f');
    std::ofstream(outside / "far.pal", std::ios::binary) << std::string(48, '\x3f');
    fs::create_symlink(outside / "far.vtm", dir.path / "near.vtm");
    fs::create_symlink(outside / "far.chr", dir.path / "near.chr");
    fs::create_symlink(outside / "far.pal", dir.path / "near.pal");
    fs::create_directory_symlink(outside, dir.path / "out");
    // This link points to a file that does not exist. Writing through it would create none.vtm
    // outside, which the comparison of the outer tree would show.
    fs::create_symlink(outside / "none.vtm", dir.path / "gone.vtm");
    auto before = vtl_test::tree_picture(outside, dir.path);

    auto bw = running(section_board, "put \"@near.vtm\" image_file p00 0 0\n"
                                     "put \"@out/far.vtm\" image_file p00 0 0\n"
                                     "copy block 0 0 2 2 to \"@out/new.vtm\" 0\n"
                                     "copy block 0 0 2 2 to \"@gone.vtm\" 0\n"
                                     "copy block 0 0 2 2 to \"@near.vtm\" 0\n"
                                     "load char set \"near.chr\"\nload char set \"@065out/far.chr\"\n"
                                     "load palette \"near.pal\"\nset \"after\" 1\n");
    bytes planes = bw->b().id_plane;
    std::vector<uint8_t> charset(3584), charset_after(3584);
    // The character set belongs to the display and not to the world, so it is read before the turn
    // and compared with its state after it.
    vtl::get_game_charset(charset.data());
    vtl::robot_turn(bw->w, 0, -1, -1);
    EXPECT_EQ(vtl::counter_get(bw->w, "after", 0), 1);
    EXPECT_EQ(bw->b().id_plane, planes);
    vtl::get_game_charset(charset_after.data());
    EXPECT_EQ(charset, charset_after);
    // The outer tree has to be the same as before, which covers both new files, such as new.vtm,
    // and changed contents, such as those of far.vtm.
    EXPECT_EQ(vtl_test::tree_picture(outside, dir.path), before);
    // symlink_status looks at the link itself and does not follow it. The links are still links,
    // so the refused copies did not replace them with files of their own.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.path / "near.vtm")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.path / "gone.vtm")));
    // This directory is outside the scratch directory, so the test removes it itself.
    fs::remove_all(outside);
}

TEST_F(ImageCommands, ARobotLoadingAnImageOverItselfEndsItsTurn) {
    auto from = make_board_world(empty_board);
    // A 2 by 2 piece of floor, which placed at 0,0 covers the cell of the robot that loads it.
    write("floor.vtm", encode(from->w, 0, 0, 2, 2, vtl::vtm_board));
    auto rb = make_board_world(
        "board 0 \"r\"\n size 4 2\n legend\n  . = Floor 0x07\n  R = Robot 0x0f 1\n end\n map\nR...\n....\n"
        " robot 1\n  name \"self\"\n  source\n   put \"@floor.vtm\" image_file p00 0 0\n   set \"after\" 1\n"
        "  endsource\n end\nend\n");
    // This time an ordinary robot runs, so its number and its place on the board are passed.
    vtl::robot_turn(rb->w, 1, 0, 0);
    EXPECT_EQ(rb->id(0, 0), vtl::thing_floor);
    // The robot's record is gone while its own command is still being carried out, so the
    // interpreter must not read the program any further.
    EXPECT_EQ(rb->robot(1), nullptr);
    // The next command would have set the counter to 1; 0 shows that it did not run.
    EXPECT_EQ(vtl::counter_get(rb->w, "after", 0), 0);
}

} // namespace
