// Colours, intensities, fades, palette files, screen modes and the output
// palette.
#include <unistd.h>

#include <climits>

#include "display/charset.h"
#include "display/screen_mode.h"
#include "display_support.h"
#include "platform/paths.h"

namespace vtl::test {
namespace {

auto &gs = graphics_state;

using palette_test = display_fixture;

TEST_F(palette_test, ComponentsAreScaledAndReadBackRounded) {
    set_color_rgb(3, 63, 0, 32);
    expect_rgb(gs.base_palette[3], 255, 0, 129);
    int r, g, b;
    get_color_rgb(3, r, g, b);
    EXPECT_EQ(r, 63);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 32);
    // Every 6-bit value survives the round trip.
    for (int c = 0; c <= 63; c++) {
        set_color_green(4, c);
        EXPECT_EQ(get_color_green(4), c) << c;
    }
}

TEST_F(palette_test, ComponentAbove63WrapsStoredButShowsFullProduct) {
    set_color_red(5, 100); // 100 * 255 / 63 = 404
    EXPECT_EQ(gs.base_palette[5].r, 404 & 255);
    EXPECT_EQ(gs.shown_palette[5].r, 255);
    set_color_green(5, INT_MAX); // no wrap in the product: (INT_MAX * 255 / 63) & 255
    EXPECT_EQ(gs.base_palette[5].g, 130);
    EXPECT_EQ(gs.shown_palette[5].g, 255);
    set_color_blue(5, -7); // taken as 0, not as a huge unsigned value
    EXPECT_EQ(gs.base_palette[5].b, 0);
    set_color_rgb(300, 1, 2, 3); // out of range: ignored, no crash
    set_color_rgb(-1, 1, 2, 3);
}

TEST_F(palette_test, IntensityScalesShownColourUpToTheLimit) {
    set_color_rgb(1, 63, 63, 63);
    // 2139062144 × 255 wraps a 32-bit product to 128: it must still be bright.
    struct { int percent, shown; } cases[] = {
        {50, 127}, {200, 255}, {0, 0}, {100, 255}, {2139062144, 255}, {INT_MAX, 255}};
    for (auto c : cases) {
        set_intensity(1, c.percent);
        expect_rgb(gs.shown_palette[1], c.shown, c.shown, c.shown);
        EXPECT_EQ(get_intensity(1), c.percent);
        EXPECT_EQ(gs.base_palette[1].r, 255); // the set colour is untouched
    }
}

TEST_F(palette_test, WhileFadedIntensityIsOnlyKept) {
    fade_out_instant();
    ASSERT_TRUE(is_faded());
    palette_entry before = gs.shown_palette[2];
    set_intensity(2, 40);
    expect_rgb(gs.shown_palette[2], before.r, before.g, before.b);
    EXPECT_EQ(get_intensity(2), 0);
    fade_in_instant();
    EXPECT_EQ(get_intensity(2), 40);
    EXPECT_EQ(gs.shown_palette[2].g, 0xAA * 40 / 100);
}

// Records every palette the fades hand to the renderer.
std::vector<std::vector<int>> seen_intensities;
void record_colors(graphics_state_record &state, const palette_entry *, int) {
    seen_intensities.emplace_back(state.intensity, state.intensity + 16);
}

TEST_F(palette_test, GradualFadesReturnEachColourToItsIntensityNeverAbove) {
    const int before[16] = {100, 40, 0, 70, 100, 100, 55, 100, 10, 100, 100, 100, 150, 100, 100, 5};
    for (int c = 0; c < 16; c++) set_intensity(c, before[c]);
    gs.render.load_colors = record_colors;
    seen_intensities.clear();
    uint32_t start = ticks_ms();
    fade_out_gradual();
    EXPECT_TRUE(is_faded());
    EXPECT_EQ(seen_intensities.size(), 11u);
    for (int c = 0; c < 16; c++) EXPECT_EQ(get_intensity(c), 0);
    EXPECT_GE(ticks_ms() - start, 11u * 16u); // paced frames
    seen_intensities.clear();
    fade_in_gradual();
    EXPECT_FALSE(is_faded());
    EXPECT_EQ(seen_intensities.size(), 10u);
    for (const auto &frame : seen_intensities)
        for (int c = 0; c < 16; c++) EXPECT_LE(frame[c], before[c]) << "colour " << c;
    for (int c = 0; c < 16; c++) EXPECT_EQ(get_intensity(c), before[c]) << "colour " << c;
    // Protected colours never fade.
    for (int c = 16; c < 32; c++) EXPECT_EQ(get_intensity(c), 100);
}

TEST_F(palette_test, FadesDoNothingTwice) {
    fade_out_instant();
    set_intensity(3, 20); // kept only
    fade_out_gradual();   // already faded: nothing
    EXPECT_EQ(gs.kept_intensity[3], 20);
    fade_in_instant();
    fade_in_gradual(); // not faded: nothing
    EXPECT_EQ(get_intensity(3), 20);
}

TEST_F(palette_test, PaletteFileIsLimitedByMode) {
    std::vector<uint8_t> bytes(60);
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = static_cast<uint8_t>(i + 1);
    std::string pal = file("sixty.pal", bytes);
    load_palette_file(pal.c_str());
    EXPECT_EQ(get_color_red(0), 1);
    EXPECT_EQ(get_color_blue(15), 48);
    expect_rgb(gs.base_palette[16], 0, 0, 0); // protected colours untouched
    select_screen_mode(2);
    for (int c = 0; c < 256; c++) set_color_rgb(c, 0, 0, 0);
    load_palette_file(pal.c_str());
    EXPECT_EQ(get_color_blue(19), 60);
    EXPECT_EQ(get_color_red(20), 0);
    load_palette_file(path("missing.pal").c_str()); // changes nothing
    EXPECT_EQ(get_color_blue(19), 60);
}

TEST_F(palette_test, RestoreDefaultPaletteKeepsIntensities) {
    set_intensity(9, 50);
    set_color_rgb(9, 0, 0, 0);
    restore_default_palette();
    expect_rgb(gs.base_palette[9], 0x55, 0x55, 0xFF);
    expect_rgb(gs.shown_palette[9], 0x55 / 2, 0x55 / 2, 0xFF / 2);
    EXPECT_EQ(get_intensity(9), 50);
}

TEST_F(palette_test, OutputPalettePerMode) {
    palette_entry out[256];
    EXPECT_EQ(build_output_palette(out), 32);
    expect_rgb(out[31], 0xFF, 0xFF, 0xFF);
    select_screen_mode(1);
    EXPECT_EQ(build_output_palette(out), 256);
    // Entry 0x1E: two thirds of colour 14 (FF FF 55), one third of colour 1.
    expect_rgb(out[0x1E], (2 * 0xFF + 0) / 3, (2 * 0xFF + 0) / 3, (2 * 0x55 + 0xAA) / 3);
    EXPECT_EQ(gs.output_count, 256); // refresh_palette ran on entering mode 1
}

// The renderer must get the 32 plain colours back whenever mode 0 starts,
// whichever mode it comes from.
TEST_F(palette_test, EveryModeChangeLeavesTheRendererTheModesPalette) {
    palette_entry want[256];
    for (int from : {1, 0, 2, 3}) {
        select_screen_mode(0);
        select_screen_mode(from);
        select_screen_mode(0);
        SCOPED_TRACE(testing::Message() << "from mode " << from);
        ASSERT_EQ(gs.output_count, 32);
        ASSERT_EQ(build_output_palette(want), 32);
        for (int c = 0; c < 32; c++) expect_rgb(gs.output_palette[c], want[c].r, want[c].g, want[c].b);
    }
}

// Mode 1 reads 768 bytes of a palette file, as many as the wide family, but
// shows only colours 0..15: what the file wrote into 16..31 must not reach
// mode 0's dialogs.
TEST_F(palette_test, ProtectedColoursAreTheDefaultsAfterAPaletteFileInModeOne) {
    select_screen_mode(1);
    load_palette_file(file("bright.pal", std::vector<uint8_t>(768, 63)).c_str());
    ASSERT_EQ(gs.base_palette[20].r, 255) << "the file reached colour 20 in mode 1";
    select_screen_mode(0);
    EXPECT_EQ(get_color_red(1), 63); // the game colours are the world's to change
    ASSERT_EQ(gs.output_count, 32);
    for (int c = 0; c < 16; c++) {
        SCOPED_TRACE(testing::Message() << "protected colour " << 16 + c);
        expect_rgb(gs.shown_palette[16 + c], default_colors[c].r, default_colors[c].g, default_colors[c].b);
        expect_rgb(gs.output_palette[16 + c], default_colors[c].r, default_colors[c].g, default_colors[c].b);
        EXPECT_EQ(get_intensity(16 + c), 100);
    }
}

TEST_F(palette_test, RefreshPaletteNeedsNoVideo) {
    gs.render = {};
    refresh_palette();
    EXPECT_EQ(gs.output_count, 32);
}

TEST(enhanced_entry, TableOfThePixelValues) {
    // bg 3, fg 10
    EXPECT_EQ(enhanced_entry(1, 3, 10, 0), 0x33);
    EXPECT_EQ(enhanced_entry(1, 3, 10, 1), 0x3A);
    EXPECT_EQ(enhanced_entry(2, 3, 10, 2), 0xA3);
    EXPECT_EQ(enhanced_entry(2, 3, 10, 3), 0xAA);
    EXPECT_EQ(enhanced_entry(3, 3, 10, 0), 0x3A);
    EXPECT_EQ(enhanced_entry(3, 3, 10, 1), 0x3C);
    EXPECT_EQ(enhanced_entry(3, 3, 10, 2), 0x3B);
    // Mode 3 wraps: base 255.
    EXPECT_EQ(enhanced_entry(3, 15, 15, 1), 1);
    EXPECT_EQ(enhanced_entry(3, 15, 15, 3), 2);
    // Only the low nibbles count (UI colours in enhanced modes).
    EXPECT_EQ(enhanced_entry(1, 19, 26, 1), 0x3A);
}

// A scratch resource directory whose svtl.pal has a known first colour.
class screen_mode_test : public display_fixture {
protected:
    void SetUp() override {
        display_fixture::SetUp();
        char cwd[PATH_MAX];
        ASSERT_TRUE(::getcwd(cwd, sizeof cwd));
        saved_cwd = cwd;
        std::vector<uint8_t> pal(768, 0);
        pal[0] = 10, pal[1] = 20, pal[2] = 30;
        for (int i = 0; i < resource_count; i++) file(resource_name(i), {});
        file("svtl.pal", pal);
        locate_resources(path("vantorel").c_str());
    }
    void TearDown() override {
        free_resources();
        ASSERT_EQ(::chdir(saved_cwd.c_str()), 0);
        display_fixture::TearDown();
    }
    std::string saved_cwd;
};

TEST_F(screen_mode_test, SvtlPaletteLoadsOnceAndSurvivesTheReturn) {
    set_color_rgb(1, 5, 5, 5);
    select_screen_mode(2);
    EXPECT_EQ(current_screen_mode(), 2);
    EXPECT_EQ(get_color_red(0), 10);
    EXPECT_EQ(get_color_blue(0), 30);
    EXPECT_EQ(get_intensity(200), 100);
    set_color_rgb(0, 63, 1, 2);
    set_color_rgb(40, 7, 8, 9);
    select_screen_mode(0);
    // The 16-colour family is back, with its protected colours.
    EXPECT_EQ(get_color_red(1), 5);
    expect_rgb(gs.shown_palette[20], 0xAA, 0x00, 0x00);
    select_screen_mode(2);
    EXPECT_EQ(get_color_red(0), 63);
    EXPECT_EQ(get_color_red(40), 7);
    select_screen_mode(0);
    reset_svtl_palette();
    select_screen_mode(3);
    EXPECT_EQ(get_color_red(0), 10); // reloaded after a reset
}

TEST_F(screen_mode_test, SwitchWithinAFamilyOnlySetsTheMode) {
    select_screen_mode(2);
    set_color_rgb(0, 1, 1, 1);
    select_screen_mode(3);
    EXPECT_EQ(get_color_red(0), 1);
    select_screen_mode(6); // only the low two bits count
    EXPECT_EQ(current_screen_mode(), 2);
}

TEST_F(screen_mode_test, EnteringTheWideFamilyWhileFadedStaysDark) {
    fade_out_instant();
    select_screen_mode(2);
    EXPECT_EQ(get_intensity(0), 0);
    EXPECT_EQ(gs.kept_intensity[0], 100);
    fade_in_instant();
    EXPECT_EQ(get_intensity(0), 100);
    EXPECT_EQ(gs.shown_palette[0].r, 10 * 255 / 63);
    // Back and forth while faded: the second entry (palette already loaded)
    // is dark as well, with no protected colour left showing.
    select_screen_mode(0);
    fade_out_instant();
    select_screen_mode(2);
    palette_entry out[256];
    build_output_palette(out);
    for (int c = 0; c < 256; c++) ASSERT_EQ(out[c].r | out[c].g | out[c].b, 0) << "colour " << c;
    fade_in_instant();
    EXPECT_EQ(gs.shown_palette[0].r, 10 * 255 / 63);
}

} // namespace
} // namespace vtl::test
