// The game and protected character sets: single rows, glyphs, whole sets
// and character-set files of 14-byte glyphs.
#pragma once

#include <cstdint>

namespace vtl {

// Glyphs 0..255 of the game set; rows 0..13. Out-of-range numbers are ignored
// (and read as 0).
void set_glyph_row(int glyph, int row, uint8_t value);
uint8_t get_glyph_row(int glyph, int row);
void set_glyph(int glyph, const uint8_t *rows /*14 bytes*/);
void get_glyph(int glyph, uint8_t *out /*14 bytes*/);

// The path is used as given (callers resolve world-relative names).
// 0, or -1 when the file cannot be opened; a short file fills what it holds.
int load_charset_file(const char *path);
// Number of glyphs read into the game set from the first glyph on, or -1.
int load_charset_part(const char *path, int first_glyph);
// Reads a whole set into the protected glyphs 256..511; 0 or -1.
int load_protected_charset(const char *path);
// Reads up to a whole set into memory; 0 or -1.
int read_charset_file(const char *path, uint8_t *out /*3584 bytes*/);

void set_game_charset(const uint8_t *charset /*3584 bytes*/);
void get_game_charset(uint8_t *out /*3584 bytes*/);

// True when all 14 rows of the glyph (0..511) are fully set.
bool glyph_is_solid(int glyph);
// True when all 14 rows of the game glyph (0..255) are clear; other numbers
// are not blank.
bool glyph_is_blank(int glyph);

} // namespace vtl
