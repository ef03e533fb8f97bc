// Expressions: strict left-to-right evaluation, the 32-bit operators, the
// error codes, counters inside, and where interpolation places values.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "counters/counters.h"
#include "counters/expressions.h"
#include "counters/strings.h"
#include "world/world.h"

namespace {

// Runs the expression evaluator and the text interpolator on literal input and compares values,
// error codes, unread text and output strings. Expression tables build a fresh world for each row,
// so no counter or remembered last value leaks between rows; the other tests keep one world,
// because later lines depend on what earlier ones stored. The version is set straight after
// world_init, since it decides whether parentheses in text are evaluated at all. The destructor
// pairs world_shutdown with that init.
struct expression_world {
    vtl::world w;
    expression_world() {
        vtl::world_init(w);
        w.version = 0x252;
    }
    ~expression_world() { vtl::world_shutdown(w); }
    // The text after "(": value, error and how much was left unread.
    int32_t eval(const std::string &text, int &error, std::string *rest = nullptr) {
        // The cursor points into text's own buffer, so the remainder is copied into rest before
        // this call returns.
        const char *cursor = text.c_str();
        int32_t v = vtl::eval_expression(w, cursor, error, 0);
        if (rest) *rest = cursor;
        return v;
    }
    std::string interp(const char *text) {
        char out[512];
        return vtl::interpolate(w, text, 0, out);
    }
};

struct value_case {
    const char *text; // after the opening parenthesis
    int32_t value;
};

TEST(Expressions, ValuesLeftToRight) {
    // Operators have no precedence: "1 + 2 * 3)" is (1 + 2) * 3 = 9. Remainder takes the sign of
    // the divisor, so 7 % -3 is -2, yet division truncates, so 7 / -2 is -3. Right shift fills
    // with zeros: -1 >> 28 is 15.
    const value_case cases[] = {
        {"1 + 2 * 3)", 9},        {"2 ^ 10)", 1024},       {"-2 ^ 3)", -8},
        {"7 % -3)", -2},          {"-7 % 3)", 2},          {"5 / 0)", 0},
        {"5 % 0)", 0},            {"1 << 40)", 0},         {"-1 >> 28)", 15},
        {"010)", 8},              {"0x10)", 16},           {"3 = 3)", 1},
        {"3 != 4)", 1},           {"2 <= 1)", 0},          {"5 -3)", 2},
        {"5-3)", 2},              {"7 / -2)", -3},         {"6 a 3)", 2},
        {"6 o 3)", 7},            {"6 x 3)", 5},           {"~0)", -1},
        {"(1 + 1) * (2 + 2))", 8}, {"2147483647 + 1)", INT_MIN},
        {"-2147483647 - 1 / -1)", INT_MIN}, {"-2147483647 - 1 % -1)", 0},
        {"-1 ^ -3)", -1},         {"2 ^ -1)", 0},          {"3 ^ 2000000001)", 1897082883},
        {"1 < 2 + 5)", 6},        {"  4  )", 4},           {"99999999999)", INT_MAX},
    };
    for (const auto &c : cases) {
        expression_world e;
        // Starting from -1 proves that success writes 0 rather than leaving the variable alone.
        int error = -1;
        EXPECT_EQ(e.eval(c.text, error), c.value) << c.text;
        EXPECT_EQ(error, 0) << c.text;
    }
}

TEST(Expressions, ErrorsSayWhereReadingStopped) {
    // Each error has its own value: 1 gives -99, 2 gives -100, 3 gives -102. In "(1 +) + 1)" the
    // inner group fails, and the outer level reports 1, as for a missing first operand, not the 3
    // that "1 +)" gives alone.
    const struct {
        const char *text;
        int error;
        int32_t value;
    } cases[] = {
        {"4 5)", 2, -100}, {"+ 1)", 1, -99}, {"1 +)", 3, -102}, {"1 + 2", 2, -100},
        {")", 1, -99},     {"1 + -)", 3, -102}, {"&x", 1, -99}, {"(1 +) + 1)", 1, -99},
    };
    for (const auto &c : cases) {
        expression_world e;
        int error = 0;
        EXPECT_EQ(e.eval(c.text, error), c.value) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(Expressions, LastValueAndCounters) {
    expression_world e;
    int error = 0;
    std::string rest;
    EXPECT_EQ(e.eval("6 * 7) tail", error, &rest), 42);
    EXPECT_EQ(rest, " tail"); // the cursor is left just after the ")"
    // These lines must stay in order: 42 + 1 leaves 43 as the last value, which the next line
    // raises to 44.
    EXPECT_EQ(e.eval("# + 1)", error), 43);
    EXPECT_EQ(e.eval("~ + 1)", error), 44); // "~" and a blank read the last value too
    vtl::counter_set(e.w, "x", 5, 0);
    EXPECT_EQ(e.eval("&x& * 2)", error), 10);
    EXPECT_EQ(e.eval("'x' - 1)", error), 4);
    EXPECT_EQ(e.eval("-&x&)", error), -5);
    vtl::counter_set(e.w, "x5", 7, 0);
    // A counter name built from an expression and a reference inside it.
    // A name built by an expression copied whole, then x XOR the empty name.
    EXPECT_EQ(e.eval("'x(2 + 3)' + &x& x &&)", error), 12);
}

} // namespace

namespace {

TEST(Interpolation, ReferencesExpressionsAndLimits) {
    expression_world e;
    vtl::counter_set(e.w, "health", 300, 0);
    vtl::counter_set(e.w, "neg", -1, 0);
    const char name_text[] = "Ann";
    // The length 3 leaves out the array's terminating zero.
    vtl::string_set(e.w, "$name", reinterpret_cast<const uint8_t *>(name_text), 3, 0);
    vtl::board b{};
    std::snprintf(b.input_text, sizeof b.input_text, "go north");
    e.w.active_board = &b;
    // "#" keeps the first two hexadecimal digits, not the low byte: 300 is 12c, so it shows "12".
    const struct {
        const char *text, *out;
    } cases[] = {
        {"a && b", "a & b"},
        {"&#health&", "12"},
        {"&+health&", "12c"},
        {"&health&", "300"},
        {"&#neg&", "ff"},
        {"&+neg&", "ffffffff"},
        {"hi &$name&!", "hi Ann!"},
        {"&input&", "go north"},
        {"&INPUT&", "go north"},
        {"(2 + 3) cats", "5 cats"},
        {"(oops", "(oops"},
        {"&health", "300"},         // a reference that runs to the end
        {"&heal(0 + 0)th&", "0"},   // the value is placed into the name: "heal0th"
        {"&missing&", "0"},
        {"(1 + (2 * 3)) and (4)", "7 and 4"},
    };
    for (const auto &c : cases) EXPECT_EQ(e.interp(c.text), c.out) << c.text;
    // The board is a local destroyed before e, so the pointer is cleared before world_shutdown
    // runs.
    e.w.active_board = nullptr;
}

TEST(Interpolation, OldWorldsHaveNoExpressions) {
    expression_world e;
    // In this older version "(5)" is plain text, and inside a reference it is literally part of
    // the counter's name.
    e.w.version = 0x243;
    vtl::counter_set(e.w, "(5)", 11, 0);
    EXPECT_EQ(e.interp("(5) &(5)&"), "(5) 11");
}

TEST(Interpolation, OutputStopsAt511Characters) {
    expression_world e;
    std::string big(300, 'a');
    vtl::string_set(e.w, "$big", reinterpret_cast<const uint8_t *>(big.data()), 300, 0);
    // Three copies make 900 characters; the cut falls 211 characters into the second.
    std::string out = e.interp("&$big&&$big&&$big&");
    EXPECT_EQ(out.size(), 511u);
    EXPECT_EQ(out, std::string(511, 'a'));
}

} // namespace
