// The world's named counters: a list sorted by name with letter case
// ignored, the seven access operations robots and the engine use, and the
// hooks that guard the player's supplies.
#pragma once

#include <cstdint>

#include "world/world.h"

namespace vtl {

int32_t counter_get(world &w, const char *name, int robot_id); // 0 when absent
void counter_set(world &w, const char *name, int32_t value, int robot_id);
void counter_inc(world &w, const char *name, int32_t amount, int robot_id);
void counter_dec(world &w, const char *name, int32_t amount, int robot_id);
void counter_mul(world &w, const char *name, int32_t factor, int robot_id);
void counter_div(world &w, const char *name, int32_t divisor, int robot_id);
void counter_mod(world &w, const char *name, int32_t divisor, int robot_id);

// False when a built-in counter takes the name over in this world. Else
// true, with *found the list's counter of that name (null when absent):
// every operation above then works on it alone. The address stands until
// w.counter_epoch changes; the _at operations do exactly what the named
// ones do to it, the name going to the counter's hooks.
bool counter_plain(world &w, const char *name, counter **found);
void counter_set_at(world &w, counter &c, const char *name, int32_t value, int robot_id);
void counter_inc_at(world &w, counter &c, const char *name, int32_t amount, int robot_id);
void counter_dec_at(world &w, counter &c, const char *name, int32_t amount, int robot_id);
void counter_mul_at(world &w, counter &c, const char *name, int32_t factor, int robot_id);
void counter_div_at(world &w, counter &c, const char *name, int32_t divisor, int robot_id);
void counter_mod_at(world &w, counter &c, const char *name, int32_t divisor, int robot_id);

// The robot's local counter slot (0..31) a name reaches in this world when
// it names one of the local counters, else -1: reading or changing that
// slot is all the named operations do with such a name.
int counter_local_index(world &w, const char *name);
// What the named operations do to a value without hooks: set, or the
// wrapping sum, difference, product, quotient or remainder (a zero divisor
// leaves the value as it is).
enum class counter_arith : uint8_t { set, inc, dec, mul, div, mod };
void counter_arith_apply(int32_t &value, counter_arith op, int32_t operand);

// Binary search; when the name is absent, *position (if given) receives the
// index at which a counter of that name belongs.
counter *counter_find(world &w, const char *name, int *position);
// A new counter without hooks at position (as counter_find gave it); null,
// and nothing created, when the cap below leaves no room for it.
counter *counter_insert(world &w, const char *name, int32_t value, int position);

// Counters and strings together hold at most this many bytes, each costed
// by variable_cost (world.h). Real worlds stay far below it; past it a write
// that would create a counter or grow a string is ignored, as a write past a
// string's own size limit is, and the player is told once.
constexpr uint64_t variable_bytes_cap = uint64_t{256} << 20;
// Whether `more` bytes may be added under the cap; the first refusal since
// the counters were cleared shows the error.
bool variables_may_grow(world &w, uint64_t more);
// Shows, once in the same way, that memory ran out for what a robot asked.
void report_memory_failure(world &w);

// Attaches the hooks of the player's counters that exist. Hooks are not
// stored, so this runs after a game starts and after a save is restored.
void install_counter_hooks(world &w);

// Hurts the player; the damage dealt, 0 while invincible.
int32_t damage_player(world &w, int32_t damage);

// Who is told that the player was hurt (the robots' "PLAYERHURT"). The
// robots sit above the counters, so start-up installs the notice; without
// one nobody is told.
using player_hurt_notice = void (*)(world &w);
void set_player_hurt_notice(player_hurt_notice notice);

} // namespace vtl
