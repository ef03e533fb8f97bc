// The expression evaluator: tokens, the left-to-right combining loop and
// the 32-bit operators.
#include "counters/expressions.h"

#include <cctype>
#include <climits>
#include <cstring>

#include "counters/counters.h"
#include "world/world.h"

namespace vtl {

namespace {

// Characters of a counter operand beyond this are read but dropped, so the cursor still reaches
// the closing character.
constexpr int name_limit = 256;

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// strtol with base 0 as a 32-bit program sees it: saturating at the 32-bit
// limits. The cursor is at a digit, so no sign or blanks come first.
int32_t read_number(const char *&cursor) {
    const char *p = cursor;
    int base = 10;
    // The prefix counts only with a hex digit after it. Otherwise the 0 is read alone and the x is
    // left for read_token, which takes it as the xor operator.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && std::isxdigit(static_cast<unsigned char>(p[2]))) {
        base = 16;
        p += 2;
    } else if (p[0] == '0') {
        base = 8;
    }
    uint64_t v = 0;
    for (;; p++) {
        int digit;
        char c = *p;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else break;
        // A digit too large for the base ends the number: 12a reads 12 and leaves the a as the
        // "and" operator, while 089 reads 0 and stops at the 8.
        if (digit >= base) break;
        // Growth stops once the limit is passed, so the 64-bit value cannot overflow, yet the
        // remaining digits are still consumed. 2147483648 gives 2147483647.
        if (v <= INT32_MAX) v = v * base + digit;
    }
    cursor = p;
    return v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
}

// A counter operand: the characters up to the next closing character, a
// parenthesised part copied whole.
int32_t read_counter_operand(world &w, const char *&cursor, int &kind, int robot_id) {
    // The operand closes with the character that opened it, & or a single quote.
    char close = *cursor++;
    char name[name_limit + 1];
    int n = 0;
    int depth = 0;
    for (;;) {
        char c = *cursor;
        if (c == 0) {
            kind = token_error;
            return -1;
        }
        // Inside parentheses the closing character is part of the name, so &a(&b&)& is one operand
        // whose inner reference is left to interpolate.
        if (c == close && depth == 0) break;
        if (c == '(') depth++;
        if (c == ')' && depth > 0) depth--;
        if (n < name_limit) name[n++] = c;
        cursor++;
    }
    cursor++;
    name[n] = 0;
    // Must be the full size interpolate may fill, since replaced references can make the name
    // longer than it was written.
    char interpolated[512];
    interpolate(w, name, robot_id, interpolated);
    kind = token_operand;
    return counter_get(w, interpolated, robot_id);
}

// "-" and "~" before an operand.
int32_t read_prefixed(world &w, const char *&cursor, int &kind, int robot_id, bool negate) {
    // Reading a whole token lets prefixes stack: --5 negates -5 and gives 5. A prefix before an
    // operator is an error.
    int inner = 0;
    int32_t v = read_token(w, cursor, inner, robot_id);
    if (inner != token_operand && inner != token_prefixed) {
        kind = token_error;
        return -1;
    }
    kind = token_prefixed;
    // Negating as unsigned makes the lowest 32-bit value wrap to itself instead of overflowing.
    return negate ? static_cast<int32_t>(0u - static_cast<uint32_t>(v)) : ~v;
}

// Zero to any power is 0, even to the power 0. Negative powers give 0 except for 1 and -1. For 3
// to the 5th, the bits 101 multiply in 3 and 81, giving 243.
int32_t power(int32_t l, int32_t r) {
    if (l == 0) return 0;
    if (l == 1) return 1;
    uint32_t e = static_cast<uint32_t>(r);
    if (r < 0) {
        if (l != -1) return 0;
        e = 0u - e; // -1 to the opposite power
    }
    // Square and multiply gives the same wrapped product as e multiplications.
    uint32_t result = 1, base = static_cast<uint32_t>(l);
    for (; e; e >>= 1) {
        if (e & 1) result *= base;
        base *= base;
    }
    return static_cast<int32_t>(result);
}

} // namespace

// The closing zero is no space, so this cannot run past the end of the text.
void skip_spaces(const char *&cursor) {
    while (is_space(*cursor)) cursor++;
}

