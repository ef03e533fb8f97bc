// Rewind: snapshots of the game in play, kept in memory a second of game
// time apart for the last minute within a budget of bytes, and the step back
// to the newest of them. Taking a snapshot changes nothing a world can see.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "world/world.h"

namespace vtl {

constexpr int rewind_snapshot_total = 60;
constexpr int rewind_interval_ms = 1000;

struct rewind_snapshot {
    std::vector<uint8_t> packed; // the game as a save's bytes, deflated
    uint32_t unpacked_size = 0;
    std::vector<board_numbering> numbering; // each board's robot, scroll and sensor numbers
    // What a save has no room for.
    uint64_t random = 0;
    int32_t slow_tick = 0, clock_tick = 0, time_stopped = 0, shot_cooldown = 0, mod_change_pending = 0;
    int32_t game_over = 0, player_restarted = 0, bomb_strength = 1, pending_action = 0;
    int32_t speed = 0, speed_locked = 0, active_sprite = 0, expression_last = 0, memory_error_reported = 0;
    int32_t move_repeat[4] = {};
    uint8_t scroll_flash_color = 0;
    int32_t faded = 0, fade_in = 0;
    bool music_playing = false;
    std::string music; // the whole of playing_mod (a save keeps 12 characters)
    int32_t music_position = 0, music_frequency = 0;

    // The bytes it holds, as counted against the budget.
    size_t cost() const;
};

struct rewind_store {
    std::deque<rewind_snapshot> snapshots; // oldest first
    size_t budget = 0;                     // bytes
    size_t used = 0;
    int32_t cycles_since = 0; // game cycles run since the newest snapshot
    bool started = false;     // a snapshot has been taken in this game
};

// Empties the store for a new game and sets its budget in bytes.
void rewind_reset(rewind_store &s, size_t budget);

// Game cycles a second apart at a game speed: a cycle lasts (speed - 1) x
// 16 ms, and an unpaced one (speed 1) counts as 16 ms.
int rewind_cycles_apart(int speed);

// Before each game cycle of play: takes a snapshot when none was taken yet
// or a second of game time has passed since the last (held back while not
// `allowed`), then counts the cycle.
void rewind_before_cycle(rewind_store &s, world &w, int fade_in, bool allowed);

// Takes a snapshot now; past the budget or the minute the oldest go first.
// False when the game cannot be stored, or one snapshot alone is past the
// budget (then none is kept).
bool rewind_take(rewind_store &s, world &w, int fade_in);

// Puts the game back as the newest snapshot, which is dropped; play goes on
// from there. 0 done, 1 no snapshot left, -1 the snapshot would not load
// (dropped, the game as it was).
int rewind_step_back(rewind_store &s, world &w, int &fade_in);

} // namespace vtl
