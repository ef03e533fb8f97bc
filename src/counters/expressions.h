// Parenthesised arithmetic in robot arguments and texts, and the
// interpolation of &name& references that expressions and robot texts share.
// Evaluation is strictly left to right, without precedence, in 32-bit two's
// complement.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vtl {

struct world;

// The first world version whose robots may use expressions.
constexpr int32_t expression_version = 0x244;

enum operator_code : int {
    op_add, op_subtract, op_multiply, op_divide, op_modulo, op_power, op_and, op_or,
    op_xor, op_shift_left, op_shift_right, op_equal, op_less, op_greater,
    op_greater_equal, op_less_equal, op_not_equal,
};

enum token_kind : int { token_error = -1, token_operand = 0, token_operator = 1, token_prefixed = 2 };

// cursor points just after "("; on success it is left just after the
// matching ")", error is 0 and the world's last value is updated. On failure
// error is 1 (no operand first), 2 (no operator where one belongs, or no
// closing parenthesis) or 3 (an operator without an operand), the value is
// -99, -100 or -102, and cursor is where reading stopped.
int32_t eval_expression(world &w, const char *&cursor, int &error, int robot_id);
int32_t read_token(world &w, const char *&cursor, int &kind, int robot_id);
int32_t combine(int32_t left, int op, int32_t right);
void skip_spaces(const char *&cursor);

// Copies text into out (interp_size = 512 bytes, at most 511 characters and
// a zero; what would go beyond is dropped), replacing &name& references by
// the values they name and, in worlds of expression_version or later,
// parenthesised expressions by their decimal value. "&&" gives one "&".
char *interpolate(world &w, const char *text, int id, char *out);
// The same, with the number of bytes written into *length: a string's value
// may hold zero bytes, which a file name must not hide.
char *interpolate(world &w, const char *text, int id, char *out, size_t *length);

} // namespace vtl
