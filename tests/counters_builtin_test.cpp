// The built-in counter names: the lookup over the sorted table, the version
// rule, and each group of entries read and written through the counter
// store on a small hand-built board, with the numbers in names kept within
// what exists.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "counters/builtin_counters.h"
#include "counters/counters.h"
#include "display/charset.h"
#include "display/palette.h"
#include "display/screen_mode.h"
#include "input/input_state.h"
#include "platform/platform.h"
#include "things/things.h"
#include "world/world.h"

using namespace vtl;

namespace {

// A name the pattern matches: "!" becomes a number, "?" nothing, "*" a word.
std::string name_for(const char *pattern) {
    std::string s;
    // For example, "spr!_x" gives "spr12_x", "local?" gives "local" and "rid*" gives "ridrest".
    for (const char *p = pattern; *p; ++p) {
        if (*p == '!') s += "12";
        else if (*p == '*') s += "rest";
        else if (*p != '?') s += *p;
    }
    return s;
}

TEST(builtin_lookup, EveryPatternIsFoundByANameItMatches) {
    build_builtin_index();
    for (int i = 0; i < builtin_counter_total(); i++) {
        const builtin_counter &e = builtin_counter_at(i);
        // An entry may lack one of the two functions, but not both.
        EXPECT_TRUE(e.get || e.set) << e.pattern;
        std::string name = name_for(e.pattern);
        // Addresses are compared, so the name must lead to this very entry and not to another
        // pattern that also fits.
        EXPECT_EQ(find_builtin_counter(name.c_str()), &e) << name;
        // Upper case and mixed case find the same entry.
        std::string upper = name;
        // toupper is undefined for negative values, which a plain char can hold, hence the cast to
        // unsigned char first.
        for (char &c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(find_builtin_counter(upper.c_str()), &e) << upper;
    }
}

TEST(builtin_lookup, WildcardsAndNamesThatAreNotBuiltIn) {
    // "!" needs a number, so "r.gems" and "sin" find nothing; "?" also takes none, and "*" takes
    // any rest. A fixed name wins over a pattern with the same start: "robot_id" and "key_code"
    // find their own entries.
    struct row {
        const char *name;
        const char *pattern; // null: not a built-in
    } rows[] = {
        {"PlayerX", "playerx"},   {"PLAYERX", "playerx"},     {"playerxx", nullptr},
        {"player", nullptr},      {"local", "local?"},        {"local31", "local?"},
        {"local-3", "local?"},    {"localx", nullptr},        {"spr-1_x", "spr!_x"},
        {"spr_x", nullptr},       {"sprx_x", nullptr},        {"r3.gems", "r!.*"},
        {"r.gems", nullptr},      {"rid", "rid*"},            {"ridguard", "rid*"},
        {"robot_id", "robot_id"}, {"robot_id_guard", "robot_id_*"}, {"vch5,2", "vch!,!"},
        {"vch5", nullptr},        {"$name", "$*"},            {"$", "$*"},
        {"gems", nullptr},        {"", nullptr},              {"key", "key?"},
        {"key30", "key?"},        {"key_code", "key_code"},   {"keys", nullptr},
        {"sin-30", "sin!"},       {"sin", nullptr},           {"c_divisions", "c_divisions"},
        {"this_char", "this_char"}, {"board id", nullptr},    {"\x01oard_id", nullptr},
    };
    for (const row &r : rows) {
        const builtin_counter *e = find_builtin_counter(r.name);
        // The message reads e->pattern only when the check fails, and then e is not null.
        if (!r.pattern)
            EXPECT_EQ(e, nullptr) << r.name << " found " << e->pattern;
        else
            EXPECT_TRUE(e && std::strcmp(e->pattern, r.pattern) == 0) << r.name;
    }
}

// A board of 8 x 6 with three robots: 1 "guard" at (2, 3), 2 "door" at
// (5, 1), 3 "Guard" at (6, 4), and the player at (4, 2).
struct builtin_test : ::testing::Test {
    world w;
    board *b = nullptr;
    void SetUp() override {
        world_init(w);
        // Entries take effect from a certain world version on. This is the newest version used
        // here; tests lower it to see the older behaviour.
        w.version = 0x252;
        b = board_new();
        board_allocate_planes(*b, 8, 6);
        w.boards.push_back(b);
        w.board_count = 1;
        w.active_board = b;
        w.loaded = 1;
        // Slot 0 is the world's own robot. add_robot appends, so the three robots get the numbers
        // 1 to 3, which are also their indexes in robots.
        b->robots[0] = &w.world_robot;
        add_robot("guard", 2, 3);
        add_robot("door", 5, 1);
        add_robot("Guard", 6, 4);
        // add_robot only appends to the name list, so it is sorted once after the last robot; the
        // look-ups by name depend on that order.
        sort_robots_by_name(*b);
        place(4, 2, thing_player, 0, 0);
        w.player_x = 4;
        w.player_y = 2;
        w.sprite_list.assign(sprite_total, sprite{});
        w.spr_clist.assign(sprite_total, 0);
        // With these, a sine of 1 reads as 10000 and angles are in degrees.
        w.multiplier = w.divider = 10000;
        w.circle_divisions = 360;
        w.vlayer_width = 256;
        w.vlayer_height = 128;
        // The size is width times height, 256 * 128 = 32768, and both planes hold that many cells.
        w.vlayer_size = 32768;
        w.vlayer_chars.assign(32768, 32);
        w.vlayer_colors.assign(32768, 7);
        w.commands = 40;
    }
    void TearDown() override { world_shutdown(w); }
    void add_robot(const char *name, int x, int y) {
        robot *r = robot_new();
        copy_field(r->name, sizeof r->name, name);
        r->pos_x = x;
        r->pos_y = y;
        r->in_use = 1;
        b->robots.push_back(r);
        b->robot_count++;
        b->robots_by_name.push_back(r);
        // A robot's cell carries its number in the parameter plane, so this comes after the count
        // has gone up.
        place(x, y, thing_robot, 0x1f, b->robot_count);
    }
    void place(int x, int y, int id, int color, int param) {
        // Cells lie row by row: (2, 3) on the board of width 8 is 3 * 8 + 2 = 26.
        size_t at = static_cast<size_t>(y * b->width + x);
        b->id_plane[at] = static_cast<uint8_t>(id);
        b->color_plane[at] = static_cast<uint8_t>(color);
        b->param_plane[at] = static_cast<uint8_t>(param);
    }
    // Robot 1, "guard", is the one asking unless a test names another.
    int32_t get(const char *n, int id = 1) { return counter_get(w, n, id); }
    void set(const char *n, int32_t v, int id = 1) { counter_set(w, n, v, id); }
    // Looks only in the store of ordinary counters, which tells whether a write went there or to a
    // built-in.
    bool stored(const char *n) { return counter_find(w, n, nullptr) != nullptr; }
};

TEST_F(builtin_test, AnEntryNewerThanTheWorldIsAnOrdinaryCounter) {
    // A known pointer position shows later that the write at the older version did not reach it.
    set_pointer_x(100);
    w.version = 0x244;
    set("mousepx", 300);
    EXPECT_EQ(get("mousepx"), 300);
    EXPECT_TRUE(stored("mousepx"));
    EXPECT_EQ(get_pointer_x(), 100);
    // The version counts at each access: the same name now moves the pointer, although an ordinary
    // counter called mousepx is still stored.
    w.version = 0x252;
    set("mousepx", 300);
    EXPECT_EQ(get_pointer_x(), 300);
    set("mousepx", 5000);
    // 5000 is brought down to the last pixel column, 639.
    EXPECT_EQ(get("mousepx"), 639);
    // An entry with no get reads the ordinary counter of its name.
    counter_insert(w, "bimesg", 42, 0);
    EXPECT_EQ(get("bimesg"), 42);
}

TEST_F(builtin_test, LocalCountersWrapIntoThirtyTwoSlotsOfTheRobot) {
    struct row {
        const char *name;
        int slot;
    } rows[] = {{"local", 0}, {"local1", 0}, {"local2", 1}, {"local32", 31}, {"local33", 0}, {"local0", 31},
                {"LOCAL-1", 30}};
    // The slot is the number less one, wrapped to 0 to 31: local33 gives 32 and wraps to 0, local0
    // gives -1 and wraps to 31, LOCAL-1 gives -2 and wraps to 30. A plain "local" counts as
    // local1.
    for (const row &r : rows) {
        robot &guard = *b->robots[1];
        // Cleared for each row, since several share a slot and the 77 of an earlier row would hide
        // a lost write.
        std::memset(guard.local_counters, 0, sizeof guard.local_counters);
        set(r.name, 77);
        EXPECT_EQ(guard.local_counters[r.slot], 77) << r.name;
        EXPECT_EQ(get(r.name), 77) << r.name;
        EXPECT_EQ(get(r.name, 2), 0) << "another robot's slot: " << r.name;
    }
    EXPECT_FALSE(stored("local"));
    // The global robot has its own; a robot number the board lacks has none.
    set("local5", 9, 0);
    EXPECT_EQ(w.world_robot.local_counters[4], 9);
    set("local5", 9, 200);
    // The write for robot 200 is dropped and reading gives 0, not an error value.
    EXPECT_EQ(get("local5", 200), 0);
    EXPECT_EQ(get("loopcount", 200), 0);
}

TEST_F(builtin_test, TheRobotAndThePlayer) {
    robot &guard = *b->robots[1];
    guard.glyph = 'G';
    set("loopcount", 12);
    EXPECT_EQ(guard.loops, 12);
    set("bullettype", 258);
    // One byte is kept: 258 - 256 = 2.
    EXPECT_EQ(get("bullettype"), 2);
    set("lava_walk", 1);
    EXPECT_EQ(guard.lava_walker, 1);
    struct row {
        const char *name;
        int id;
        int32_t value;
    } rows[] = {
        {"this_char", 1, 'G'}, {"this_color", 1, 0x1f}, {"thisx", 1, 2},     {"thisy", 1, 3},
        {"playerx", 1, 4},     {"playery", 1, 2},       {"horizpld", 1, 2},  {"vertpld", 1, 1},
        {"playerdist", 1, 3},  {"playerdist", 2, 2},    {"robot_id", 2, 2},  {"robot_id", 0, 0},
        {"robot_id_door", 1, 2}, {"rid_nobody", 1, -1}, {"riddoor", 1, 2},   {"robot_id_GUARD", 1, 1},
    };
    // The distances are absolute: from (4, 2) to guard at (2, 3) they are 2 and 1, together 3; to
    // door at (5, 1) they are 1 and 1. A name search ignores case, and of "guard" and "Guard" it
    // gives robot 1; an unknown name gives -1.
    for (const row &r : rows) EXPECT_EQ(get(r.name, r.id), r.value) << r.name << " for robot " << r.id;
    // After "rel player" the robot's position is given from the player.
    w.rel_single = 2;
    // Guard's (2, 3) less the player's (4, 2) is (-2, 1).
    EXPECT_EQ(get("thisx"), -2);
    EXPECT_EQ(get("thisy"), 1);
    w.rel_single = 0;
    // Nothing can be written into the read-only ones: they stay ordinary.
    set("playerx", 7);
    EXPECT_EQ(w.player_x, 4);
}

TEST_F(builtin_test, PlayerDirectionsShareOneByte) {
    // The facing direction is the upper half of the byte and the last direction the lower half.
    b->player_dirs = 0x23;
    EXPECT_EQ(get("playerfacedir"), 2);
    EXPECT_EQ(get("playerlastdir"), 3);
    set("playerfacedir", 9);
    // 9 is limited to 3, and the lower half keeps its 3.
    EXPECT_EQ(b->player_dirs, 0x33);
    set("playerlastdir", -4);
    EXPECT_EQ(b->player_dirs, 0x30);
    set("playerlastdir", 99);
    // The last direction has one value more than the facing one: 99 is limited to 4.
    EXPECT_EQ(b->player_dirs, 0x34);
}

TEST_F(builtin_test, AnotherRobotsCountersByNumber) {
    set("r2.local3", 55);
    // The part after the full stop is read as robot 2 would read it, though robot 1 is asking.
    EXPECT_EQ(b->robots[2]->local_counters[2], 55);
    EXPECT_EQ(get("R2.LOCAL3"), 55);
    // Ordinary counters are the world's whoever asks.
    set("r3.gems", 4);
    EXPECT_EQ(get("gems"), 4);
    // The separator is a full stop: anything else is a name of its own.
    set("r3:gems", 5);
    EXPECT_EQ(get("gems"), 4);
    // Robots the board does not have.
    EXPECT_EQ(get("r4.local"), -1);
    EXPECT_EQ(get("r-1.local"), -1);
    // The number does not fit 32 bits; it must not wrap round to a robot that exists.
    EXPECT_EQ(get("r99999999999.local"), -1);
    set("r4.local", 1);
    // The refused write must not turn into an ordinary counter called "local" either.
    EXPECT_FALSE(stored("local"));
    // A robot that was removed leaves its slot empty.
    robot_free(b->robots[2]);
    // The slot is emptied, not erased, so robot 3 keeps its number.
    b->robots[2] = nullptr;
    // The name list holds the same pointer, which is dangling after robot_free; a search by name
    // would follow it.
    b->robots_by_name.erase(b->robots_by_name.begin()); // "door" sorts first
    b->named_robot_count--;
    place(5, 1, thing_space, 7, 0);
    EXPECT_EQ(get("r2.local3"), -1);
    EXPECT_EQ(get("robot_id_door"), -1);
}

TEST_F(builtin_test, TheCellAtBoardXAndBoardY) {
    set("board_x", 2);
    set("board_y", 3);
    // board_x and board_y only choose the cell; the other board names then read or write it.
    EXPECT_EQ(get("board_id"), thing_robot);
    EXPECT_EQ(get("board_param"), 1);
    EXPECT_EQ(get("board_w"), 8);
    EXPECT_EQ(get("board_h"), 6);
    // A robot's cell is not rewritten.
    set("board_id", 5);
    set("board_param", 9);
    EXPECT_EQ(get("board_id"), thing_robot);
    EXPECT_EQ(get("board_param"), 1);
    set("board_x", 0);
    set("board_y", 0);
    struct row {
        int32_t value;
        int32_t id;
    } rows[] = {{5, 5}, {121, 121}, {123, 121}, {127, 127}, {-1, 127}, {128, 127}};
    // 5, 121 and 127 are stored. 123, -1 and 128 are refused, so each of them must leave what the
    // row before put there.
    for (const row &r : rows) {
        // Accepted values start from an empty cell so that the write itself is seen; the refused
        // ones keep the cell as it was.
        b->id_plane[0] = r.value == 123 || r.value == -1 || r.value == 128 ? b->id_plane[0] : 0;
        set("board_id", r.value);
        EXPECT_EQ(get("board_id"), r.id) << r.value;
    }
    b->id_plane[0] = 5;
    set("board_param", 300);
    // The parameter is one byte: 300 - 256 = 44.
    EXPECT_EQ(get("board_param"), 44);
    // Outside the board: -1, and writes go nowhere.
    for (auto [x, y] : {std::pair{0, 6}, {-1, 0}, {8, 5}, {INT_MAX, INT_MAX}, {INT_MIN, 0}}) {
        set("board_x", x);
        set("board_y", y);
        // The 48 cells have the indexes 0 to 47. (0, 6) and (8, 5) both give 48, (-1, 0) gives -1,
        // and INT_MAX times the width does not fit 32 bits.
        for (const char *n : {"board_id", "board_param", "board_color", "board_char"}) EXPECT_EQ(get(n), -1) << n;
        set("board_id", 1);
    }
    // An x past the end of a row reaches into the next one.
    set("board_x", 8);
    set("board_y", 0);
    // Index 8 is the cell (0, 1), which is empty, so the answer is 0 and not -1.
    EXPECT_EQ(get("board_id"), 0);
    set("board_x", 10);
    set("board_y", 2);
    // 2 * 8 + 10 = 26, the same index as guard's cell.
    EXPECT_EQ(get("board_id"), thing_robot); // (2, 3)
}

TEST_F(builtin_test, OverlayCellsAndTheInputLine) {
    set("overlay_x", 1);
    set("overlay_y", 1);
    EXPECT_EQ(get("overlay_char"), -1); // no overlay planes
    b->overlay_mode = 1;
    // One character and one colour for each of the 8 * 6 cells.
    b->overlay_char_plane.assign(48, 'o');
    b->overlay_color_plane.assign(48, 0x0e);
    EXPECT_EQ(get("overlay_char"), 'o');
    EXPECT_EQ(get("overlay_color"), 0x0e);
    EXPECT_EQ(get("overlay_mode"), 1);
    set("overlay_y", 6);
    EXPECT_EQ(get("overlay_char"), -1);
    set("input", -25);
    // The number and its text are two fields, and a write has to keep them in step.
    EXPECT_EQ(b->input_number, -25);
    EXPECT_STREQ(b->input_text, "-25");
    set("inputsize", 3);
    EXPECT_EQ(get("inputsize"), 3);
    set("timereset", 120);
    EXPECT_EQ(b->board_time_limit, 120);
}

TEST_F(builtin_test, TheWindowOriginAndTheBoardUnderThePointer) {
    b->width = 8;
    b->view_x = 10;
    b->view_y = 2;
    b->view_width = 4;
    b->view_height = 3;
    b->view_lock_x = b->view_lock_y = -1;
    // The window is centred on the player: 4 - 4 / 2 = 2 across and, in whole numbers, 2 - 3 / 2 =
    // 1 down.
    EXPECT_EQ(get("scrolledx"), 2); // 4 - 4 / 2
    EXPECT_EQ(get("scrolledy"), 1);
    set_pointer_cell(11, 4);
    // Screen cell (11, 4) less the window's corner (10, 2) is (1, 2); adding the scroll position
    // (2, 1) gives board cell (3, 3).
    EXPECT_EQ(get("mboardx"), 3);
    EXPECT_EQ(get("mboardy"), 3);
    b->view_scroll_x = 100;
    // The last position that still fills the window is 8 - 4 = 4.
    EXPECT_EQ(get("scrolledx"), 4); // kept inside the board
    // Sprite 3's centre at (5, 4) is put in the middle of the window.
    w.sprite_list[3].x = 4;
    w.sprite_list[3].y = 3;
    w.sprite_list[3].width = 2;
    w.sprite_list[3].height = 2;
    set("spr3_setview", 0);
    // view_scroll_x is an offset from the position that follows the player. The centre 5 less half
    // the window gives 3, and the player already accounts for 2, which leaves 1.
    EXPECT_EQ(b->view_scroll_x, 5 - 2 - 2);
    EXPECT_EQ(b->view_scroll_y, 4 - 1 - 1);
}

TEST_F(builtin_test, GameSettings) {
    set("score", -5);
    EXPECT_EQ(w.score, -5);
    set("commands", 200);
    EXPECT_EQ(get("commands"), 200);
    w.speed = 4;
    w.speed_locked = 1;
    set("vtl_speed", 10);
    // 10 is outside the range and is refused, not limited; the lock stays as well.
    EXPECT_EQ(w.speed, 4);
    EXPECT_EQ(w.speed_locked, 1);
    set("vtl_speed", 0);
    // 0 is not a speed: it keeps the current one and only takes the lock off.
    EXPECT_EQ(w.speed, 4);
    EXPECT_EQ(w.speed_locked, 0);
    set("vtl_speed", 7);
    EXPECT_EQ(get("vtl_speed"), 7);
    // An accepted speed also sets the lock.
    EXPECT_EQ(w.speed_locked, 1);
    set("bimesg", 6);
    // Only the lowest bit counts: it is clear in 6 and set in 3.
    EXPECT_EQ(w.builtin_messages_on, 0);
    set("bimesg", 3);
    EXPECT_EQ(w.builtin_messages_on, 1);
}

TEST_F(builtin_test, TheTimeOfDayFollowsTheVirtualClock) {
    // The clock is shared by the whole program, so its mode is kept here and put back at the end.
    bool was = clock_is_virtual();
    set_virtual_clock(true);
    uint32_t start = ticks_ms();
    std::tm t{};
    wall_clock(t);
    EXPECT_EQ(get("date_year"), t.tm_year + 1900);
    EXPECT_EQ(get("date_month"), t.tm_mon + 1);
    EXPECT_EQ(get("date_day"), t.tm_mday);
    EXPECT_EQ(get("date_year"), 2000);
    // The last two terms add up to start, so the clock ends at exactly 25 hours and 61 seconds:
    // 01:01:01 on the second day.
    advance_virtual_clock(3600 * 1000 * 25 + 61 * 1000 - start % 1000 - (start / 1000) * 1000);
    EXPECT_EQ(get("date_day"), 2);
    EXPECT_EQ(get("time_hours"), 1);
    EXPECT_EQ(get("time_minutes"), 1);
    EXPECT_EQ(get("time_seconds"), 1);
    set_virtual_clock(was);
}

TEST_F(builtin_test, Arithmetic) {
    struct row {
        const char *name;
        int32_t value;
    } rows[] = {
        {"sin90", 10000},   {"cos90", 0},        {"sin-30", -4999},  {"cos0", 10000},  {"tan45", 9999},
        {"sin30", 4999},    {"asin10000", 90},   {"acos0", 90},      {"asin-5000", -30}, {"atan10000", 45},
        {"sqrt17", 4},      {"sqrt-16", -4},     {"abs-7", 7},       {"abs-2147483648", INT32_MIN},
        {"abs99999999999", INT32_MAX},
    };
    // Results lose their fraction, so 30 degrees gives 4999 and not 5000. A negative root takes
    // the root of the positive number and puts the sign back. The positive of INT32_MIN does not
    // fit, so it stays as it is, and a number too long for 32 bits is read as the largest that
    // fits.
    for (const row &r : rows) EXPECT_EQ(get(r.name), r.value) << r.name;
    set("multiplier", 100);
    EXPECT_EQ(get("sin90"), 100);
    set("c_divisions", 4);
    // With a circle of 4 parts, 1 is a quarter circle, whose sine is 1.
    EXPECT_EQ(get("sin1"), 100);
    set("c_divisions", 0);
    set("divider", 0);
    // Divisions and divider are both 0 here, so no function may divide by either.
    for (const char *n : {"sin5", "cos5", "tan5", "asin5", "acos5", "atan5"}) EXPECT_EQ(get(n), 0) << n;
    // With a divider of 0 the arc tangent is still the angle of (divider, n):
    // a quarter circle either way, 0 for 0.
    set("c_divisions", 360);
    EXPECT_EQ(get("atan5"), 90);
    EXPECT_EQ(get("atan-5"), -90);
    EXPECT_EQ(get("atan0"), 0);
    // The arc sine needs n over the divider, so a divider of 0 gives 0 whatever n is.
    EXPECT_EQ(get("asin5"), 0);
}

TEST_F(builtin_test, SingleBitsOfInt) {
    set("INT", 0b1010);
    set("BIT_PLACE", 1);
    // Bit 1 of 0b1010 is set.
    EXPECT_EQ(get("int2bin"), 1);
    set("int2bin", 0);
    EXPECT_EQ(get("INT"), 0b1000);
    set("int2bin", 1);
    EXPECT_EQ(get("INT"), 0b1010);
    set("int2bin", 2);
    // Writing 0 clears the bit and 1 sets it; 2 turns it over, here from set to clear.
    EXPECT_EQ(get("INT"), 0b1000);
    set("int2bin", 3);
    // 3 is none of the three operations and changes nothing.
    EXPECT_EQ(get("INT"), 0b1000);
    set("BIT_PLACE", 19); // bit 3
    EXPECT_EQ(get("int2bin"), 1);
}

TEST_F(builtin_test, GlyphRowsAndPixels) {
    set("CHAR", 65);
    set("BYTE", 3);
    set("char_byte", 0x5a);
    // CHAR chooses the glyph and BYTE the row in it; char_byte is that row's eight pixels.
    EXPECT_EQ(get_glyph_row(65, 3), 0x5a);
    EXPECT_EQ(get("char_byte"), 0x5a);
    // Rows and glyphs that do not exist: nothing written, 0 read.
    set("BYTE", 14);
    set("char_byte", 0xff);
    // A glyph has 14 rows, 0 to 13, so 14 is the first that does not exist.
    EXPECT_EQ(get("char_byte"), 0);
    set("CHAR", 256);
    set("BYTE", 0);
    EXPECT_EQ(get("char_byte"), 0);
    // Pixel (x, y) of the 256 x 112 image of 32 glyphs a row.
    set_glyph_row(33, 2, 0);
    set("CHAR_X", 8 + 3);
    set("CHAR_Y", 14 + 2);
    set("pixel", 1);
    EXPECT_EQ(get_glyph_row(33, 2), 0x10);
    EXPECT_EQ(get("pixel"), 1);
    set("pixel", 2);
    EXPECT_EQ(get("pixel"), 0);
    set("pixel", 2);
    set("pixel", 7);
    // The second 2 turned the pixel on again, and 7 left it alone.
    EXPECT_EQ(get_glyph_row(33, 2), 0x10);
    set("pixel", 0);
    EXPECT_EQ(get_glyph_row(33, 2), 0);
    // Outside the image the coordinates wrap round.
    set("CHAR_X", 256 + 11);
    set("CHAR_Y", -112 + 16);
    set("pixel", 1);
    // 267 - 256 = 11 and -96 + 112 = 16, the same pixel as above.
    EXPECT_EQ(get_glyph_row(33, 2), 0x10);
    // Reading goes by the glyph number: past the right edge it runs on into
    // the next row of glyphs, and below the image round to the top.
    struct row {
        // For (267, 16) the glyph is 267 / 8 = 33 plus 32, or 65. For (11, 128) it is 9 * 32 + 1 =
        // 289, which wraps to 33. For (300, 0) it is 37, pixel 4, bit 0x08.
        int x, y, glyph, glyph_row;
        uint8_t bit;
    } reads[] = {{256 + 11, 16, 65, 2, 0x10}, {8 + 3, 112 + 16, 33, 2, 0x10}, {300, 0, 37, 0, 0x08},
                 {1000, 13, 125, 13, 0x80}};
    for (const row &r : reads) {
        set_glyph_row(r.glyph, r.glyph_row, 0);
        set("CHAR_X", r.x);
        set("CHAR_Y", r.y);
        // Reading 0 with the row empty and 1 with the single bit set shows that the value comes
        // from this row.
        EXPECT_EQ(get("pixel"), 0) << r.x << "," << r.y;
        set_glyph_row(r.glyph, r.glyph_row, r.bit);
        EXPECT_EQ(get("pixel"), 1) << r.x << "," << r.y;
        set_glyph_row(r.glyph, r.glyph_row, 0);
    }
}

TEST_F(builtin_test, ColoursOfTheModeOnly) {
    select_screen_mode(0);
    // Lowered first, so that the check below sees a colour write raise it.
    palette_dirty = false;
    set("current_color", 256 + 4);
    set("red_value", 40);
    // 260 wraps to colour 4.
    EXPECT_EQ(get_color_red(4), 40);
    EXPECT_EQ(get("red_value"), 40);
    EXPECT_TRUE(palette_dirty);
    set("svtl_g3", 21);
    EXPECT_EQ(get_color_green(3), 21);
    EXPECT_EQ(get("svtl_g3"), 21);
    // The colours above the sixteen are the user interface's in this mode.
    int before = get_color_blue(20);
    set("svtl_b20", 1);
    set("current_color", 20);
    set("blue_value", 2);
    EXPECT_EQ(get_color_blue(20), before);
    // Colour 20 is out of reach in this mode both ways: writes are dropped and reading gives 0.
    EXPECT_EQ(get("svtl_b20"), 0);
    EXPECT_EQ(get("svtl_r-1"), 0);
    set("svtl_mode", 2);
    // In mode 2 colour 20 belongs to the game as well, so the next write arrives.
    EXPECT_EQ(get("svtl_mode"), 2);
    set("svtl_b20", 33);
    EXPECT_EQ(get("svtl_b20"), 33);
    // Mode and palette are shared by the program, not held in w, so later tests would find them
    // changed.
    select_screen_mode(0);
    restore_default_palette();
    palette_dirty = false;
}

TEST_F(builtin_test, KeysAndThePointer) {
    input_reset();
    uint32_t now = 0;
    input_begin_update();
    input_event press{};
    press.type = input_event_type::key_down;
    press.symbol = 'a';
    press.text = 'a';
    handle_event(press, now);
    // key gives the letter in upper case, while key_pressed below keeps the text as typed.
    EXPECT_EQ(get("key"), 'A');
    EXPECT_EQ(get("key30"), 1); // scan code of "a"
    EXPECT_EQ(get("key31"), 0);
    EXPECT_EQ(get("key_code"), 30);
    EXPECT_EQ(get("key_pressed"), 'a');
    set("key", 'q');
    EXPECT_EQ(get("key"), 'Q');
    set("key30", 'z');
    // key30 can be read but not written; the 'z' must not replace the letter.
    EXPECT_EQ(get("key"), 'Q');
    set("mousex", 200);
    set("mousey", -3);
    // The pointer is kept to 80 columns: 200 becomes 79, and -3 below becomes 0.
    EXPECT_EQ(get("mousex"), 79);
    EXPECT_EQ(get("mousey"), 0);
    input_reset();
}

TEST_F(builtin_test, SpriteNumbersWrapIntoTheTable) {
    set("spr10_x", 17);
    EXPECT_EQ(w.sprite_list[10].x, 17);
    // Sprite numbers wrap at 256: 266 is sprite 10, and -1 below is sprite 255.
    EXPECT_EQ(get("spr266_x"), 17);
    set("spr-1_y", -4);
    EXPECT_EQ(w.sprite_list[255].y, -4);
    set("spr1_refx", -3);
    EXPECT_EQ(get("spr1_refx"), 0);
    set("spr1_width", 300);
    EXPECT_EQ(get("spr1_width"), 44);
    set("spr1_cx", 255);
    // The value is kept as a signed byte, so 255 reads back as -1.
    EXPECT_EQ(get("spr1_cx"), -1);
    w.sprite_list[2].flags = 1 | 2 | 32;
    set("spr2_ccheck", -1);
    // ccheck owns the bits 2 and 32, and -1 leaves them both alone.
    EXPECT_EQ(w.sprite_list[2].flags, 1 | 2 | 32);
    set("spr2_ccheck", 3);
    // 3 behaves like 0 and clears both bits; 5 below behaves like 2 and sets only 32.
    EXPECT_EQ(w.sprite_list[2].flags, 1);
    set("spr2_ccheck", 5);
    EXPECT_EQ(w.sprite_list[2].flags, 1 | 32);
    set("spr2_static", 9);
    set("spr2_overlay", 1);
    set("spr2_vlayer", 1);
    // static adds 16, overlay 4 and vlayer 64; any value but 0 counts as on, such as the 9 here.
    EXPECT_EQ(w.sprite_list[2].flags, 1 | 32 | 16 | 4 | 64);
    set("spr2_overlaid", 0);
    set("spr2_off", 0);
    // overlaid is another name for overlay's bit. Writing off clears the lowest bit even when the
    // value is 0.
    EXPECT_EQ(w.sprite_list[2].flags, 32 | 16 | 64);
    set("spr2_swap", 10);
    // The swap moves whole entries: sprite 2 now has the 17 set for sprite 10, and sprite 10 has
    // the flags.
    EXPECT_EQ(w.sprite_list[2].x, 17);
    EXPECT_EQ(w.sprite_list[10].flags, 32 | 16 | 64);
    set("spr2_swap", 256);
    set("spr2_swap", -1);
    // A partner outside the table is refused here and does not wrap as the number in the name
    // does.
    EXPECT_EQ(w.sprite_list[2].x, 17);
    set("spr_num", 300);
    EXPECT_EQ(get("spr_num"), 44);
    w.spr_clist[4] = 9;
    EXPECT_EQ(get("spr_clist260"), 9);
    // Before a game has made the sprites nothing is reached.
    w.sprite_list.clear();
    // With both tables empty there is no entry to wrap into: writes are dropped and reads give 0.
    w.spr_clist.clear();
    set("spr3_x", 5);
    EXPECT_EQ(get("spr3_x"), 0);
    EXPECT_EQ(get("spr_clist3"), 0);
    set("spr3_swap", 4);
}

TEST_F(builtin_test, VirtualLayerCellsAndShape) {
    w.vlayer_chars[2 * 256 + 5] = 'v';
    EXPECT_EQ(get("vch5,2"), 'v');
    // Past the right edge the answer is -1, with no running on into the next row as on the board.
    EXPECT_EQ(get("vch300,2"), -1);
    EXPECT_EQ(get("vch5,128"), -1);
    EXPECT_EQ(get("vch-1,0"), -1);
    set("vco5,2", 0x4e);
    EXPECT_EQ(w.vlayer_colors[2 * 256 + 5], 0x4e);
    set("vco300,2", 1);
    set("vlayer_width", 100);
    // The size stays and the other side follows: 32768 / 100 = 327 in whole numbers.
    EXPECT_EQ(get("vlayer_height"), 327);
    set("vlayer_height", 0);
    // A side is at least 1, and the width then takes the whole size.
    EXPECT_EQ(get("vlayer_height"), 1);
    EXPECT_EQ(get("vlayer_width"), 32768);
    set("vlayer_size", 16777217);
    // 16777217 is refused outright and the old size stays.
    EXPECT_EQ(get("vlayer_size"), 32768);
    set("vlayer_size", 1000);
    // The width of 32768 no longer fits and is cut to the new size, which leaves one row.
    EXPECT_EQ(get("vlayer_width"), 1000);
    EXPECT_EQ(get("vlayer_height"), 1);
    EXPECT_EQ(w.vlayer_chars.size(), 1000u);
    set("vlayer_size", -5);
    // Too small a size becomes 1, so the layer keeps one cell.
    EXPECT_EQ(get("vlayer_size"), 1);
    EXPECT_EQ(get("vch0,0"), 32);
    EXPECT_EQ(get("vch1,0"), -1);
    set("vlayer_size", 64);
    set("vlayer_width", 8);
    EXPECT_EQ(get("vlayer_height"), 8);
    EXPECT_EQ(get("vch7,7"), 32); // grown cells are blank
}

TEST_F(builtin_test, TheFilesRobotsHoldOpen) {
    EXPECT_EQ(get("fread"), -1);
    EXPECT_EQ(get("fread_counter"), -1);
    EXPECT_EQ(get("fread_pos"), -1);
    set("fwrite", 65);
    // With no file open the write is dropped; it does not become an ordinary counter.
    EXPECT_FALSE(stored("fwrite"));
    // tmpfile opens for both writing and reading, so one stream can serve as output first and
    // input later.
    w.write_file = std::tmpfile();
    ASSERT_NE(w.write_file, nullptr);
    set("fwrite_counter", 258);
    // At 0x252 a counter takes four bytes in the file, at 0x251 two.
    w.version = 0x251;
    set("fwrite_counter", 258);
    set("fwrite", 0x141);
    // 4 + 2 + 1 bytes were written; of 0x141 only the low byte 0x41 went out.
    EXPECT_EQ(get("fwrite_pos"), 7);
    // A stream has to be repositioned between writing and reading. Clearing write_file after this
    // leaves a single pointer to it.
    std::rewind(w.write_file);
    w.read_file = w.write_file;
    w.write_file = nullptr;
    w.version = 0x252;
    EXPECT_EQ(get("fread_counter"), 258);
    w.version = 0x251;
    EXPECT_EQ(get("fread_counter"), 258);
    EXPECT_EQ(get("fread"), 0x41);
    EXPECT_EQ(get("fread"), -1);
    set("fread_pos", 4);
    // Position 4 is where the two-byte 258 begins.
    EXPECT_EQ(get("fread_counter"), 258);
    set("fread_pos", 6);
    // 0x41 with a second byte of -1 is 65 - 256 = -191.
    EXPECT_EQ(get("fread_counter"), static_cast<int32_t>(0xFFFFFF41)); // the missing byte spoils it
    // Every missing byte counts as -1 in its place.
    set("fread_pos", 7);
    EXPECT_EQ(get("fread_counter"), -1 - 256);
    set("fread_pos", 7);
    w.version = 0x252;
    EXPECT_EQ(get("fread_counter"), -1 - 256 - 65536 - 16777216);
    set("fread_pos", 5);
    // Bytes 5 and 6 are 0x01 and 0x41; the two after them are missing, and each takes away its
    // place value.
    EXPECT_EQ(get("fread_counter"), 1 + 0x4100 - 65536 - 16777216);
    w.version = 0x251;
    set("fread_pos", -1);
    // A position of -1 goes to the end of the file, so there is nothing left to read.
    EXPECT_EQ(get("fread"), -1);
    // Reading an operation's name only records what is asked for.
    w.version = 0x252;
    struct row {
        const char *name;
        int32_t value, action;
    } rows[] = {{"fread_open", 0, 1},   {"fwrite_open", 0, 2}, {"fwrite_append", 0, 3}, {"fwrite_modify", 0, 4},
                {"svtl_palette", 0, 5}, {"load_game", 0, 6},   {"save_game", 0, 7},     {"save_world", 0, 8},
                {"load_robot", -1, 9},  {"save_robot3", 3, 10}, {"load_bc12", 12, 11},  {"save_bc", -1, 12}};
    for (const row &r : rows) {
        // Cleared for each row, so that the action seen is the one this name recorded. A name that
        // ends without its number gives -1, as for load_robot.
        w.pending_action = 0;
        EXPECT_EQ(get(r.name), r.value) << r.name;
        EXPECT_EQ(w.pending_action, r.action) << r.name;
    }
}

TEST_F(builtin_test, WithoutABoardEveryEntryReadsNothing) {
    w.active_board = nullptr;
    for (int i = 0; i < builtin_counter_total(); i++) {
        std::string name = name_for(builtin_counter_at(i).pattern);
        // rfind with position 0 tests only the start of the name. Names of strings, keys and the
        // pointer are left out.
        if (name[0] == '$' || name.rfind("key", 0) == 0 || name.rfind("mouse", 0) == 0) continue;
        // Nothing is compared here: the calls only have to return, for a robot number the board
        // would have and for one it could not.
        counter_get(w, name.c_str(), 3);
        counter_inc(w, name.c_str(), 1, 3);
        counter_get(w, name.c_str(), -7);
    }
    for (const char *n : {"board_w", "thisx", "local", "loopcount", "playerfacedir", "timereset", "scrolledx"})
        EXPECT_EQ(get(n), 0) << n;
    // Without a board, cells and robots read -1, as they do when they lie outside it, while the
    // names above read 0.
    for (const char *n : {"board_id", "board_char", "r1.local", "robot_id_guard", "overlay_char"})
        EXPECT_EQ(get(n), -1) << n;
    w.active_board = b;
}

// Hostile values into every entry of a world that has no board, no
// sprites and no virtual layer yet, then of the fixture board: nothing may
// reach outside what exists (the sanitizer build watches).
TEST_F(builtin_test, HostileValuesIntoEveryEntry) {
    const int32_t values[] = {INT32_MIN, -70000, -1, 0, 1, 255, 70000, INT32_MAX};
    // The bare world comes first. The second pass puts back only the board; the sprite and layer
    // vectors are not filled again here.
    for (bool with_board : {false, true}) {
        if (!with_board) {
            w.active_board = nullptr;
            w.sprite_list.clear();
            w.spr_clist.clear();
            w.vlayer_chars.clear();
            w.vlayer_colors.clear();
        }
        for (int i = 0; i < builtin_counter_total(); i++) {
            const builtin_counter &e = builtin_counter_at(i);
            // Growing the layer to its limit is allowed; once is enough.
            if (std::strcmp(e.pattern, "vlayer_size") == 0) continue;
            for (const char *name : {"", "-5", "99999999999", "-2147483648", "1,-1", "300,300"}) {
                std::string n;
                // Each number in a pattern is replaced by the same text: "spr!_x" with "-5"
                // becomes "spr-5_x", and with "" it has no number at all.
                for (const char *c = e.pattern; *c; ++c) n += *c == '!' || *c == '?' ? std::string(name) : *c == '*' ? std::string("x") : std::string(1, *c);
                for (int32_t v : values) {
                    // The three calls ask as robot 1, as 300, which the board lacks, and as -1.
                    counter_set(w, n.c_str(), v, 1);
                    counter_inc(w, n.c_str(), v, 300);
                    counter_get(w, n.c_str(), -1);
                }
            }
        }
        w.active_board = b;
    }
    // These are shared by the program and were changed by the writes above, so they are put back
    // for later tests.
    select_screen_mode(0);
    restore_default_palette();
    input_reset();
    // The numbers that name things stayed inside them.
    EXPECT_EQ(w.vlayer_size, 32768);
    EXPECT_LE(w.active_sprite, 255);
    EXPECT_GE(w.active_sprite, 0);
    EXPECT_EQ(b->robot_count, 3);
}

} // namespace
