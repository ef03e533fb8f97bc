// What a game cycle draws: the frame around the board window, the board (or
// the dark of blindness), the sprites, the time left and the message line.
#include "engine/cycle_steps.h"
#include "engine/player.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "counters/counters.h"
#include "engine/board_draw.h"
#include "engine/sprite_draw.h"
#include "display/palette.h"
#include "display/text_screen.h"
#include "world/world.h"

namespace vtl {

namespace {

// Composes one 80 by 25 text screen from the world and its active board. The border and the board
// window both take their place from the board's view fields, and the time and the message are
// written after them, so they cover whatever lies in the same cells. draw_game_screen fixes that
// order and presents the screen last.
constexpr int screen_w = 80, screen_h = 25;
constexpr int frame_fill = 177, frame_side = 186, frame_top = 205;
constexpr int corner_tl = 201, corner_tr = 187, corner_bl = 200, corner_br = 188;
constexpr int blind_char = 176, blind_color = 8;
constexpr int player_char_first = 318, player_char_last = 321, player_color_index = 322;

void cell(int ch, int color, int x, int y) { draw_cell(ch, color, x, y, 0, 0); }

void draw_frame(const world &w, const board &b) {
    int c = w.border_color;
    int vx = b.view_x, vy = b.view_y, vw = b.view_width, vh = b.view_height;
    // The fills come first because they may cover the line's own row: with view_y 3 rows 0 to 2
    // are filled, then row 2 gets the top line. With view_y 1 the line alone takes row 0.
    if (vy > 1)
        for (int y = 0; y < vy; y++) fill_cells(screen_w, 0, y, frame_fill, c, 0, 0);
    if (vy + vh <= 23)
        for (int y = vy + vh + 1; y < screen_h; y++) fill_cells(screen_w, 0, y, frame_fill, c, 0, 0);
    for (int y = 0; y < screen_h; y++) {
        if (vx > 1) fill_cells(vx, 0, y, frame_fill, c, 0, 0);
        // With view_x 10 and view_width 60 this fills 9 columns from column 71, leaving column 70
        // for the side line.
        if (vx + vw <= 78) fill_cells(screen_w - (vx + vw + 1), vx + vw + 1, y, frame_fill, c, 0, 0);
    }
    if (vx > 0) {
        for (int y = vy; y < vy + vh; y++) cell(frame_side, c, vx - 1, y);
        if (vy > 0) cell(corner_tl, c, vx - 1, vy - 1);
    }
    if (vx + vw <= 79) {
        for (int y = vy; y < vy + vh; y++) cell(frame_side, c, vx + vw, y);
        if (vy > 0) cell(corner_tr, c, vx + vw, vy - 1);
    }
    if (vy > 0) fill_cells(vw, vx, vy - 1, frame_top, c, 0, 0);
    if (vy + vh <= 24) {
        fill_cells(vw, vx, vy + vh, frame_top, c, 0, 0);
        if (vx > 0) cell(corner_bl, c, vx - 1, vy + vh);
        if (vx + vw <= 79) cell(corner_br, c, vx + vw, vy + vh);
    }
}

void draw_board(world &w, const board &b, int playing) {
    int ox, oy;
    view_origin(w, ox, oy);
    if (w.blind_time <= 0) {
        draw_board_window(w, b, ox, oy);
        return;
    }
    for (int y = 0; y < b.view_height; y++)
        fill_cells(b.view_width, b.view_x, b.view_y + y, blind_char, blind_color, 0, 0);
    // Blindness hides all of the window except the player's own cell, which is redrawn only during
    // play and only if it lies inside the window.
    if (!playing) return;
    int col = w.player_x - ox, row = w.player_y - oy;
    if (col >= 0 && row >= 0 && col < b.view_width && row < b.view_height)
        draw_board_cell(w, b, b.view_x + col, b.view_y + row, w.player_x, w.player_y, col, row);
}

void draw_time(world &w) {
    int32_t time = counter_get(w, "TIME", 0);
    if (time == 0) return;
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", time / 60, time % 60);
    // The border colour becomes the background under white text, so border 1 gives 31. Border 15
    // would put white on white, so it gets black on white instead.
    int color = w.border_color == 15 ? 0xF0 : w.border_color * 16 + 15;
    draw_text(text, 1, 24, color, false, 0, 0);
    cell(' ', w.border_color, 0, 24);
    cell(' ', w.border_color, 1 + static_cast<int>(std::strlen(text)), 24);
}

void draw_message(const world &w, const board &b) {
    if (b.message_timer <= 0) return;
    int row = b.message_row < 24 ? b.message_row : 24;
    int length = visible_length(b.bottom_message);
    // Column -1 asks for centring by visible length: "Game over" has 9 characters and starts at
    // column 36.
    int x = b.message_column == -1 ? 40 - length / 2 : b.message_column;
    int color = w.scroll_flash_color;
    draw_coded_text(b.bottom_message, x, row, color, 0, 0);
    if (!w.message_edges) return;
    if (x > 0) cell(' ', color, x - 1, row);
    if (x + length <= 79) cell(' ', color, x + length, row);
}

} // namespace

int visible_length(const char *text) {
    int n = 0;
    for (const char *p = text; *p; p++) {
        if (*p == '@' || *p == '~') {
            // A mark at the very end ends the text: it shows nothing.
            if (!p[1]) break;
            p++;
            // A mark with a hex digit takes no column, while a mark before any other character
            // shows that character: "@4Hi~~" counts 3. The cast keeps negative char values out of
            // isxdigit.
            if (std::isxdigit(static_cast<unsigned char>(*p))) continue;
        }
        n++;
    }
    return n;
}

void draw_game_screen(world &w, int playing) {
    board *b = w.active_board;
    if (!b) return;
    draw_frame(w, *b);
    if (!playing) {
        // Outside play the player's characters become spaces and its colour 0 before the board is
        // drawn, so the player does not show.
        for (int i = player_char_first; i <= player_char_last; i++) w.thing_chars[i] = 32;
        w.thing_chars[player_color_index] = 0;
    }
    draw_board(w, *b, playing);
    render_sprites(w);
    draw_time(w);
    draw_message(w, *b);
    if (palette_dirty) refresh_palette();
    present_screen();
}

} // namespace vtl
