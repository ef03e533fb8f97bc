// The game cycle and the player: walking, the view, the message line.
#pragma once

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

} // namespace vtl