// The result is a value or an operator code, and only kind tells which. Blanks are not skipped
// here, so callers do it first; operator cases rely on kind being preset.
int32_t read_token(world &w, const char *&cursor, int &kind, int robot_id) {
    char c = *cursor;
    kind = token_operator;
    if (c >= '0' && c <= '9') {
        kind = token_operand;
        return read_number(cursor);
    }
    switch (c) {
    case '#':
        cursor++;
        kind = token_operand;
        return w.expression_last;
    case '(': {
        cursor++;
        int error = 0;
        // The nested call moves the same cursor past its closing parenthesis and updates the last
        // value, so (2+3)+# inside an expression gives 10.
        int32_t v = eval_expression(w, cursor, error, robot_id);
        kind = error ? token_error : token_operand;
        return error ? -1 : v;
    }
    case '&':
    case '\'':
        return read_counter_operand(w, cursor, kind, robot_id);
    case '-':
        // Only a minus followed by a blank is subtraction. Any other is a prefix, which
        // eval_expression adds: 7-3 becomes 7 plus -3.
        if (is_space(cursor[1])) {
            cursor++;
            return op_subtract;
        }
        cursor++;
        return read_prefixed(w, cursor, kind, robot_id, true);
    case '!':
        // Tested before the prefix meaning, or != would be read as a complement of "=".
        if (cursor[1] == '=') {
            cursor += 2;
            return op_not_equal;
        }
        [[fallthrough]];
    case '~':
        // Followed by a blank, the sign stands for the last value, as # does, and the blank is
        // consumed with it.
        if (is_space(cursor[1])) {
            cursor += 2;
            kind = token_operand;
            return w.expression_last;
        }
        cursor++;
        return read_prefixed(w, cursor, kind, robot_id, false);
    case '+': cursor++; return op_add;
    case '*': cursor++; return op_multiply;
    case '/': cursor++; return op_divide;
    case '%': cursor++; return op_modulo;
    case '^': cursor++; return op_power;
    case 'a': cursor++; return op_and;
    case 'o': cursor++; return op_or;
    case 'x': cursor++; return op_xor;
    case '=': cursor++; return op_equal;
    case '<':
        // The two-character forms come first; otherwise <= would be taken as "less" followed by a
        // stray "=".
        if (cursor[1] == '<') { cursor += 2; return op_shift_left; }
        if (cursor[1] == '=') { cursor += 2; return op_less_equal; }
        cursor++;
        return op_less;
    case '>':
        if (cursor[1] == '>') { cursor += 2; return op_shift_right; }
        if (cursor[1] == '=') { cursor += 2; return op_greater_equal; }
        cursor++;
        return op_greater;
    // The closing zero ends up here too, which is how an expression without its closing
    // parenthesis fails. The cursor stays on the unread character.
    default:
        kind = token_error;
        return -1;
    }
}

// Adding, subtracting and multiplying go through unsigned values because signed overflow is
// undefined in C++.
int32_t combine(int32_t l, int op, int32_t r) {
    uint32_t ul = static_cast<uint32_t>(l), ur = static_cast<uint32_t>(r);
    switch (op) {
    case op_add: return static_cast<int32_t>(ul + ur);
    case op_subtract: return static_cast<int32_t>(ul - ur);
    case op_multiply: return static_cast<int32_t>(ul * ur);
    case op_divide:
        if (r == 0) return 0;
        if (l == INT32_MIN && r == -1) return INT32_MIN; // wraps, as the hardware would
        return l / r;
    case op_modulo: {
        // Any remainder by -1 is 0, and computing it for the lowest value would overflow.
        if (r == 0 || r == -1) return 0;
        int32_t m = l % r;
        // Gives the remainder the divisor's sign: -7 by 3 goes from -1 to 2, and 7 by -3 from 1 to
        // -2.
        if (m != 0 && ((m < 0) != (r < 0))) m += r;
        return m;
    }
    case op_power: return power(l, r);
    case op_and: return l & r;
    case op_or: return l | r;
    case op_xor: return l ^ r;
    case op_shift_left: {
        // Only the low byte of the count matters: 256 shifts by 0, and -1 counts as 255 and gives
        // 0. Shifting by 32 or more is undefined in C++, hence the test.
        uint32_t n = ur & 255;
        return n >= 32 ? 0 : static_cast<int32_t>(ul << n);
    }
    case op_shift_right: {
        uint32_t n = ur & 255;
        // Zeros come in from the left even for negative values: -1 shifted right by 28 gives 15.
        return n >= 32 ? 0 : static_cast<int32_t>(ul >> n);
    }
    case op_equal: return l == r;
    case op_less: return l < r;
    case op_greater: return l > r;
    case op_greater_equal: return l >= r;
    case op_less_equal: return l <= r;
    case op_not_equal: return l != r;
    default: return 0;
    }
}

// Each operator is applied as soon as its operand is read, so 2+3*4 gives 20.
int32_t eval_expression(world &w, const char *&cursor, int &error, int robot_id) {
    error = 0;
    skip_spaces(cursor);
    int kind = 0;
    int32_t value = read_token(w, cursor, kind, robot_id);
    if (kind != token_operand && kind != token_prefixed) {
        error = 1;
        return -99;
    }
    for (;;) {
        skip_spaces(cursor);
        if (*cursor == ')') {
            cursor++;
            // Written only on success; a failure at this level leaves the last value as the
            // operands read so far left it.
            w.expression_last = value;
            return value;
        }
        int32_t token = read_token(w, cursor, kind, robot_id);
        // A signed or complemented value where an operator belongs is added: 5 ~0 gives 5 plus -1,
        // which is 4.
        if (kind == token_prefixed) {
            value = combine(value, op_add, token);
            continue;
        }
        if (kind != token_operator) {
            error = 2;
            return -100;
        }
        skip_spaces(cursor);
        int32_t operand = read_token(w, cursor, kind, robot_id);
        // Prefixed operands are fine after an operator: 5 - -3 gives 8.
        if (kind != token_operand && kind != token_prefixed) {
            error = 3;
            return -102;
        }
        value = combine(value, token, operand);
    }
}

} // namespace vtl
