// The game cycle and the player: walking, the view, the message line, and
// the program-wide state the cycle keeps from one cycle to the next.
#pragma once

#include <cstdint>

namespace vtl {

struct world;
struct board;

// 0, or 1 when the cycle ended with a board change or a reload.
int game_cycle(world &w, int playing, int &fade_in_flag);
int walk_player(world &w, int d);
void set_player_cell(world &w, int x, int y, int d);
void view_origin(const world &w, int &x, int &y);
void show_message(world &w, const char *text);
void show_message_num(world &w, const char *before, int n, const char *after);
void set_bottom_message(board &b, const char *text);

// Kept by the game cycle for the whole run: they start at 0 and loading a
// world does not reset them.
extern int32_t time_stopped;       // 1 when the board does not move this cycle
extern int32_t clock_tick;         // toggles; half-rate timers act when it is 0
extern int32_t shot_cooldown;      // cycles until the player may shoot again
extern int32_t mod_change_pending; // the new board's music starts next cycle

// The low four bits of a board's player_dirs: the last direction moved + 1.
constexpr int32_t player_moved_mask = 0x0F;
// Bits 4..5: the direction the player faces.
constexpr int32_t player_facing_mask = 0x30;
constexpr int player_facing_shift = 4;

// The cycle ticks of a shown message.
constexpr int32_t message_cycles = 160;

} // namespace vtl
