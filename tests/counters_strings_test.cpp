// Strings: slices, assignment and its special sources, characters and
// numbers, appending, comparing, and names or sizes meant to break them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "counters/counters.h"
#include "counters/strings.h"
#include "platform/report.h"
#include "world/world.h"

using namespace vtl;

namespace {

// Shared ground for the string tests: a fresh world for each test, plus helpers that write and
// read through string_set and string_get, so a name given to them may carry a slice.
// board_strings_test builds on it where a board is needed.
struct strings_test : ::testing::Test {
    world w;
    void SetUp() override {
        world_init(w);
        w.version = 0x252;
    }
    void TearDown() override {
        if (w.read_file) std::fclose(w.read_file);
        if (w.write_file) std::fclose(w.write_file);
        // Cleared before the world shuts down, so it holds no pointer to a file already closed.
        w.read_file = w.write_file = nullptr;
        world_shutdown(w);
    }
    // Passes a pointer and a length, so bytes after a zero in the text are not lost.
    void set(const char *name, const std::string &text, int robot = 0) {
        string_set(w, name, reinterpret_cast<const uint8_t *>(text.data()), static_cast<uint32_t>(text.size()), robot);
    }
    // Copies the slice, so the result outlives later writes to the string. A missing string reads
    // as empty; tests that must tell the two apart look at the slice's string pointer.
    std::string text(const char *name) {
        string_slice s = string_get(w, name);
        return std::string(reinterpret_cast<const char *>(s.data), s.length);
    }
    // The comparison is strict, so two names differing only in case fail as well as names out of
    // order.
    void expect_sorted() {
        for (int i = 1; i < w.string_count; i++)
            ASSERT_LT(strcasecmp(w.string_list[i - 1]->name, w.string_list[i]->name), 0);
    }
};

TEST_F(strings_test, SlicesSelectPartsOfTheText) {
    set("$a", "hello");
    // "+" skips characters and "#" limits how many follow, in either order: "$a+1#3" skips "h" and
    // takes "ell". An offset past the end falls back to the last character, a limit of 0 means no
    // limit, and a sign without digits is ignored.
    struct row {
        const char *name;
        const char *expect;
    } rows[] = {
        {"$a", "hello"},     {"$a#2", "he"},      {"$a+9", "o"},         {"$a+1#3", "ell"}, {"$a#3+1", "ell"},
        {"$A+3", "lo"},      {"$a#99", "hello"},  {"$a+4000000000#4000000000", "o"},
        {"$a#0", "hello"},   {"$a+", "hello"},    {"$a#x", "hello"},     {"$b", ""},
    };
    for (const row &r : rows) EXPECT_EQ(text(r.name), r.expect) << r.name;
    EXPECT_EQ(string_get(w, "$b").string, nullptr);
    set("$e", "");
    EXPECT_EQ(text("$e+5"), "");
    // An empty string still exists, unlike "$b" above, though both read as "".
    EXPECT_NE(string_get(w, "$e+5").string, nullptr);
}

TEST_F(strings_test, AssignmentsThroughSlices) {
    // With an offset the text around the written part stays, and a gap is filled with spaces:
    // "xyz" at 3 in "ab" leaves index 2 blank. Without an offset the whole text is replaced, so
    // "$a#2" only cuts the source to "XY" and "cdef" is gone.
    struct row {
        const char *before; // null: the string does not exist
        const char *target;
        const char *source;
        const char *after;
    } rows[] = {
        {"ab", "$a+3", "xyz", "ab xyz"},
        {"abcdef", "$a", "xy", "xy"},
        {"abcdef", "$a+1", "XY", "aXYdef"},
        {"abcdef", "$a+4", "XYZ", "abcdXYZ"},
        {"abcdef", "$a#2", "XYZ", "XY"},
        {"abcdef", "$a+2#1", "XYZ", "abXdef"},
        {nullptr, "$a+2", "q", "  q"},
        {nullptr, "$a", "", ""},
        {"abc", "$a#9", "", ""},
    };
    for (const row &r : rows) {
        world_clear_state(w);
        if (r.before) set("$a", r.before);
        set(r.target, r.source);
        EXPECT_EQ(text("$a"), r.after) << (r.before ? r.before : "(none)") << " " << r.target << " " << r.source;
    }
    // What a shortened string held before is not shown again by a gap.
    world_clear_state(w);
    set("$a", "abcde");
    // Takes three characters off the end, leaving "ab". The write at 4 must then blank indexes 2
    // and 3, where "c" and "d" stood.
    string_shorten(w, "$a", 3);
    set("$a+4", "z");
    EXPECT_EQ(text("$a"), "ab  z");
}

TEST_F(strings_test, ASourceFromTheStringItselfSurvivesGrowing) {
    set("$a", "abc");
    string_slice own = string_get(w, "$a");
    set("$a+2", std::string(reinterpret_cast<const char *>(own.data), own.length));
    EXPECT_EQ(text("$a"), "ababc");
    // Fetched again because the earlier slice still has length 3 and its pointer may be stale. The
    // append then gets the string's own bytes as its source, which must stay readable while the
    // text grows from 5 to 10.
    own = string_get(w, "$a");
    string_append(w, "$a", own.data, own.length);
    EXPECT_EQ(text("$a"), "ababcababc");
    string_append(w, "$new", reinterpret_cast<const uint8_t *>("xy"), 2);
    string_append(w, "$new#1", reinterpret_cast<const uint8_t *>("z"), 1); // no slices: its own name
    EXPECT_EQ(text("$new"), "xy");
    // "$a", "$new" and a string really named "$new#1".
    EXPECT_EQ(w.string_count, 3);
}

TEST_F(strings_test, NumbersAndCharacters) {
    // Character writes: created with spaces, capacity doubling past need.
    counter_set(w, "$a.4", 65, 0);
    EXPECT_EQ(text("$a"), "    A");
    // Only the low byte is stored: 0x142 becomes 0x42, "B".
    counter_set(w, "$a.1", 0x142, 0);
    EXPECT_EQ(text("$a"), " B  A");
    counter_set(w, "$a.7", 'z', 0);
    EXPECT_EQ(text("$a"), " B  A  z");
    EXPECT_EQ(string_find(w, "$a", nullptr)->capacity, 16u);
    // A negative index, the first index past the limit, and one too large for 64 bits. The write
    // to "$big" below uses the last index allowed, giving a length of 1048576.
    for (const char *ignored : {"$a.-1", "$a.1048576", "$a.99999999999999999999"}) {
        counter_set(w, ignored, 'q', 0);
        EXPECT_EQ(text("$a"), " B  A  z") << ignored;
    }
    counter_set(w, "$big.1048575", 'e', 0);
    EXPECT_EQ(string_find(w, "$big", nullptr)->length, 1048576u);

    set("$t", "abc");
    set("$n", "42 and more");
    // An index counts within the slice: "$t+1.0" is "b", and "$t#1.1" lies outside its one
    // character, so it reads 0. A plain name reads the leading number of the slice: "$n+1" sees "2
    // and more" and gives 2.
    struct row {
        const char *name;
        int32_t value;
    } rows[] = {
        {"$a.length", 8}, {"$missing.length", 0}, {"$t.LENGTH", 3}, {"$t.0", 'a'},  {"$t.2", 'c'},
        {"$t.7", 0},      {"$t.3", 0},            {"$t+1.0", 'b'},  {"$t#1.1", 0},   {"$n", 42},
        {"$n+1", 2},      {"$t", 0},              {"$missing", 0},  {"$n#1", 4},
    };
    for (const row &r : rows) EXPECT_EQ(counter_get(w, r.name, 0), r.value) << r.name;
    set("$huge", "99999999999");
    // Numbers out of range stop at the nearest 32-bit limit instead of wrapping.
    EXPECT_EQ(counter_get(w, "$huge", 0), INT32_MAX);
    set("$neg", "-99999999999");
    EXPECT_EQ(counter_get(w, "$neg", 0), INT32_MIN);

    // Writing a number replaces the text with its digits, through the slice.
    counter_set(w, "$t", -17, 0);
    EXPECT_EQ(text("$t"), "-17");
    // INT32_MIN has no positive counterpart in 32 bits, so its digits can't come from simply
    // negating it.
    counter_set(w, "$t+3", INT32_MIN, 0);
    EXPECT_EQ(text("$t"), "-17-2147483648");
}

TEST_F(strings_test, CompareShorterFirstThenLettersWithoutCase) {
    set("$ab", "ab");
    set("$b", "b");
    set("$abc", "abc");
    set("$ABD", "ABD");
    set("$ABC2", "ABC");
    auto cmp = [&](const char *x, const char *y) { return string_compare(string_get(w, x), string_get(w, y)); };
    // Length decides before letters do, so "ab" comes after "b".
    EXPECT_GT(cmp("$ab", "$b"), 0);
    EXPECT_LT(cmp("$b", "$ab"), 0);
    EXPECT_LT(cmp("$abc", "$ABD"), 0);
    EXPECT_EQ(cmp("$abc", "$ABC2"), 0);
    EXPECT_EQ(cmp("$none", "$other"), 0);
    EXPECT_EQ(cmp("$abc#2", "$ab"), 0);
}

TEST_F(strings_test, ShortenNeverLengthens) {
    set("$a", "hello");
    string_shorten(w, "$a", -50);
    EXPECT_EQ(text("$a"), "hello");
    string_shorten(w, "$a", 2);
    EXPECT_EQ(text("$a"), "hel");
    // A count above the length empties the text; the length must not go below zero.
    string_shorten(w, "$a", INT32_MAX);
    EXPECT_EQ(text("$a"), "");
    string_shorten(w, "$none", 3);
    EXPECT_EQ(w.string_count, 1);
}

TEST_F(strings_test, HugeOffsetsAndSizesAreRefused) {
    set("$a", "ab");
    set("$a+4294967295", "x");
    set("$a+16777216", "x");
    // In 32 bits, offset 4294967295 plus one byte wraps to 0 and would look like a tiny write. The
    // unchanged capacity below shows that nothing was grown.
    EXPECT_EQ(text("$a"), "ab");
    EXPECT_EQ(string_find(w, "$a", nullptr)->capacity, 2u);
    // 65536 times 65536 is 2^32, which wraps to 0 in 32 bits, so the product can't be checked
    // after a 32-bit multiplication.
    EXPECT_EQ(string_fill_grid(w, "$g", 65536, 65536, 0, reinterpret_cast<const uint8_t *>("x"), 0), 0u);
    EXPECT_EQ(string_find(w, "$g", nullptr), nullptr);
}

TEST_F(strings_test, ManyOddNamesStayOrdered) {
    std::string long_name = "$" + std::string(200000, 'L');
    for (int i = 0; i < 3000; i++) {
        // The numbers repeat every 1000 steps, so later rounds overwrite existing strings as well
        // as adding new ones.
        std::string name = (i % 2 ? "$" : "$X") + std::to_string(i * 7919 % 1000);
        if (i % 7 == 0) name = long_name + std::to_string(i % 3);
        // Bytes above 127 test the ordering of signed characters. The last byte runs from 1 to 200
        // and is never zero, which would end the name early.
        if (i % 11 == 0) name = std::string("$\x01\xff") + static_cast<char>(1 + i % 200);
        set(name.c_str(), std::to_string(i));
    }
    expect_sorted();
    EXPECT_EQ(w.string_count, static_cast<int32_t>(w.string_list.size()));
    // 2982 is the last step below 3000 divisible by 7 and 3 but not by 11, so it wrote this name
    // last.
    EXPECT_EQ(text((long_name + "0").c_str()), "2982");
}

TEST_F(strings_test, FillGridStopsAtTheTerminator) {
    const uint8_t grid[] = "abc*xdefxxghi";
    // Rows start 5 bytes apart and 3 are taken from each: "abc" at 0, "def" at 5, "ghi" at 10.
    // With terminator 0 the asterisk is plain data.
    EXPECT_EQ(string_fill_grid(w, "$g", 3, 3, 0, grid, 5), 9u);
    EXPECT_EQ(text("$g"), "abcdefghi");
    // Four wide, the first row reaches the asterisk after "abc". That ends the whole fill, not
    // just the row.
    EXPECT_EQ(string_fill_grid(w, "$g", 4, 2, '*', grid, 5), 3u);
    EXPECT_EQ(text("$g"), "abc");
    EXPECT_EQ(string_fill_grid(w, "$h", 0, 5, 0, nullptr, 0), 0u);
    EXPECT_EQ(text("$h"), "");
}

TEST_F(strings_test, StringNames) {
    // A name counts when it starts with "$" and has no dot part; "$a.length" and "$a.3" stand for
    // numbers.
    struct row {
        const char *name;
        int is;
    } rows[] = {{"$a", 1}, {"$", 1}, {"$a#2+1", 1}, {"$a.length", 0}, {"$a.3", 0}, {"a", 0}, {"", 0}, {".$", 0}};
    for (const row &r : rows) EXPECT_EQ(is_string_name(r.name), r.is) << r.name;
}

struct board_strings_test : strings_test {
    board *b = nullptr;
    void SetUp() override {
        strings_test::SetUp();
        b = board_new();
        board_allocate_planes(*b, 8, 2);
        w.boards.push_back(b);
        w.board_count = 1;
        w.active_board = b;
    }
};

TEST_F(board_strings_test, SpecialSourcesNameTheGame) {
    std::strcpy(b->name, "Cellar");
    std::strcpy(b->input_text, "open sesame");
    std::strcpy(w.playing_mod, "tune.mod");
    std::strcpy(w.world_robot.name, "global");
    set("$b", "BOARD_NAME");
    set("$m", "mod_name");
    set("$i", "Input");
    set("$r", "robot_name");
    set("$r9", "robot_name", 9); // no such robot: empty
    set("$p", "board_names"); // not a special word
    // The special words match in any letter case but only as a whole, so "board_names" stays plain
    // text.
    EXPECT_EQ(text("$b"), "Cellar");
    EXPECT_EQ(text("$m"), "tune.mod");
    EXPECT_EQ(text("$i"), "open sesame");
    EXPECT_EQ(text("$r"), "global");
    EXPECT_EQ(text("$r9"), "");
    EXPECT_EQ(text("$p"), "board_names");
    set("$b+6", "board_name");
    // The offset equals the length of "Cellar", so the name is added at the end.
    EXPECT_EQ(text("$b"), "CellarCellar");
}

TEST_F(board_strings_test, BoardScanReadsTextFromParameters) {
    const char row[] = "xxxHI*zz";
    // Copies the 8 cells of the first row without the literal's closing zero.
    std::memcpy(b->param_plane.data(), row, 8);
    counter_set(w, "board_x", 3, 0);
    counter_set(w, "board_y", 0, 0);
    set("$s", "board_scan");
    EXPECT_EQ(text("$s"), "HI");
    // Without an asterisk: up to the end of the board.
    std::memcpy(b->param_plane.data() + 8, "ABCDEFGH", 8);
    counter_set(w, "board_x", 5, 0);
    counter_set(w, "board_y", 1, 0);
    set("$s", "board_scan");
    // Column 5 of row 1 is cell 13 of 16, so three characters remain.
    EXPECT_EQ(text("$s"), "FGH");
    // Beyond the board (or before it) the text stays as it was.
    for (int y : {2, -1}) {
        counter_set(w, "board_y", y, 0);
        set("$s", "board_scan");
        EXPECT_EQ(text("$s"), "FGH");
    }
}

TEST_F(strings_test, FileSourcesReadAndWrite) {
    char path[] = "/tmp/vtl_strings_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    FILE *f = fdopen(fd, "wb");
    std::fputs("hello*more", f);
    std::fclose(f);

    set("$a", "fread"); // no file open: a plain text
    EXPECT_EQ(text("$a"), "fread");
    w.read_file = std::fopen(path, "rb");
    set("$a", "fread");
    EXPECT_EQ(text("$a"), "hello");
    // The asterisk is consumed but not stored: five letters and the asterisk put the position at
    // 6.
    EXPECT_EQ(std::ftell(w.read_file), 6);
    set("$b", "FREAD3");
    EXPECT_EQ(text("$b"), "mor");
    set("$b+1", "fread9");
    // The length the offset write gives stays; bytes the file lacked are
    // what the text held or spaces.
    EXPECT_EQ(text("$b"), "mer       ");
    std::rewind(w.read_file);
    set("$c", "fread-5");
    EXPECT_EQ(text("$c"), "");
    std::fclose(w.read_file);
    w.read_file = nullptr;

    w.write_file = std::fopen(path, "wb");
    set("$w", "abcdef");
    set("$w", "fwrite");
    set("$w+2", "fwrite3");
    set("$w+9", "fwrite");
    set("$none", "fwrite");
    set("$w", "fwrit"); // too short for the special
    std::fclose(w.write_file);
    w.write_file = nullptr;
    f = std::fopen(path, "rb");
    char got[64] = {};
    size_t n = std::fread(got, 1, sizeof got - 1, f);
    std::fclose(f);
    std::remove(path);
    // "fwrite" adds an asterisk after the text and "fwrite3" does not: "abcdef*", then "cde", then
    // "f*" because offset 9 falls back to the last character. The missing string adds nothing.
    EXPECT_EQ(std::string(got, n), "abcdef*cdef*");
    EXPECT_EQ(text("$w"), "fwrit");
    EXPECT_EQ(string_find(w, "$none", nullptr), nullptr);
}

// Global because the reporter is a plain function and can't carry state; set to 0 before use.
int reports_seen = 0;
int count_report(const char *, int, int, int) {
    reports_seen++;
    return vtl::choice_ok;
}

TEST_F(strings_test, CountersAndStringsStopGrowingAtTheirCapWithOneReport) {
    set("$a", "hello");
    counter_set(w, "c", 1, 0);
    uint64_t held = w.variable_bytes;
    // The cost is counted from the name's length and the text's length: "$a" with "hello", and "c"
    // with no text.
    EXPECT_EQ(held, variable_cost(2, 5) + variable_cost(1, 0));
    world_count_variable_bytes(w);
    EXPECT_EQ(w.variable_bytes, held) << "the running count and the recount agree";

    reports_seen = 0;
    set_error_reporter(count_report);
    // Setting the count directly brings the cap near without allocating that much.
    w.variable_bytes = variable_bytes_cap - 100; // room for a counter, not for a long text
    counter_set(w, "room", 3, 0);
    EXPECT_EQ(counter_get(w, "room", 0), 3);
    EXPECT_EQ(reports_seen, 0);

    set("$a+1000", "x");                // would grow $a
    set("$b", std::string(200, 'b'));   // a new string
    // Five bytes are left, too few even for a new counter with a short name.
    w.variable_bytes = variable_bytes_cap - 5;
    string_append(w, "$a", reinterpret_cast<const uint8_t *>("0123456789"), 10);
    counter_set(w, "new", 5, 0);
    counter_inc(w, "other", 1, 0);
    string_set_number(w, "$c.3", 65, 0);
    set_error_reporter(nullptr);
    EXPECT_EQ(text("$a"), "hello");
    EXPECT_EQ(string_find(w, "$b", nullptr), nullptr) << "a refused write leaves no string";
    EXPECT_EQ(string_find(w, "$c", nullptr), nullptr);
    EXPECT_EQ(counter_find(w, "new", nullptr), nullptr);
    EXPECT_EQ(counter_find(w, "other", nullptr), nullptr);
    // Six writes were refused, yet only the first was reported.
    EXPECT_EQ(reports_seen, 1);

    // What needs no more room still works.
    set("$a", "hi");
    counter_set(w, "c", 9, 0);
    EXPECT_EQ(text("$a"), "hi");
    EXPECT_EQ(counter_get(w, "c", 0), 9);

    world_clear_state(w);
    EXPECT_EQ(w.variable_bytes, 0u);
    set("$a", std::string(1000, 'x'));
    EXPECT_EQ(text("$a").size(), 1000u) << "a cleared world starts the count again";
}

} // namespace
