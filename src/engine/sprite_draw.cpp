// The sprites drawn into the text screen: placed on the board (or on the
// window for static ones), clipped to the window, transparent where the
// image holds spaces, and hidden under the overlay unless overlaid.
#include "engine/sprite_draw.h"

#include <algorithm>
#include <array>

#include "counters/sprites.h"
#include "display/charset.h"
#include "display/text_screen.h"
#include "engine/player.h"
#include "world/world.h"

namespace vtl {

namespace {

constexpr int screen_w = 80, screen_h = 25;
constexpr int space = 32;
// Overlay modes under which no sprite is hidden. Other modes hide sprites
// even where they keep the overlay itself from being drawn.
constexpr int32_t overlay_off = 0, overlay_under = 3;
constexpr int32_t overlay_on_window = 2;

// The overlay's character at (x, y) of its planes; a space outside them.
int overlay_char(const board &b, sprite_coord x, sprite_coord y) {
    if (x < 0 || y < 0 || x >= b.width || y >= b.height) return space;
    size_t at = static_cast<size_t>(y * b.width + x);
    return at < b.overlay_char_plane.size() ? b.overlay_char_plane[at] : space;
}

// The sprite's on-screen rectangle, clipped to the window and the source:
// the screen cell of its first drawn image cell, the image cells skipped
// before it, and the size left. False when nothing of it is drawn.
struct clip {
    int sx, sy, skip_c, skip_r, w, h;
};

bool clip_sprite(const world &w, const board &b, const sprite &s, int ox, int oy, clip &out) {
    sprite_coord vx = b.view_x, vy = b.view_y, vw = b.view_width, vh = b.view_height;
    sprite_coord sx = s.x + vx, sy = s.y + vy, skip_c = 0, skip_r = 0, cw = s.width, ch = s.height;
    if (!(s.flags & sprite_static)) {
        sx -= ox;
        sy -= oy;
    }
    if (sx < vx) {
        skip_c = vx - sx;
        cw -= skip_c;
        sx = vx;
        if (cw < 1) return false;
    }
    if (sy < vy) {
        skip_r = vy - sy;
        ch -= skip_r;
        sy = vy;
        if (ch < 1) return false;
    }
    if (sx > vx + vw || sy > vy + vh) return false;
    cw = std::min(cw, vx + vw - sx);
    ch = std::min(ch, vy + vh - sy);
    int source_w, source_h;
    sprite_source_size(w, s, source_w, source_h);
    cw = std::min<sprite_coord>(cw, source_w - sprite_coord{s.ref_x});
    ch = std::min<sprite_coord>(ch, source_h - sprite_coord{s.ref_y});
    if (cw <= 0 || ch <= 0) return false;
    // Everything left lies in the window and within the image.
    out = {static_cast<int>(sx),     static_cast<int>(sy), static_cast<int>(skip_c),
           static_cast<int>(skip_r), static_cast<int>(cw), static_cast<int>(ch)};
    return true;
}

void draw_sprite(const world &w, const board &b, const sprite &s, int ox, int oy) {
    clip c;
    if (!clip_sprite(w, b, s, ox, oy, c)) return;
    bool hidable = !(s.flags & sprite_overlaid) && b.overlay_mode != overlay_off &&
                   b.overlay_mode != overlay_under;
    for (int j = 0; j < c.h; j++) {
        for (int i = 0; i < c.w; i++) {
            int col_x = c.sx + i, row_y = c.sy + j;
            if (col_x < 0 || row_y < 0 || col_x >= screen_w || row_y >= screen_h) continue;
            sprite_coord src_x = sprite_coord{s.ref_x} + c.skip_c + i,
                         src_y = sprite_coord{s.ref_y} + c.skip_r + j;
            int ch = sprite_source_char(w, s, src_x, src_y);
            if (ch == space || ((s.flags & sprite_glyph_check) && glyph_is_blank(ch))) continue;
            if (hidable) {
                bool on_window = b.overlay_mode == overlay_on_window;
                sprite_coord over_x =
                    on_window ? col_x - b.view_x : sprite_coord{s.x} + c.skip_c + i;
                sprite_coord over_y =
                    on_window ? row_y - b.view_y : sprite_coord{s.y} + c.skip_r + j;
                if (overlay_char(b, over_x, over_y) != space) continue;
            }
            int index = row_y * screen_w + col_x;
            int color = (s.flags & sprite_source_colors) ? sprite_source_color(w, s, src_x, src_y)
                                                         : s.color;
            // A colour without a background lets the sprite lie on what is
            // already on the screen there.
            if (color < 16) color = (cell_color_at(index) & 0xF0) | (color & 0x0F);
            draw_cell_at(color, ch, index, 0, 0);
        }
    }
}

} // namespace

void render_sprites(const world &w) {
    const board *b = w.active_board;
    if (!b || w.sprite_list.empty()) return;
    int ox, oy;
    view_origin(w, ox, oy);
    int total = std::min(static_cast<int>(w.sprite_list.size()), sprite_total);
    std::array<int, sprite_total> order;
    int count = 0;
    for (int n = 0; n < total; n++)
        if (w.sprite_list[static_cast<size_t>(n)].flags & sprite_on)
            order[static_cast<size_t>(count++)] = n;
    // Equal tops keep number order.
    if (w.sprite_y_order == 1)
        std::stable_sort(order.begin(), order.begin() + count, [&w](int a, int c) {
            const sprite &p = w.sprite_list[static_cast<size_t>(a)],
                         &q = w.sprite_list[static_cast<size_t>(c)];
            return sprite_coord{p.y} + p.col_y < sprite_coord{q.y} + q.col_y;
        });
    for (int k = 0; k < count; k++)
        draw_sprite(w, *b, w.sprite_list[static_cast<size_t>(order[static_cast<size_t>(k)])], ox,
                    oy);
}

} // namespace vtl
