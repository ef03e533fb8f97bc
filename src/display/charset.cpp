// Character-set operations on the display record's glyph table. Every change
// tells the renderer, for back ends that cache converted glyphs.
#include "display/charset.h"

#include <cstdio>
#include <cstring>

#include "display/graphics_state.h"
#include "platform/bounded_read.h"

namespace vtl {

namespace {

// Edits and reads the glyph table in the shared graphics state, where the game set starts at glyph
// 0 and the protected set at protected_glyph. Writers store first and then call the renderer's
// hook for a row, a glyph or the whole table, so a back end that converts glyphs sees the new
// rows. Hooks may be null, and readers call none.
auto &gs = graphics_state;

bool game_glyph(int glyph) { return glyph >= 0 && glyph < charset_glyphs; }

void changed_all() {
    if (gs.render.glyphs_changed_all) gs.render.glyphs_changed_all(gs);
}

long length_of(std::FILE *f) {
    if (std::fseek(f, 0, SEEK_END) != 0) return 0;
    long n = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    return n < 0 ? 0 : n;
}

} // namespace

void set_glyph_row(int glyph, int row, uint8_t value) {
    if (!game_glyph(glyph) || row < 0 || row >= glyph_height) return;
    gs.glyph_table[glyph][row] = value;
    if (gs.render.glyph_row_changed) gs.render.glyph_row_changed(gs, glyph, row);
}

uint8_t get_glyph_row(int glyph, int row) {
    if (!game_glyph(glyph) || row < 0 || row >= glyph_height) return 0;
    return gs.glyph_table[glyph][row];
}

void set_glyph(int glyph, const uint8_t *rows) {
    if (!game_glyph(glyph)) return;
    std::memcpy(gs.glyph_table[glyph], rows, glyph_height);
    if (gs.render.glyph_changed) gs.render.glyph_changed(gs, glyph);
}

void get_glyph(int glyph, uint8_t *out) {
    if (!game_glyph(glyph)) {
        // The output is filled even for a bad number, so callers never read uninitialised rows.
        std::memset(out, 0, glyph_height);
        return;
    }
    std::memcpy(out, gs.glyph_table[glyph], glyph_height);
}

// A short set fills only what it holds; only a regular file is read.
int read_charset_file(const char *path, uint8_t *out) {
    return path && read_file_head(path, out, charset_bytes) >= 0 ? 0 : -1;
}

int load_charset_file(const char *path) {
    // Reads straight into the live table, running on from glyph to glyph, as the rows lie next to
    // each other. On failure the hook is not called.
    if (read_charset_file(path, &gs.glyph_table[0][0]) != 0) return -1;
    changed_all();
    return 0;
}

int load_protected_charset(const char *path) {
    if (read_charset_file(path, &gs.glyph_table[protected_glyph][0]) != 0) return -1;
    changed_all();
    return 0;
}

int load_charset_part(const char *path, int first_glyph) {
    std::FILE *f = path ? open_regular_file(path, "rb") : nullptr;
    if (!f) return -1;
    // A first glyph outside the set counts as nothing read, 0, while -1 is kept for a file that
    // does not open.
    if (first_glyph < 0 || first_glyph >= charset_glyphs) {
        std::fclose(f);
        return 0;
    }
    // Whole glyphs only: 30 bytes hold 2, and the last 2 bytes are left unread.
    long n = length_of(f) / glyph_height;
    // Keeps the read out of the protected glyphs: from glyph 250, a full set is cut to 6.
    if (first_glyph + n > charset_glyphs) n = charset_glyphs - first_glyph;
    size_t got = std::fread(gs.glyph_table[first_glyph], glyph_height, static_cast<size_t>(n), f);
    std::fclose(f);
    changed_all();
    return static_cast<int>(got);
}

void set_game_charset(const uint8_t *charset) {
    std::memcpy(&gs.glyph_table[0][0], charset, charset_bytes);
    changed_all();
}

void get_game_charset(uint8_t *out) { std::memcpy(out, &gs.glyph_table[0][0], charset_bytes); }

bool glyph_is_solid(int glyph) {
    // Covers both sets, unlike glyph_is_blank, which answers false for a protected glyph even when
    // its rows are clear.
    if (glyph < 0 || glyph >= glyph_count) return false;
    for (uint8_t row : gs.glyph_table[glyph])
        if (row != 0xFF) return false;
    return true;
}

bool glyph_is_blank(int glyph) {
    if (glyph < 0 || glyph >= 256) return false;
    for (uint8_t row : gs.glyph_table[glyph])
        if (row != 0) return false;
    return true;
}

} // namespace vtl
