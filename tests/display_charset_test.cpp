// Character sets: rows, glyphs, whole sets, files and the renderer's notices.
#include "display/charset.h"
#include "display_support.h"

namespace vtl::test {
namespace {

// Checks reading, writing and loading of glyphs in the shared graphics_state table, whose entries
// 0 to 255 are the game set and those from 256 on the protected set. Tests change glyphs through
// the set and load functions, then read back through the getters, or look into the table itself
// for protected glyphs, which get_glyph_row doesn't reach. Hooks placed in the render record count
// the notices that writes send.
auto &gs = graphics_state;

using charset_test = display_fixture;

int all_changes = 0, glyph_changes = 0, row_changes = 0;
void on_all(graphics_state_record &) { all_changes++; }
void on_glyph(graphics_state_record &, int) { glyph_changes++; }
void on_row(graphics_state_record &, int, int) { row_changes++; }

TEST_F(charset_test, RowsAndGlyphsOfTheGameSet) {
    gs.render.glyphs_changed_all = on_all;
    gs.render.glyph_changed = on_glyph;
    gs.render.glyph_row_changed = on_row;
    // The counters live outside the fixture and would carry values over from an earlier run of the
    // hooks.
    all_changes = glyph_changes = row_changes = 0;
    set_glyph_row(65, 3, 0x81);
    EXPECT_EQ(get_glyph_row(65, 3), 0x81);
    uint8_t rows[14] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, back[14];
    set_glyph(255, rows);
    get_glyph(255, back);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 14), std::vector<uint8_t>(rows, rows + 14));
    EXPECT_EQ(row_changes, 1);
    // Writing a whole glyph sends one glyph notice, not fourteen row notices.
    EXPECT_EQ(glyph_changes, 1);
    // Out of range: nothing written, the protected set stays as it is.
    uint8_t before = gs.glyph_table[256][0];
    // before ^ 0xFF differs from the old row in every bit, so a write past glyph 255 could not go
    // unseen.
    set_glyph_row(256, 0, before ^ 0xFF);
    set_glyph_row(0, 14, 0xFF);
    set_glyph(-1, rows);
    EXPECT_EQ(gs.glyph_table[256][0], before);
    EXPECT_EQ(get_glyph_row(300, 0), 0);
    EXPECT_EQ(row_changes, 1);
}

TEST_F(charset_test, WholeSetRoundTrip) {
    std::vector<uint8_t> set(3584), back(3584);
    for (size_t i = 0; i < set.size(); i++) set[i] = static_cast<uint8_t>(i * 7);
    uint8_t protected_row = gs.glyph_table[300][5];
    set_game_charset(set.data());
    get_game_charset(back.data());
    EXPECT_EQ(set, back);
    EXPECT_EQ(gs.glyph_table[300][5], protected_row);
}

TEST_F(charset_test, PartialFilesAndMissingFiles) {
    std::vector<uint8_t> two(28);
    for (size_t i = 0; i < two.size(); i++) two[i] = static_cast<uint8_t>(0xA0 + i);
    std::string part = file("two.chr", two);
    gs.glyph_table[256][0] = 0x3C;
    // The file offers two glyphs of 14 bytes from 255 on; the first one fits, and the result
    // counts the glyphs loaded.
    EXPECT_EQ(load_charset_part(part.c_str(), 255), 1);
    EXPECT_EQ(get_glyph_row(255, 0), 0xA0);
    EXPECT_EQ(gs.glyph_table[256][0], 0x3C); // nothing past the game set
    EXPECT_EQ(load_charset_part(part.c_str(), 10), 2);
    EXPECT_EQ(get_glyph_row(11, 13), 0xA0 + 27);
    EXPECT_EQ(load_charset_part(path("none.chr").c_str(), 0), -1);
    EXPECT_EQ(load_charset_file(path("none.chr").c_str()), -1);

    // A short full-set file fills what it holds and leaves the rest.
    set_glyph_row(2, 0, 0x55);
    // The 28 bytes end with glyph 1, so row 0 of glyph 2 is the first byte that must survive. A
    // short file still returns 0 here, the result for success.
    EXPECT_EQ(load_charset_file(part.c_str()), 0);
    EXPECT_EQ(get_glyph_row(1, 13), 0xA0 + 27);
    EXPECT_EQ(get_glyph_row(2, 0), 0x55);
}

TEST_F(charset_test, ShippedGameSetCoversCodePage437) {
    std::string dir = VTL_SOURCE_DIR "/resources/";
    ASSERT_EQ(load_charset_file((dir + "vtl_default.chr").c_str()), 0);
    EXPECT_EQ(load_protected_charset((dir + "vtl_edit.chr").c_str()), 0);
    auto blank = [](int g) {
        for (uint8_t row : gs.glyph_table[g])
            if (row) return false;
        return true;
    };
    for (int g = 0; g < 256; g++)
        EXPECT_EQ(blank(g), g == 0 || g == 32 || g == 255) << "glyph " << g;
    EXPECT_TRUE(glyph_is_solid(219));
    EXPECT_TRUE(glyph_is_solid(256 + 219));
    EXPECT_FALSE(glyph_is_solid('A'));
    // Line-drawing glyphs reach the cell edges, so that lines join.
    auto full_row = [](int g) {
        for (uint8_t row : gs.glyph_table[g])
            if (row == 0xFF) return true;
        return false;
    };
    // ANDing the rows keeps the columns set in each of them, so one surviving bit means an
    // unbroken vertical line.
    auto full_column = [](int g) {
        uint8_t all = 0xFF;
        for (uint8_t row : gs.glyph_table[g]) all &= row;
        return all != 0;
    };
    // Glyph 197 is a cross, so it has to pass both this check and the next.
    for (int g : {196, 205, 197, 194, 203, 202}) EXPECT_TRUE(full_row(g)) << "glyph " << g;
    for (int g : {179, 186, 197, 180, 185, 204}) EXPECT_TRUE(full_column(g)) << "glyph " << g;
}


} // namespace
} // namespace vtl::test
