// The steps of the game cycle, one function each in the order the cycle runs
// them, so that the cycle reads as its list and a test or a benchmark can
// run a single step.
#pragma once

#include <cstdint>

namespace vtl {

struct world;
struct board;

void note_cycle_start(uint32_t &start_ms);            // the time; palette not dirty
void update_pointer(world &w, int playing);           // shown only where robots ask
void fade_music(board &b);                            // a board's music volume slide
void advance_timers(world &w, board &b);              // time stop, clock, effects, TIME
void advance_invincibility(world &w);
void advance_lazer_phase(board &b);
void act_on_player_floor(world &w);                   // ice, lava, fire, water
void blow_wind(world &w, board &b);
void read_player_input(world &w, board &b);           // walking, shooting, bombing
void run_global_robot(world &w);
void start_pending_music(world &w);
void run_board(world &w);                             // the board update and passages
void handle_life_and_death(world &w);
void draw_game_screen(world &w, int playing);
void pace_cycle(const world &w, uint32_t start_ms);
void fade_in_if_asked(int &fade_in_flag);
// The end of the cycle: a reload or a pending board change; 1 when either
// happened.
int carry_out_transfer(world &w, int &fade_in_flag);

// The board a passage's parameter leads to, or -1 when it names no other
// board that exists.
int passage_target(const world &w, int param);
// Puts the player directly on (x, y) of the active board.
void put_player_directly(world &w, int x, int y);
// What a message takes on the screen: colour codes count as nothing.
int visible_length(const char *text);

} // namespace vtl
