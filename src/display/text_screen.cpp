// Text-screen drawing. Every write is a plain store into the cell array and
// stops at the last cell; only present_screen costs anything.
#include "display/text_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "display/charset.h"
#include "platform/platform.h"
#include "input/input_state.h"

namespace vtl {

namespace {

auto &gs = graphics_state;

// The blink state flips once more than this has passed, so a full on and off cycle takes over 230
// ms.
constexpr uint32_t blink_interval_ms = 115;

// The bounds check here lets callers pass an index off the screen: the write is dropped. The glyph
// number wraps within 512, so byte 65 with offset 256 selects glyph 321.
void put(int index, int byte, int char_offset, int bg, int fg) {
    if (index < 0 || index >= screen_cells) return;
    text_cell &c = gs.cells[index];
    c.char_index = static_cast<uint16_t>((byte + char_offset) & 511);
    c.bg = static_cast<uint8_t>(bg);
    c.fg = static_cast<uint8_t>(fg);
}

// Printable bytes take their glyphs from the protected half; the others, such as line-drawing
// bytes above 127, stay in the first 256.
int ui_char_offset_of(unsigned char b) { return (b >= 32 && b <= 127) ? ui_char_offset : 0; }

// The writer shared by the multi-line and single-line forms; ui picks the
// character offset per byte.
void write_text(const char *text, int x, int y, int color, bool expand_tabs, int char_offset,
                int color_offset, bool ui, bool single_line) {
    // The high four bits of color are the background and the low four the foreground: 0x1E with
    // offset 16 gives background 17 and foreground 30.
    int bg = color_offset + ((color >> 4) & 15), fg = color_offset + (color & 15);
    // x stays the left margin for later lines. Text running past column 79 continues on the next
    // row, but row counts newlines alone: the next line starts one row below the last counted one.
    int row = y, index = y * screen_columns + x;
    // A tab moves on by a fixed distance, not to a tab stop, and the cells it passes keep their
    // contents.
    int tab_skip = single_line ? 10 : 5;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; p++) {
        // Text that starts before the first cell is still walked through, because its index may
        // reach the screen; past the last cell nothing more can show.
        if (index >= screen_cells) return;
        if (*p == '\n') {
            if (single_line) return;
            index = ++row * screen_columns + x;
            continue;
        }
        if (*p == '\t' && expand_tabs) {
            index += tab_skip;
            continue;
        }
        // A tab that is not expanded arrives here and is drawn as glyph 9.
        put(index++, *p, ui ? ui_char_offset_of(*p) : char_offset, bg, fg);
    }
}

int hex_value(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

void draw_text(const char *text, int x, int y, int color, bool expand_tabs, int char_offset,
               int color_offset) {
    write_text(text, x, y, color, expand_tabs, char_offset, color_offset, false, false);
}

void draw_text_ui(const char *text, int x, int y, int color, bool expand_tabs) {
    write_text(text, x, y, color, expand_tabs, 0, ui_color_offset, true, false);
}

void draw_text_line(const char *text, int x, int y, int color, bool expand_tabs, int char_offset,
                    int color_offset) {
    write_text(text, x, y, color, expand_tabs, char_offset, color_offset, false, true);
}

void draw_text_line_ui(const char *text, int x, int y, int color, bool expand_tabs) {
    write_text(text, x, y, color, expand_tabs, 0, ui_color_offset, true, true);
}

// The colours set by marks last to the end of the string, across newlines. Marks take up no cell,
// so the text is shorter on the screen than in memory.
void draw_coded_text(const char *text, int x, int y, int color, int char_offset, int color_offset) {
    int bg = color_offset + ((color >> 4) & 15), fg = color_offset + (color & 15);
    int row = y, index = y * screen_columns + x;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    while (*p && index < screen_cells) {
        unsigned char c = *p++;
        if (c == '@' || c == '~') {
            // A mark that ends the string is dropped, and returning here keeps the code from
            // reading past the terminator.
            if (!*p) return;
            if (*p == c) {
                put(index++, c, char_offset, bg, fg);
                p++;
                continue;
            }
            int h = hex_value(*p);
            // With color_offset 16, "@1" sets the background to 17. If no hexadecimal digit
            // follows, the mark vanishes and the next character is handled as ordinary text on the
            // next pass.
            if (h >= 0) {
                (c == '@' ? bg : fg) = color_offset + h;
                p++;
            }
            continue;
        }
        if (c == '\n') {
            index = ++row * screen_columns + x;
            continue;
        }
        put(index++, c, char_offset, bg, fg);
    }
}

void draw_cell(int character, int color, int x, int y, int char_offset, int color_offset) {
    // Without this check column 80 of row 0 would become index 80, the first cell of row 1. The
    // row needs no check, as put drops an index outside the screen.
    if (x < 0 || x >= screen_columns) return;
    draw_cell_at(color, character, y * screen_columns + x, char_offset, color_offset);
}

void draw_cell_row(const uint8_t *chars, const uint8_t *colors, int count, int x, int y) {
    // The columns of the row on the screen, each cell as draw_cell puts it.
    int from = x < 0 ? -x : 0;
    // The count is cut at the right edge instead of wrapping: x = 75 with count 10 draws entries 0
    // to 4, and x = -3 starts at entry 3.
    int to = screen_columns - x < count ? screen_columns - x : count;
    for (int i = from; i < to; i++) {
        int index = y * screen_columns + x + i;
        if (index < 0 || index >= screen_cells) continue;
        text_cell &c = gs.cells[index];
        c.char_index = chars[i];
        c.bg = static_cast<uint8_t>((colors[i] >> 4) & 15);
        c.fg = static_cast<uint8_t>(colors[i] & 15);
    }
}

// Colour comes before character here, the reverse of draw_cell; both are plain ints, so a swap
// compiles silently.
void draw_cell_at(int color, int character, int index, int char_offset, int color_offset) {
    put(index, character, char_offset, color_offset + ((color >> 4) & 15),
        color_offset + (color & 15));
}

// A run longer than the row goes on into the next one, so a count of 160 from column 0 fills two
// rows.
void fill_cells(int count, int x, int y, int character, int color, int char_offset,
                int color_offset) {
    int index = y * screen_columns + x;
    for (int i = 0; i < count && index + i < screen_cells; i++)
        draw_cell_at(color, character, index + i, char_offset, color_offset);
}

// The glyphs stay as they are; just the colours change, to the protected set.
void recolor_cells_ui(int count, int x, int y, int color) {
    int index = y * screen_columns + x;
    for (int i = 0; i < count && index + i < screen_cells; i++) {
        if (index + i < 0) continue;
        text_cell &c = gs.cells[index + i];
        c.bg = static_cast<uint8_t>(ui_color_offset + ((color >> 4) & 15));
        c.fg = static_cast<uint8_t>(ui_color_offset + (color & 15));
    }
}

// Bases other than 10 print hexadecimal, where a negative value shows its unsigned form. With
// right_align, x is the last column: 7 with min_length 3 at x = 10 writes "007" in columns 8 to
// 10.
void draw_number(int value, int color, int x, int y, int min_length, bool right_align, int base) {
    char digits[16];
    int length = std::snprintf(digits, sizeof digits, base == 10 ? "%d" : "%x", value);
    // The limit bounds the padding loop below, whatever length the caller asks for.
    min_length = std::clamp(min_length, 0, screen_cells);
    int width = std::max(length, min_length);
    if (right_align) x = x + 1 - width;
    int index = y * screen_columns + x;
    int bg = ui_color_offset + ((color >> 4) & 15), fg = ui_color_offset + (color & 15);
    for (int i = 0; i < width - length; i++) put(index++, '0', ui_char_offset, bg, fg);
    for (int i = 0; i < length; i++) {
        auto b = static_cast<unsigned char>(digits[i]);
        put(index++, b, ui_char_offset_of(b), bg, fg);
    }
}

int cell_color_at(int index) {
    if (index < 0 || index >= screen_cells) return 0;
    const text_cell &c = gs.cells[index];
    // The mask removes the UI colour offset: background 17 and foreground 30 give 286, which
    // becomes 30, the 0x1E they were drawn with.
    return (c.bg * 16 + (c.fg & 15)) & 255;
}

// Unlike the other drawing calls, this one also presents the screen at once.
void clear_text_screen(int character, int color) {
    text_cell fill{static_cast<uint16_t>(character & 511), static_cast<uint8_t>((color >> 4) & 15),
                   static_cast<uint8_t>(color & 15)};
    std::fill(gs.cells, gs.cells + screen_cells, fill);
    present_screen();
}

void save_text_screen(text_cell *buffer) { std::copy(gs.cells, gs.cells + screen_cells, buffer); }

// The cells change in memory alone; the caller must present the screen to show them.
void restore_text_screen(const text_cell *buffer) {
    std::copy(buffer, buffer + screen_cells, gs.cells);
}

void set_cursor_shape(int shape) { gs.cursor_shape = shape; }

void place_cursor(int x, int y) {
    gs.cursor_x = x;
    gs.cursor_y = y;
}

void show_pointer() { gs.pointer_visible = 1; }
void hide_pointer() { gs.pointer_visible = 0; }

void set_pointer_size(int width, int height) {
    gs.pointer_width = width;
    gs.pointer_height = height;
}

// Back ends take the cell's centre in frame pixels and place it on their own
// device, scaled or not.
void warp_pointer_to_cell(int x, int y) {
    // The added 4 and 7 reach the middle of an 8 x 14 cell: column 10, row 2 gives pixel (84, 35).
    if (gs.render.warp_pointer) gs.render.warp_pointer(gs, x * 8 + 4, y * glyph_height + 7);
}

namespace {

// A small dot of inverted pixels, 12 x 8 with its corners cut, in whole
// groups of four columns so that the handheld's halved frame keeps it.
void draw_recording_mark(renderer &r) {
    constexpr int x = frame_width - 16, y = 4;
    // The three rectangles must not overlap, since a pixel inverted twice would look untouched.
    r.invert_rect(gs, x + 4, y, 4, 2);
    r.invert_rect(gs, x, y + 2, 12, 4);
    r.invert_rect(gs, x + 4, y + 6, 4, 2);
}

} // namespace

// A solid glyph hides its background, so the background colour is what stands out on it; elsewhere
// the foreground is used. When both are equal, flipping bit 3 gives a different colour.
int cursor_color(const text_cell &cell, int mode) {
    int c;
    if (glyph_is_solid(cell.char_index))
        c = cell.bg != cell.fg ? cell.bg : cell.fg ^ 8;
    else
        c = cell.fg != cell.bg ? cell.fg : cell.fg ^ 8;
    // Modes 1 and 2 repeat the colour in both halves of the byte: 5 becomes 0x55. Mode 3 joins it
    // with the background and adds 3: colour 5 on background 1 gives 0x15 + 3 = 24.
    if (mode == 1 || mode == 2) return ((c & 15) | (c << 4)) & 255;
    if (mode == 3) return (((c & 15) | ((cell.bg & 15) << 4)) + 3) & 255;
    return c;
}

// The order matters: the cells go first because the cursor, pointer and mark are laid over them,
// and the flip comes last to show the finished frame. A renderer may leave out an operation, so
// each is tested before use.
void present_screen() {
    uint32_t now = ticks_ms();
    // Unsigned subtraction keeps the interval right when the tick counter wraps. The blink moves
    // on only when a frame is presented.
    if (now - gs.cursor_blink_time > blink_interval_ms) {
        gs.cursor_blink_time = now;
        gs.cursor_blink_on = !gs.cursor_blink_on;
    }
    renderer &r = gs.render;
    if (r.draw_cells) r.draw_cells(gs);
    if (gs.cursor_blink_on && gs.cursor_shape != cursor_hidden && r.draw_cursor_bar &&
        gs.cursor_x >= 0 && gs.cursor_x < screen_columns && gs.cursor_y >= 0 &&
        gs.cursor_y < screen_rows) {
        const text_cell &cell = gs.cells[gs.cursor_y * screen_columns + gs.cursor_x];
        int color = cursor_color(cell, gs.display_mode);
        if (gs.cursor_shape == cursor_solid)
            r.draw_cursor_bar(gs, gs.cursor_x, gs.cursor_y, color, glyph_height, 0);
        else
            r.draw_cursor_bar(gs, gs.cursor_x, gs.cursor_y, color, 2, 12);
    }
    if (gs.pointer_visible && r.invert_rect && gs.pointer_width > 0 && gs.pointer_height > 0) {
        int px = std::clamp(get_pointer_x(), 0, frame_width - 1);
        int py = std::clamp(get_pointer_y(), 0, frame_height - 1);
        int w = std::min(gs.pointer_width, frame_width), h = std::min(gs.pointer_height, frame_height);
        // The pointer snaps to a grid of its own size: with width 8, pixel 100 goes to 96. The
        // test for sizes above zero guards this division.
        px = px / w * w;
        py = py / h * h;
        r.invert_rect(gs, px, py, std::min(w, frame_width - px), std::min(h, frame_height - py));
    }
    if (gs.recording_mark && r.invert_rect) draw_recording_mark(r);
    if (r.flip_frame) r.flip_frame(gs);
}

} // namespace vtl
