// The sprite operations robots reach: placing, covering and the collision
// test against the board's CustomBlocks and the other sprites.
#include "counters/sprites.h"

#include <algorithm>

#include "display/charset.h"
#include "things/things.h"
#include "world/cells.h"
#include "world/world.h"

namespace vtl {

namespace {

constexpr int space = 32, space_color = 7;
// Stands for the board in spr_clist; it cannot be mistaken for a sprite, whose numbers start at 0.
constexpr int32_t board_entry = -1;

using coord = sprite_coord;

bool inside(coord x, coord y, int width, int height) {
    return x >= 0 && y >= 0 && x < width && y < height;
}

// Whether a cell of the image takes part in a collision under the sprite's
// checks.
bool solid_for(const sprite &s, int c) {
    // A space is excluded under either check, a blank glyph only under the glyph check. With
    // neither flag set, every cell counts as solid, spaces included.
    if ((s.flags & (sprite_char_check | sprite_glyph_check)) && c == space) return false;
    return !(s.flags & sprite_glyph_check) || !glyph_is_blank(c);
}

struct box {
    coord x, y, width, height;
};

// Takes the position as arguments because the tested sprite is judged at a proposed place, while
// the others are judged where they stand.
box collision_box(const sprite &s, coord x, coord y) {
    return {x + s.col_x, y + s.col_y, s.col_width, s.col_height};
}

// The overlap along one axis: its start and length, or a length of 0 or
// less when the two spans do not overlap. The span that starts later is
// cut at the end of the one that starts first.
void overlap(coord a, coord a_len, coord b, coord b_len, coord &start, coord &length) {
    bool a_first = a <= b;
    coord first = a_first ? a : b, first_len = a_first ? a_len : b_len;
    coord later_len = a_first ? b_len : a_len;
    start = std::max(a, b);
    // For spans 2 to 6 (a = 2, a_len = 5) and 4 to 13 (b = 4, b_len = 10), start is 4 and length
    // is min(10, 2 + 5 - 4) = 3, the cells 4, 5 and 6. If b were 7, 7 - 2 would not be below 5 and
    // the length would be 0: spans that only adjoin do not overlap.
    length = start - first < first_len ? std::min(later_len, first + first_len - start) : 0;
}

// The image cells of both sprites over the overlap, compared cell by cell
// under s's checks only.
bool images_touch(const world &w, const sprite &s, coord x, coord y, const sprite &o, coord left,
                  coord top, coord width, coord height) {
    bool glyphs = s.flags & sprite_glyph_check;
    for (coord py = top; py < top + height; py++) {
        for (coord px = left; px < left + width; px++) {
            // px - x is the column inside the image and ref_x moves it to the source. With the
            // sprite at x = 10 and ref_x = 40, board column 12 reads source column 42.
            int a = sprite_source_char(w, s, s.ref_x + px - x, s.ref_y + py - y);
            int b = sprite_source_char(w, o, o.ref_x + px - o.x, o.ref_y + py - o.y);
            // Spaces are skipped without looking at the flags, because sprite_collide comes here
            // only when one of the two checks is on.
            if (a == space || b == space) continue;
            if (glyphs && (glyph_is_blank(a) || glyph_is_blank(b))) continue;
            return true;
        }
    }
    return false;
}

// Goes through the collision box, not the whole image, and stops at the first solid cell that lies
// on a CustomBlock.
bool over_custom_block(const world &w, const sprite &s, coord x, coord y) {
    const board *b = w.active_board;
    if (!b) return false;
    for (int j = 0; j < s.col_height; j++) {
        for (int i = 0; i < s.col_width; i++) {
            coord bx = x + s.col_x + i, by = y + s.col_y + j;
            // Parts of the box that hang over the board's edge cannot collide, and must be left
            // out before id_plane is indexed.
            if (!inside(bx, by, b->width, b->height)) continue;
            if (b->id_plane[static_cast<size_t>(by) * b->width + bx] != thing_custom_block)
                continue;
            if (solid_for(s,
                          sprite_source_char(w, s, s.ref_x + s.col_x + i, s.ref_y + s.col_y + j)))
                return true;
        }
    }
    return false;
}

} // namespace

sprite *sprite_at(world &w, int n) {
    return n >= 0 && n < static_cast<int>(w.sprite_list.size())
               ? &w.sprite_list[static_cast<size_t>(n)]
               : nullptr;
}

const sprite *sprite_at(const world &w, int n) {
    return n >= 0 && n < static_cast<int>(w.sprite_list.size())
               ? &w.sprite_list[static_cast<size_t>(n)]
               : nullptr;
}

void sprite_source_size(const world &w, const sprite &s, int &width, int &height) {
    width = height = 0;
    if (s.flags & sprite_vlayer) {
        size_t cells =
            static_cast<size_t>(std::max(w.vlayer_width, 0)) * std::max(w.vlayer_height, 0);
        // A layer whose planes hold fewer cells than its size claims is reported as 0 x 0. The two
        // cell readers depend on this, as they index the planes after checking only the size.
        if (w.vlayer_chars.size() < cells || w.vlayer_colors.size() < cells) return;
        width = w.vlayer_width;
        height = w.vlayer_height;
    } else if (const board *b = w.active_board) {
        width = b->width;
        height = b->height;
    }
}

int sprite_source_char(const world &w, const sprite &s, coord x, coord y) {
    int width, height;
    sprite_source_size(w, s, width, height);
    // Also covers the missing board: the size is then 0 x 0, no cell is inside, and active_board
    // is not dereferenced below.
    if (!inside(x, y, width, height)) return space;
    int offset = static_cast<int>(y * width + x);
    if (s.flags & sprite_vlayer) return w.vlayer_chars[static_cast<size_t>(offset)];
    return cell_char(w, *w.active_board, offset);
}

int sprite_source_color(const world &w, const sprite &s, coord x, coord y) {
    int width, height;
    sprite_source_size(w, s, width, height);
    if (!inside(x, y, width, height)) return space_color;
    size_t offset = static_cast<size_t>(y * width + x);
    return s.flags & sprite_vlayer ? w.vlayer_colors[offset] : w.active_board->color_plane[offset];
}

void place_sprite(world &w, int n, int color, int x, int y) {
    sprite *s = sprite_at(w, n);
    // An unknown or empty sprite is left wholly unchanged, its position included.
    if (!s || s->width == 0 || s->height == 0) return;
    s->x = x;
    s->y = y;
    // The keep code sets only the flag, so the colour stored earlier stays. Any other code is
    // stored as a byte and clears the flag.
    if (color == sprite_keep_colors) {
        s->flags |= sprite_source_colors;
    } else {
        s->color = static_cast<uint8_t>(color);
        s->flags = static_cast<uint8_t>(s->flags & ~sprite_source_colors);
    }
    // sprites_on counts sprites, not placements, so moving one that is already shown must not
    // raise it.
    if (s->flags & sprite_on) return;
    s->flags |= sprite_on;
    w.sprites_on++;
}

// The far edges are exclusive, so x = 5 with width 3 covers columns 5, 6 and 7. The sums are made
// in 64 bits, so a sprite near the end of the int range does not wrap.
int sprite_covers(const sprite &s, int x, int y) {
    return (s.flags & sprite_on) && x >= s.x && x < coord{s.x} + s.width && y >= s.y &&
           y < coord{s.y} + s.height;
}

int sprite_collide(world &w, int n, int x, int y) {
    sprite *found = sprite_at(w, n);
    if (!found || !(found->flags & sprite_on)) return -1;
    const sprite &s = *found;
    // Makes room for sprite_total entries before any is written; the loop below stops at the same
    // number.
    if (w.spr_clist.size() < static_cast<size_t>(sprite_total)) w.spr_clist.resize(sprite_total, 0);
    int entries = 0;
    // A sprite with an empty collision box touches nothing, but still sets the collision count to
    // 0.
    if (s.col_width != 0 && s.col_height != 0) {
        // However many blocks are touched, the board gives one entry, and it comes first in the
        // list.
        if (over_custom_block(w, s, x, y))
            w.spr_clist[static_cast<size_t>(entries++)] = board_entry;
        box a = collision_box(s, x, y);
        for (int m = 0; m < static_cast<int>(w.sprite_list.size()) && entries < sprite_total; m++) {
            const sprite &o = w.sprite_list[static_cast<size_t>(m)];
            if (m == n || !(o.flags & sprite_on) || o.col_width == 0 || o.col_height == 0) continue;
            box b = collision_box(o, o.x, o.y);
            coord left, width, top, height;
            overlap(a.x, a.width, b.x, b.width, left, width);
            overlap(a.y, a.height, b.y, b.height, top, height);
            if (width <= 0 || height <= 0) continue;
            // Only the flags of the sprite being tested decide. Without a check flag, overlapping
            // boxes are already a collision; with one, the images must also meet in a cell.
            bool checked = s.flags & (sprite_char_check | sprite_glyph_check);
            if (checked && !images_touch(w, s, x, y, o, left, top, width, height)) continue;
            w.spr_clist[static_cast<size_t>(entries++)] = m;
        }
    }
    w.spr_collisions = entries;
    return entries;
}

} // namespace vtl
