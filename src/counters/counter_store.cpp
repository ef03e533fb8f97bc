// The counter list and its access operations. Every operation lets a
// built-in name take over first; the rest work on the sorted list.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <strings.h>

#include "counters/builtin_counters.h"
#include "counters/counters.h"
#include "platform/report.h"

namespace vtl {

namespace {

// Sums, differences and products wrap as 32-bit two's complement.
int32_t wrap(uint32_t v) { return static_cast<int32_t>(v); }
// Signed overflow is undefined in C++, so the arithmetic is done unsigned: 2147483647 + 1 gives
// -2147483648.
int32_t add(int32_t a, int32_t b) { return wrap(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t sub(int32_t a, int32_t b) { return wrap(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
int32_t mul(int32_t a, int32_t b) { return wrap(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
// The one quotient that does not fit is that of the lowest value by -1.
int32_t quot(int32_t a, int32_t d) { return d == -1 ? wrap(0u - static_cast<uint32_t>(a)) : a / d; }
// Dividing the lowest value by -1 overflows even when only the remainder is wanted, and every
// remainder by -1 is 0 anyway. Otherwise the sign follows the dividend: -7 by 3 leaves -1.
int32_t rem(int32_t a, int32_t d) { return d == -1 ? 0 : a % d; }

constexpr int memory_error_code = 0xD05;

// The cache entry for this exact name, reset to it when it held another;
// null for names too long to keep.
counter_lookup *lookup_of(world &w, const char *name) {
    // Robots name counters by texts that stay where they are in their
    // programs, so the text's address spreads the entries; the entry holds
    // the name itself, so a text elsewhere with the same name only takes a
    // second entry.
    auto at = reinterpret_cast<uintptr_t>(name);
    counter_lookup &e = w.counter_lookups[((at >> 3) ^ (at >> 11)) % counter_lookup_total];
    // The comparison minds letter case, though the list does not; another spelling of a name only
    // costs a fresh search. Both texts must end at the same place, so a mere beginning of the kept
    // name does not match.
    size_t i = 0;
    while (i + 1 < sizeof(counter_lookup::name) && name[i] && e.name[i] == name[i]) i++;
    if (name[i] == 0 && e.name[i] == 0) return &e;
    size_t n = std::strlen(name);
    // The entry is left untouched here and still serves the name it held; callers take null to
    // mean that they must search without a cache.
    if (n + 1 > sizeof(counter_lookup::name)) return nullptr;
    std::memcpy(e.name, name, n + 1);
    // Everything learned about the former name must go, or the new name would reach its counter or
    // built-in.
    e.builtin = nullptr;
    e.builtin_known = 0;
    e.index = -1;
    e.found = nullptr;
    return &e;
}

// The counter an entry last found, if the list still holds it at that place.
counter *remembered(const world &w, const counter_lookup *l) {
    // Entries are not updated when the list changes, so the index may be out of date and is
    // checked against the present bounds.
    if (!l || l->index < 0 || l->index >= w.counter_count ||
        static_cast<size_t>(l->index) >= w.counter_list.size())
        return nullptr;
    // An insertion shifts later counters: one remembered at 5 moves to 6 when another enters at 2.
    // Place 5 then holds a different pointer, and the caller searches again. The remembered
    // pointer is only compared, not followed.
    counter *c = w.counter_list[static_cast<size_t>(l->index)];
    return c == l->found ? c : nullptr;
}

// The built-in entry that applies to the name in this world, if any.
const builtin_counter *builtin_for(world &w, counter_lookup *l, const char *name) {
    const builtin_counter *e;
    if (l && l->builtin_known) {
        e = static_cast<const builtin_counter *>(l->builtin);
    } else {
        e = find_builtin_counter(name);
        if (l) {
            // A null result is kept as well, with builtin_known set, so ordinary names also skip
            // the built-in search next time.
            l->builtin = e;
            l->builtin_known = 1;
        }
    }
    // The cached entry depends on the name alone, so the version is tested on each call. In a
    // world older than min_version the name is an ordinary counter.
    if (e && w.version >= e->min_version) return e;
    return nullptr;
}

// Inc, dec, mul, div and mod read and then write, so they need both functions; an entry with only
// one of them leaves these operations to the list.
bool has_get_set(const builtin_counter *e) { return e && e->get && e->set; }

// What the hook returns is what gets stored, so it can limit or refuse a change; without a hook
// the value passes as it is.
int32_t through_set_hook(world &w, counter &c, const char *name, int32_t v, int robot_id) {
    return c.set_hook ? c.set_hook(w, c, name, v, robot_id) : v;
}

} // namespace

// Needs the list sorted without regard to case. *position is written only when the name is absent;
// when a counter is found it keeps what the caller put there.
static counter *find_counter(world &w, counter_lookup *l, const char *name, int *position) {
    if (counter *c = remembered(w, l)) return c;
    int lo = 0, hi = w.counter_count - 1, mid = 0, last = 0;
    while (lo <= hi) {
        mid = lo + (hi - lo) / 2;
        last = strcasecmp(name, w.counter_list[static_cast<size_t>(mid)]->name);
        if (last > 0)
            lo = mid + 1;
        else if (last < 0)
            hi = mid - 1;
        else {
            // Only a hit is remembered, so an absent name is searched for again on each call.
            if (l) {
                l->index = mid;
                l->found = w.counter_list[static_cast<size_t>(mid)];
            }
            return w.counter_list[static_cast<size_t>(mid)];
        }
    }
    // The last comparison tells on which side of mid the name belongs. Looking for "coins" in
    // "apple", "gems" ends at mid 1 with "coins" before "gems", so the position is 1.
    if (position) *position = w.counter_count == 0 ? 0 : (last > 0 ? mid + 1 : mid);
    return nullptr;
}

// Looks at the list alone: built-in names are not considered here, unlike in the named operations.
counter *counter_find(world &w, const char *name, int *position) {
    return find_counter(w, lookup_of(w, name), name, position);
}

namespace {

// One box for the whole run of a world, however often robots try again.
void report_once(world &w, const char *message) {
    // The cap and the memory failure share this flag, so whichever is reported first silences the
    // other.
    if (w.memory_error_reported) return;
    w.memory_error_reported = 1;
    report_error(message, error_error, choice_ok, memory_error_code);
}

} // namespace

bool variables_may_grow(world &w, uint64_t more) {
    // Testing more against the cap first keeps the unsigned subtraction from wrapping to a huge
    // allowance.
    if (more <= variable_bytes_cap && w.variable_bytes <= variable_bytes_cap - more) return true;
    report_once(w, "Counters and strings have reached 256 MB: robots can make no more");
    return false;
}

void report_memory_failure(world &w) {
    report_once(w, "Not enough memory for what a robot asked: it was not done");
}

counter *counter_insert(world &w, const char *name, int32_t value, int position) {
    size_t n = std::strlen(name);
    // The cap is checked before anything is allocated or changed, so a refusal leaves the list as
    // it was.
    if (!variables_may_grow(w, variable_cost(n, 0))) return nullptr;
    if (w.counter_count == w.counter_capacity) {
        // The capacity starts at 32 and doubles when full: 32, 64, 128.
        w.counter_capacity = w.counter_count == 0 ? 32 : w.counter_count * 2;
        w.counter_list.reserve(static_cast<size_t>(w.counter_capacity));
    }
    if (position < 0) position = 0;
    if (position > w.counter_count) position = w.counter_count;
    char *copy = new char[n + 1];
    std::memcpy(copy, name, n + 1);
    // The counter owns its own copy of the name, and the list holds only pointers, so growing or
    // shifting the list does not move existing counters.
    counter *c = new counter{value, nullptr, nullptr, copy};
    // The position must come from a search of the list as it stands now; a wrong one would break
    // the order that the binary search relies on.
    w.counter_list.insert(w.counter_list.begin() + position, c);
    w.counter_count++;
    w.variable_bytes += variable_cost(n, 0);
    return c;
}

bool counter_plain(world &w, const char *name, counter **found) {
    counter_lookup *l = lookup_of(w, name);
    *found = nullptr;
    // An entry of this world is enough for false, even if it has only a getter or only a setter;
    // the caller must then use the named operations.
    if (builtin_for(w, l, name)) return false;
    *found = find_counter(w, l, name, nullptr);
    return true;
}

// The operations on a counter of the list; the named ones below end in
// them once no built-in took the name.

void counter_set_at(world &w, counter &c, const char *name, int32_t value, int robot_id) {
    c.value = through_set_hook(w, c, name, value, robot_id);
}

void counter_inc_at(world &w, counter &c, const char *name, int32_t amount, int robot_id) {
    c.value = through_set_hook(w, c, name, add(c.value, amount), robot_id);
}

void counter_dec_at(world &w, counter &c, const char *name, int32_t amount, int robot_id) {
    // The amount passes through dec_hook before the subtraction, and set_hook then sees the
    // difference. If dec_hook turns 10 into 5, a counter at 20 offers 15 to set_hook.
    if (c.dec_hook) amount = c.dec_hook(w, c, name, amount, robot_id);
    c.value = through_set_hook(w, c, name, sub(c.value, amount), robot_id);
}

void counter_mul_at(world &w, counter &c, const char *name, int32_t factor, int robot_id) {
    c.value = through_set_hook(w, c, name, mul(c.value, factor), robot_id);
}

void counter_div_at(world &w, counter &c, const char *name, int32_t divisor, int robot_id) {
    // A zero divisor leaves the counter alone and does not call its hook. Other quotients are cut
    // toward zero: -7 by 2 gives -3.
    if (divisor == 0) return;
    c.value = through_set_hook(w, c, name, quot(c.value, divisor), robot_id);
}

void counter_mod_at(world &, counter &c, const char *, int32_t divisor, int) {
    // The remainder is stored as it is: no hook sees it.
    if (divisor == 0) return;
    c.value = rem(c.value, divisor);
}

// Uses the same helpers as the list operations, so wrapping and division agree with them; no hook
// or built-in is involved.
void counter_arith_apply(int32_t &value, counter_arith op, int32_t operand) {
    switch (op) {
    case counter_arith::set: value = operand; break;
    case counter_arith::inc: value = add(value, operand); break;
    case counter_arith::dec: value = sub(value, operand); break;
    case counter_arith::mul: value = mul(value, operand); break;
    case counter_arith::div:
        if (operand != 0) value = quot(value, operand);
        break;
    case counter_arith::mod:
        if (operand != 0) value = rem(value, operand);
        break;
    }
}

int32_t counter_get(world &w, const char *name, int robot_id) {
    counter_lookup *l = lookup_of(w, name);
    const builtin_counter *e = builtin_for(w, l, name);
    // A built-in without a getter falls through to the list, where a counter of the same name may
    // exist.
    if (e && e->get) return e->get(w, *e, name, robot_id);
    counter *c = find_counter(w, l, name, nullptr);
    return c ? c->value : 0;
}

void counter_set(world &w, const char *name, int32_t value, int robot_id) {
    counter_lookup *l = lookup_of(w, name);
    const builtin_counter *e = builtin_for(w, l, name);
    if (e && e->set) {
        e->set(w, *e, name, value, robot_id);
        return;
    }
    int position = 0;
    counter *c = find_counter(w, l, name, &position);
    if (!c) {
        // The first write creates the counter with the value as given; a new counter has no hooks
        // yet, so none is asked.
        counter_insert(w, name, value, position);
        return;
    }
    counter_set_at(w, *c, name, value, robot_id);
}

void counter_inc(world &w, const char *name, int32_t amount, int robot_id) {
    counter_lookup *l = lookup_of(w, name);
    const builtin_counter *e = builtin_for(w, l, name);
    if (has_get_set(e)) {
        // The getter runs first and the setter receives the wrapped sum, so any limits of the
        // built-in apply to the result and not to the amount.
        e->set(w, *e, name, add(e->get(w, *e, name, robot_id), amount), robot_id);
        return;
    }
    int position = 0;
    counter *c = find_counter(w, l, name, &position);
    if (!c) {
        // An absent counter counts as 0, so it starts at the amount itself.
        counter_insert(w, name, amount, position);
        return;
    }
    counter_inc_at(w, *c, name, amount, robot_id);
}

void counter_dec(world &w, const char *name, int32_t amount, int robot_id) {
    counter_lookup *l = lookup_of(w, name);
    const builtin_counter *e = builtin_for(w, l, name);
    if (has_get_set(e)) {
        e->set(w, *e, name, sub(e->get(w, *e, name, robot_id), amount), robot_id);
        return;
    }
    int position = 0;
    counter *c = find_counter(w, l, name, &position);
    if (!c) {
        // Starts from 0 as well: taking 5 from an absent counter creates it at -5.
        counter_insert(w, name, sub(0, amount), position);
        return;
    }
    counter_dec_at(w, *c, name, amount, robot_id);
}

void counter_mul(world &w, const char *name, int32_t factor, int robot_id) {
    counter_lookup *l = lookup_of(w, name);
    const builtin_counter *e = builtin_for(w, l, name);
    if (has_get_set(e)) {
        e->set(w, *e, name, mul(e->get(w, *e, name, robot_id), factor), robot_id);
        return;
    }
    // An absent counter is not created, since 0 times any factor is the 0 that reading it gives
    // already. Division and remainder do the same.
    if (counter *c = find_counter(w, l, name, nullptr)) counter_mul_at(w, *c, name, factor, robot_id);
}

void counter_div(world &w, const char *name, int32_t divisor, int robot_id) {
    // Leaving before the lookup means that a built-in's getter and setter do not run for a zero
    // divisor either.
    if (divisor == 0) return;
    counter_lookup *l = lookup_of(w, name);
    const builtin_counter *e = builtin_for(w, l, name);
    if (has_get_set(e)) {
        e->set(w, *e, name, quot(e->get(w, *e, name, robot_id), divisor), robot_id);
        return;
    }
    if (counter *c = find_counter(w, l, name, nullptr)) counter_div_at(w, *c, name, divisor, robot_id);
}

void counter_mod(world &w, const char *name, int32_t divisor, int robot_id) {
    if (divisor == 0) return;
    counter_lookup *l = lookup_of(w, name);
    const builtin_counter *e = builtin_for(w, l, name);
    if (has_get_set(e)) {
        // A built-in receives the remainder through its setter, whereas counter_mod_at stores it
        // in a listed counter without asking the set hook.
        e->set(w, *e, name, rem(e->get(w, *e, name, robot_id), divisor), robot_id);
        return;
    }
    if (counter *c = find_counter(w, l, name, nullptr)) counter_mod_at(w, *c, name, divisor, robot_id);
}

} // namespace vtl
