// The hooks of the player's counters and the routine that hurts the player.
// Limits keep the supplies within the world's maximums; lowering health
// hurts the player, and the end of invincibility gives the player back its
// colour.
#include "audio/sound_effects.h"
#include "audio/speaker.h"
#include "counters/counters.h"
#include "things/things.h"
#include "world/cells.h"

namespace vtl {

namespace {

// Worlds up to this version are hurt only by decreasing "HEALTH".
constexpr int32_t old_health_version = 0x249;
// Where the player's colour sits among the appearance bytes.
constexpr int player_color_index = 322;
// Checked when compiling, so the invincibility hook can index the appearance bytes without a test
// of its own.
static_assert(player_color_index < thing_chars_size);
constexpr int invincibility_end_effect = 18;

int32_t at_least_zero(int32_t v) { return v < 0 ? 0 : v; }

// A decrease below zero stops at zero: 3 coins less 5 would be -2 and is stored as 0.
int32_t non_negative_hook(world &, counter &, const char *, int32_t v, int) { return at_least_zero(v); }

// The maximum is applied before the floor, so even a negative maximum yields 0.
int32_t lives_hook(world &w, counter &, const char *, int32_t v, int) {
    if (v > w.max_lives) v = w.max_lives;
    return at_least_zero(v);
}

// The counter still holds its old value here, because the caller stores the result only after the
// hook returns. Raising health, or any set in an old world, just stores the limited value.
// Otherwise the drop is dealt as damage: from 100 to 70 deals 30 and gives 70, but while
// invincible nothing is dealt and 100 stays.
int32_t health_set_hook(world &w, counter &c, const char *, int32_t v, int) {
    if (v > w.max_health) v = w.max_health;
    v = at_least_zero(v);
    int32_t cur = c.value;
    if (v >= cur || w.version <= old_health_version) return v;
    int64_t dealt = damage_player(w, static_cast<int32_t>(static_cast<int64_t>(cur) - v));
    return static_cast<int32_t>(cur - dealt);
}

// Runs before the set hook on a decrease. Old worlds are hurt here and newer ones in
// health_set_hook; the opposite version tests keep one decrease from hurting twice.
int32_t health_dec_hook(world &w, counter &, const char *, int32_t a, int) {
    if (a > 0 && w.version <= old_health_version) return damage_player(w, a);
    return a;
}

// Leaving zero saves the player's colour, and returning to zero puts it back. The save must happen
// only at zero, since a later one could pick up a changed colour.
int32_t invincibility_hook(world &w, counter &c, const char *, int32_t v, int) {
    if (c.value == 0) {
        w.saved_player_color = w.thing_chars[player_color_index];
        return v;
    }
    if (v == 0) {
        clear_notes();
        play_effect(invincibility_end_effect);
        w.thing_chars[player_color_index] = static_cast<uint8_t>(w.saved_player_color);
        return 0;
    }
    return v;
}

struct hook_row {
    const char *name;
    counter_hook set_hook;
    counter_hook dec_hook;
};

// A null decrease hook leaves the amount as given; the set hook then limits the difference.
constexpr hook_row hook_rows[] = {
    {"HEALTH", health_set_hook, health_dec_hook}, {"LIVES", lives_hook, nullptr},
    {"INVINCO", invincibility_hook, nullptr},     {"LOBOMBS", non_negative_hook, nullptr},
    {"HIBOMBS", non_negative_hook, nullptr},      {"COINS", non_negative_hook, nullptr},
    {"GEMS", non_negative_hook, nullptr},         {"TIME", non_negative_hook, nullptr},
};
static_assert(sizeof hook_rows / sizeof hook_rows[0] == 8);

player_hurt_notice hurt_notice = nullptr;

} // namespace

void install_counter_hooks(world &w) {
    for (const hook_row &row : hook_rows) {
        // Names not in the list are passed over. A counter inserted later starts without hooks
        // until this runs again.
        if (counter *c = counter_find(w, row.name, nullptr)) {
            c->set_hook = row.set_hook;
            c->dec_hook = row.dec_hook;
        }
    }
}

void set_player_hurt_notice(player_hurt_notice notice) { hurt_notice = notice; }

// Leaves HEALTH itself alone: the health hooks use the returned amount to work out the new value.
int32_t damage_player(world &w, int32_t damage) {
    if (counter_get(w, "INVINCO", 0) > 0) return 0;
    if (hurt_notice) hurt_notice(w);
    board *b = w.active_board;
    // The player moves only if the board asks for it, is not already at the restart position, and
    // that position lies on the board.
    if (b && b->restart_when_hurt && (w.player_x != w.restart_x || w.player_y != w.restart_y) &&
        w.restart_x >= 0 && w.restart_x < b->width && w.restart_y >= 0 && w.restart_y < b->height) {
        // The old cell is cleared while player_x and player_y still point at it; they change only
        // after the player is placed anew.
        remove_top(w, w.player_x, w.player_y);
        place_thing(w, w.restart_x, w.restart_y, thing_player, 0, 0);
        w.player_x = w.restart_x;
        w.player_y = w.restart_y;
        w.player_restarted = 1;
    }
    return damage;
}

} // namespace vtl
