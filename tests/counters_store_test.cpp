// The counter list: creation by the operations that may create, wrapping
// arithmetic, names that differ only in case, and order under many odd names.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <strings.h>

#include "counters/counters.h"
#include "world/world.h"

using namespace vtl;

namespace {

// Drives the counter list through its public operations and checks both the values read back and
// the list's own fields: count, capacity, order and spelling. The list is kept sorted without
// regard to ASCII letter case, which makes lookup and duplicate detection depend on the same
// comparison. Each test gets a new world, and tables that need a missing counter clear the state
// between rows. A name starting with a dollar sign goes to the string list instead, provided the
// world's version has strings.
struct store_test : ::testing::Test {
    world w;
    void SetUp() override {
        world_init(w);
        w.version = 0x252;
    }
    void TearDown() override { world_shutdown(w); }
    bool exists(const char *name) { return counter_find(w, name, nullptr) != nullptr; }
    // Strictly increasing neighbours rule out duplicates as well as disorder, since names
    // differing only in case compare equal. A failed ASSERT leaves this helper only; the calling
    // test carries on.
    void expect_sorted() {
        ASSERT_EQ(static_cast<size_t>(w.counter_count), w.counter_list.size());
        ASSERT_LE(w.counter_count, w.counter_capacity);
        for (int i = 1; i < w.counter_count; i++)
            ASSERT_LT(strcasecmp(w.counter_list[i - 1]->name, w.counter_list[i]->name), 0) << i;
    }
};

enum class op { get, set, inc, dec, mul, div, mod };

// Lets a table row choose the operation. For get, the operand is ignored and the result dropped,
// as only its effect on the list matters.
void apply(world &w, op o, const char *name, int32_t v) {
    switch (o) {
    case op::get: counter_get(w, name, 0); break;
    case op::set: counter_set(w, name, v, 0); break;
    case op::inc: counter_inc(w, name, v, 0); break;
    case op::dec: counter_dec(w, name, v, 0); break;
    case op::mul: counter_mul(w, name, v, 0); break;
    case op::div: counter_div(w, name, v, 0); break;
    case op::mod: counter_mod(w, name, v, 0); break;
    }
}

TEST_F(store_test, OnlySetIncreaseAndDecreaseCreateACounter) {
    struct row {
        op o;
        int32_t operand;
        bool created;
        int32_t value;
    } rows[] = {
        {op::get, 0, false, 0}, {op::set, 7, true, 7},  {op::inc, 5, true, 5},   {op::dec, 5, true, -5},
        {op::mul, 3, false, 0}, {op::div, 3, false, 0}, {op::mod, 3, false, 0},  {op::div, 0, false, 0},
        {op::mod, 0, false, 0}, {op::dec, INT32_MIN, true, INT32_MIN},
    };
    for (const row &r : rows) {
        // Without this, "fresh" would survive from an earlier row and hide whether the operation
        // creates it.
        world_clear_state(w);
        apply(w, r.o, "fresh", r.operand);
        EXPECT_EQ(exists("fresh"), r.created) << static_cast<int>(r.o) << " " << r.operand;
        EXPECT_EQ(counter_get(w, "fresh", 0), r.value) << static_cast<int>(r.o) << " " << r.operand;
        // Counted after the read above, so this also shows that reading a missing counter yields 0
        // without adding it.
        EXPECT_EQ(w.counter_count, r.created ? 1 : 0);
    }
}

TEST_F(store_test, ArithmeticWrapsAt32BitsAndNeverTrapsOnDivision) {
    // Results are taken modulo 2^32: -3 * 1000000000 plus 4294967296 is 1294967296, or 0x4d2fa200.
    // Division truncates towards zero, so -7 / 2 is -3 with remainder -1. A zero divisor leaves
    // the value alone, and INT32_MIN / -1, which overflows in plain C++, wraps to itself.
    struct row {
        int32_t start;
        op o;
        int32_t operand;
        int32_t result;
    } rows[] = {
        {INT32_MAX, op::inc, 1, INT32_MIN},
        {INT32_MIN, op::dec, 1, INT32_MAX},
        {0, op::dec, INT32_MIN, INT32_MIN},
        {65536, op::mul, 65536, 0},
        {INT32_MIN, op::mul, -1, INT32_MIN},
        {-3, op::mul, 1000000000, static_cast<int32_t>(0x4d2fa200)},
        {INT32_MIN, op::div, -1, INT32_MIN},
        {INT32_MIN, op::mod, -1, 0},
        {INT32_MIN, op::div, 1, INT32_MIN},
        {-7, op::div, 2, -3},
        {-7, op::mod, 2, -1},
        {7, op::mod, -2, 1},
        {7, op::div, -2, -3},
        {42, op::div, 0, 42},
        {42, op::mod, 0, 42},
        {INT32_MIN, op::div, 0, INT32_MIN},
    };
    for (const row &r : rows) {
        counter_set(w, "n", r.start, 0);
        apply(w, r.o, "n", r.operand);
        EXPECT_EQ(counter_get(w, "n", 0), r.result) << r.start << " op " << static_cast<int>(r.o) << " " << r.operand;
    }
}

TEST_F(store_test, LetterCaseMakesOneCounterThatKeepsItsFirstSpelling) {
    // ("score" itself is the game's score, a built-in name.)
    counter_inc(w, "Gold", 1, 0);
    counter_inc(w, "GOLD", 2, 0);
    // The read finishes before the set begins: 1 + 2 = 3, then 3 * 10 = 30, all in the one
    // counter.
    counter_set(w, "gold", counter_get(w, "gOlD", 0) * 10, 0);
    ASSERT_EQ(w.counter_count, 1);
    EXPECT_STREQ(w.counter_list[0]->name, "Gold");
    EXPECT_EQ(counter_get(w, "GOLD", 0), 30);
    // Only ASCII letters fold: these stay apart.
    counter_set(w, "caf\xc9", 1, 0);
    // Bytes c9 and e9 differ only in bit 0x20, just like "A" and "a", and so do "_" and 7f below.
    // Folding by masking that bit would wrongly merge each pair.
    counter_set(w, "caf\xe9", 2, 0);
    counter_set(w, "a_b", 3, 0);
    // The literal is split because a hexadecimal escape takes in every hex digit after it, and "b"
    // is one.
    counter_set(w, "a\x7f" "b", 4, 0);
    EXPECT_EQ(w.counter_count, 5);
    EXPECT_EQ(counter_get(w, "CAF\xc9", 0), 1);
    EXPECT_EQ(counter_get(w, "a\x7f" "b", 0), 4);
}

TEST_F(store_test, FindGivesWhereAMissingNameBelongs) {
    int position = -1;
    EXPECT_EQ(counter_find(w, "x", &position), nullptr);
    EXPECT_EQ(position, 0);
    for (const char *n : {"b", "d", "f"}) counter_set(w, n, 1, 0);
    struct row {
        const char *name;
        // The index at which inserting would keep the order; -1 marks a name that must be found.
        // "E" belongs between "d" and "f", so it gives 2.
        int position;
    } rows[] = {{"a", 0}, {"c", 1}, {"E", 2}, {"g", 3}, {"", 0}, {"bb", 1}, {"B", -1}};
    for (const row &r : rows) {
        // Reset so that a position left by an earlier row cannot satisfy this one.
        position = -1;
        counter *c = counter_find(w, r.name, &position);
        if (r.position < 0) {
            ASSERT_NE(c, nullptr);
            EXPECT_STREQ(c->name, "b");
        } else {
            EXPECT_EQ(c, nullptr) << r.name;
            EXPECT_EQ(position, r.position) << r.name;
        }
    }
}

TEST_F(store_test, ManyOddNamesStayOrderedAndFindable) {
    // Reference: a map under the same case folding.
    struct fold_less {
        bool operator()(const std::string &a, const std::string &b) const {
            return strcasecmp(a.c_str(), b.c_str()) < 0;
        }
    };
    std::map<std::string, int32_t, fold_less> expect;
    // A fixed seed gives the same names and values on each run.
    std::mt19937 rng(7);
    const std::string long_name(100000, 'q');
    auto name_for = [&](int i) {
        switch (i % 5) {
        case 0: return std::string();
        // These names share 100000 characters and differ only in the final digits, so a comparison
        // that stops early would merge them.
        case 1: return long_name + std::to_string(i % 37);
        case 2: {
            std::string s;
            // Makes one to six bytes from 1 to 255; zero is left out because it would end the name
            // early when passed as a C string.
            for (int k = rng() % 6; k >= 0; k--) s += static_cast<char>(1 + rng() % 255);
            if (s[0] == '$') s[0] = '%'; // "$" names are strings
            return s;
        }
        // Alternating upper and lower case makes later names hit existing counters under another
        // spelling.
        case 3: return std::string(i % 2 ? "ITEM" : "item") + std::to_string(rng() % 500);
        default: return std::string("spr1_x.#+") + std::to_string(i % 11);
        }
    };
    for (int i = 0; i < 6000; i++) {
        std::string name = name_for(i);
        int32_t v = static_cast<int32_t>(rng());
        if (i % 3 == 0) {
            counter_inc(w, name.c_str(), v, 0);
            // The map creates a missing entry as 0, matching an increase on a missing counter. The
            // sum is unsigned because signed overflow is undefined.
            expect[name] = static_cast<int32_t>(static_cast<uint32_t>(expect[name]) + static_cast<uint32_t>(v));
        } else {
            counter_set(w, name.c_str(), v, 0);
            expect[name] = v;
        }
    }
    expect_sorted();
    EXPECT_EQ(w.counter_count, static_cast<int32_t>(expect.size()));
    for (const auto &[name, value] : expect) EXPECT_EQ(counter_get(w, name.c_str(), 0), value);
}

TEST_F(store_test, CapacityGrowsFrom32ByDoubling) {
    counter_set(w, "a", 1, 0);
    EXPECT_EQ(w.counter_capacity, 32);
    // With "a" this makes 33 counters, one more than the first block of 32 holds, which forces the
    // doubling to 64.
    for (int i = 0; i < 32; i++) counter_set(w, ("c" + std::to_string(i)).c_str(), i, 0);
    EXPECT_EQ(w.counter_count, 33);
    EXPECT_EQ(w.counter_capacity, 64);
    world_clear_state(w);
    EXPECT_EQ(w.counter_count, 0);
    EXPECT_EQ(w.counter_capacity, 0);
    counter_set(w, "again", 1, 0);
    EXPECT_EQ(w.counter_capacity, 32);
}

TEST_F(store_test, OnlyADollarSignMakesAStringName) {
    // Byte 4 folds to "$" in the table's pattern compare; it is no string.
    counter_set(w, "\x04name", 5, 0);
    // The byte alone, with nothing after it, is a second counter name beside the one above.
    counter_set(w, "\x04", 6, 0);
    EXPECT_EQ(w.counter_count, 2);
    EXPECT_EQ(w.string_count, 0);
    EXPECT_EQ(counter_get(w, "\x04name", 0), 5);
}

TEST_F(store_test, DollarNamesAreStringsOnlyFromTheVersionThatHasThem) {
    w.version = 0x23D;
    counter_set(w, "$old", 77, 0);
    EXPECT_EQ(counter_get(w, "$old", 0), 77);
    EXPECT_EQ(w.counter_count, 1);
    EXPECT_EQ(w.string_count, 0);
    w.version = 0x23E;
    counter_set(w, "$new", 12, 0);
    // The string's text "12" is read as a number, 30 is added, and the sum is written back as the
    // text "42".
    counter_inc(w, "$new", 30, 0);
    EXPECT_EQ(counter_get(w, "$new", 0), 42);
    // Still 1: that is "$old", which stays a counter after the version changes.
    EXPECT_EQ(w.counter_count, 1);
    ASSERT_EQ(w.string_count, 1);
    // Built from pointer and length, so the check does not depend on a terminating zero.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(w.string_list[0]->value), w.string_list[0]->length), "42");
    counter_div(w, "$new", 0, 0); // no effect, and no string change either
    counter_mul(w, "$new", -2, 0);
    EXPECT_EQ(counter_get(w, "$new", 0), -84);
}

} // namespace
