// One game cycle, as the list of its steps, and the small steps themselves.
#include "engine/cycle_steps.h"
#include "engine/player.h"

#include <cstring>

#include "audio/audio.h"
#include "audio/sound_effects.h"
#include "counters/counters.h"
#include "display/palette.h"
#include "display/text_screen.h"
#include "engine/movement.h"
#include "engine/robot_hooks.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "things/things.h"
#include "world/world.h"

namespace vtl {

// Runs one game cycle as a fixed sequence of steps that share the world record and the timing
// globals below. advance_timers settles time_stopped early, because the lazer phase and the
// board's turn depend on it later in the same cycle. Steps before the global robot may use the
// board the cycle started on; those after it read the active board afresh. Drawing follows the
// board's turn and the death check, and the pending transfer is carried out last.
int32_t time_stopped = 0;
int32_t clock_tick = 0;
int32_t shot_cooldown = 0;
int32_t mod_change_pending = 0;

namespace {

constexpr int out_of_time_effect = 42;
constexpr int invincible_effect = 17;
constexpr int lava_effect = 22;
constexpr int fire_effect = 43;
constexpr int player_color_index = 322;
constexpr int effect_ticks_total = 5;

} // namespace

int game_cycle(world &w, int playing, int &fade_in_flag) {
    if (!w.active_board) return 0;
    board &b = *w.active_board; // the board the cycle started on
    w.cycle_work = 0;
    uint32_t start_ms = 0;
    note_cycle_start(start_ms);
    update_pointer(w, playing);
    fade_music(b);
    advance_timers(w, b);
    advance_invincibility(w);
    advance_lazer_phase(b);
    act_on_player_floor(w);
    blow_wind(w, b);
    if (playing && !w.game_over) read_player_input(w, b);
    run_global_robot(w); // from here on the active board may be another
    start_pending_music(w);
    run_board(w);
    handle_life_and_death(w);
    if (w.transfer_kind != 3) draw_game_screen(w, playing);
    pace_cycle(w, start_ms);
    fade_in_if_asked(fade_in_flag);
    return carry_out_transfer(w, fade_in_flag);
}

void note_cycle_start(uint32_t &start_ms) {
    start_ms = ticks_ms();
    // Cleared up front so that drawing refreshes the palette only if something marks it dirty
    // during this cycle.
    palette_dirty = false;
}

void update_pointer(world &w, int playing) {
    if (playing && w.version >= 0x208 && counter_get(w, "CURSORSTATE", 0) != 0)
        show_pointer();
    else
        hide_pointer();
}

void fade_music(board &b) {
    if (b.mod_volume_step == 0) return;
    int v = b.mod_volume + b.mod_volume_step;
    // The clamp follows the sign of the step, so the slide cannot overshoot: volume 250 with step
    // 8 and target 255 gives 258, cut to 255.
    if (b.mod_volume_step < 0 && v < b.mod_volume_target) v = b.mod_volume_target;
    if (b.mod_volume_step > 0 && v > b.mod_volume_target) v = b.mod_volume_target;
    b.mod_volume = v;
    set_module_volume(v);
}

void advance_timers(world &w, board &b) {
    // Freezing takes precedence over slowing. Slowed time flips the flag on each cycle, so the
    // steps that honour it run every other cycle.
    if (w.freeze_time != 0)
        time_stopped = 1;
    else if (w.slow_time != 0)
        time_stopped = !time_stopped;
    else
        time_stopped = 0;

    // The message colour and the TIME counter move on every second cycle only.
    clock_tick = !clock_tick;
    if (clock_tick == 0) {
        // The colour runs from 7 to 15 and wraps back to 7.
        w.scroll_flash_color = w.scroll_flash_color + 1 >= 16 ? 7 : w.scroll_flash_color + 1;
        int32_t time = counter_get(w, "TIME", 0);
        if (time_stopped == 0 && time > 0) {
            // The last unit costs 10 health and restarts the clock from the board's limit. A TIME
            // of 0 never gets here, so it means no countdown.
            if (time == 1) {
                counter_dec(w, "HEALTH", 10, 0);
                show_message(w, "Out of time!");
                play_effect(out_of_time_effect);
                counter_set(w, "TIME", b.board_time_limit, 0);
            } else {
                counter_dec(w, "TIME", 1, 0);
            }
        }
    }

    int32_t *timers[effect_ticks_total + 1] = {&w.blind_time, &w.firewalk_time, &w.freeze_time,
                                               &w.slow_time,  &w.wind_time,     &b.message_timer};
    // The timers drop after time_stopped is set, so a freeze_time of 1 still stops this cycle.
    // They rest at 0.
    for (int32_t *t : timers)
        if (*t > 0) --*t;
}

void advance_invincibility(world &w) {
    int32_t invinco = counter_get(w, "INVINCO", 0);
    if (invinco == 1) {
        counter_set(w, "INVINCO", 0, 0);
    } else if (invinco > 1) {
        counter_dec(w, "INVINCO", 1, 0);
        play_effect(invincible_effect);
        w.thing_chars[player_color_index] = static_cast<uint8_t>(random_below(256));
    }
}

void advance_lazer_phase(board &b) {
    if (time_stopped) return;
    // The phase runs from -7 to 7, fifteen steps. The cast makes a stored byte of 249 read as -7.
    int phase = static_cast<int8_t>(b.lazer_wall_start);
    b.lazer_wall_start = phase > 6 ? -7 : phase + 1;
}

void act_on_player_floor(world &w) {
    board *b = w.active_board;
    if (!b || w.player_x < 0 || w.player_y < 0 || w.player_x >= b->width ||
        w.player_y >= b->height)
        return;
    int under = b->under_id_plane[w.player_x + w.player_y * b->width];
    if (!thing_has(under, prop_acts_on_occupant)) return;
    switch (under) {
    case thing_ice:
        // The remembered direction is stored plus one, with 0 for none. A walk result of 1 clears
        // it, which ends the slide.
        if (b->player_dirs & player_moved_mask) {
            if (walk_player(w, (b->player_dirs & player_moved_mask) - 1) == 1)
                b->player_dirs &= ~player_moved_mask;
        }
        locate_player(w);
        break;
    case thing_lava:
    case thing_fire:
        if (w.firewalk_time > 0) {
            locate_player(w);
            break;
        }
        play_effect(under == thing_lava ? lava_effect : fire_effect);
        show_message(w, under == thing_lava ? "Augh!" : "Ouch!");
        counter_dec(w, "HEALTH", w.thing_damage[under], 0);
        break;
    case thing_n_water:
    case thing_s_water:
    case thing_e_water:
    case thing_w_water:
        // This subtraction needs the four water ids to be consecutive and in the order north,
        // south, east, west, matching directions 0 to 3.
        walk_player(w, under - thing_n_water);
        locate_player(w);
        break;
    default: break;
    }
}

void blow_wind(world &w, board &b) {
    if (w.wind_time <= 0) return;
    int r = static_cast<int>(random_below(9));
    // Of nine rolls only 0 to 3 blow, each being a direction. It is also recorded plus one, so a
    // player blown onto ice slides on that way.
    if (r > 3) return;
    b.player_dirs = (b.player_dirs & ~player_moved_mask) | (r + 1);
    walk_player(w, r);
}

void run_global_robot(world &w) {
    // Cleared before any robot runs, since the board scans later test it to see whether a turn
    // replaced the world.
    w.world_reloaded = 0;
    board *b = w.active_board;
    // Robot 0 has no cell on the board, so it is given -1, -1 as its position.
    if (b && !b->robots.empty() && b->robots[0] && b->robots[0]->in_use)
        robot_calls().robot_turn(w, 0, -1, -1);
}

void start_pending_music(world &w) {
    if (mod_change_pending && w.active_board) {
        start_module(w.active_board->mod_name);
        copy_field(w.playing_mod, sizeof w.playing_mod, w.active_board->mod_name);
    }
    mod_change_pending = 0;
}

void pace_cycle(const world &w, uint32_t start_ms) {
    if (w.speed <= 1) return;
    // Speed 4 allows 48 ms, so a cycle that took 20 sleeps 28. Signed 64-bit values keep an
    // overlong cycle negative instead of wrapping to a huge sleep.
    int64_t wanted = static_cast<int64_t>(w.speed - 1) * 16;
    int64_t spent = static_cast<int64_t>(ticks_ms() - start_ms);
    if (wanted > spent) sleep_ms(static_cast<uint32_t>(wanted - spent));
}

void fade_in_if_asked(int &fade_in_flag) {
    if (!fade_in_flag) return;
    fade_in_gradual();
    fade_in_flag = 0;
}

} // namespace vtl
