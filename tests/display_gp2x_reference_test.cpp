// The handheld back end against a reference worked out pixel by pixel: every
// device pixel of random screens in every mode, with the cursor, the pointer
// and palette, mode and fade changes between frames, compared exactly.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "display/gp2x_pixels.h"
#include "display/renderers.h"
#include "display_reference_support.h"

namespace vtl::test {
namespace {

auto &gs = graphics_state;

constexpr uint16_t mask565 = 0x7BEF; // the dummy driver's 5-6-5 surface

uint16_t mean(uint16_t a, uint16_t b) {
    return a == b ? a : static_cast<uint16_t>(((a >> 1) & mask565) + ((b >> 1) & mask565));
}

// The device image, one logical pixel pair at a time, then the squeeze line
// by line as the accumulator says.
std::vector<uint16_t> reference_image(const pointer_rect &pointer) {
    std::vector<uint16_t> mid(frame_height * gp2x_width);
    auto px = [&](int x, int y) -> uint16_t & { return mid[y * gp2x_width + x]; };
    for (int y = 0; y < frame_height; y++)
        for (int x = 0; x < gp2x_width; x++) {
            const text_cell &c = gs.cells[(y / glyph_height) * screen_columns + x / 4];
            uint8_t bits = gs.glyph_table[c.char_index % glyph_count][y % glyph_height];
            int v = (bits >> (6 - 2 * (x % 4))) & 3;
            if (gs.display_mode == 0) {
                auto f = static_cast<uint16_t>(gs.device_pixels[c.fg % 32]);
                auto b = static_cast<uint16_t>(gs.device_pixels[c.bg % 32]);
                px(x, y) = v == 3 ? f : v == 0 ? b : mean(f, b);
            } else {
                px(x, y) = static_cast<uint16_t>(
                    gs.device_pixels[enhanced(gs.display_mode, c.bg, c.fg, v)]);
            }
        }
    if (gs.cursor_blink_on && gs.cursor_shape != cursor_hidden) {
        const text_cell &c = gs.cells[gs.cursor_y * screen_columns + gs.cursor_x];
        auto p = static_cast<uint16_t>(gs.device_pixels[cursor_color(c, gs.display_mode) % 256]);
        int first = gs.cursor_shape == cursor_solid ? 0 : 12;
        for (int r = first; r < glyph_height; r++)
            for (int x = 0; x < 4; x++) px(gs.cursor_x * 4 + x, gs.cursor_y * glyph_height + r) = p;
    }
    if (pointer.shown)
        // Four logical pixels to a 32-bit word of the handheld frame.
        for (int y = pointer.y; y < pointer.y + pointer.h; y++)
            for (int w = pointer.x / 4; w < pointer.x / 4 + pointer.w / 4 && w < gp2x_width / 2; w++)
                for (int x = 2 * w; x < 2 * w + 2; x++) px(x, y) = static_cast<uint16_t>(~px(x, y));

    std::vector<uint16_t> device(gp2x_width * gp2x_height);
    int accumulator = 0, line = 0;
    for (int d = 0; d < gp2x_height; d++) {
        accumulator += 11;
        bool blend = accumulator > 23;
        for (int x = 0; x < gp2x_width; x++)
            device[d * gp2x_width + x] = blend ? mean(px(x, line), px(x, line + 1)) : px(x, line);
        line += blend ? 2 : 1;
        if (blend) accumulator -= 24;
    }
    return device;
}

class gp2x_reference_test : public reference_fixture {
protected:
    void SetUp() override {
        display_fixture::SetUp();
        start("gp2x", [](config_record &) {});
    }
    // The device image in 5-6-5 pixels: the top bits of each channel are the
    // pixel's fields whether or not the library replicates bits below them.
    std::vector<uint16_t> shown() {
        std::vector<uint8_t> rgb(gp2x_width * gp2x_height * 3);
        int w = 0, h = 0;
        EXPECT_TRUE(gs.render.read_device(gs, rgb.data(), static_cast<int>(rgb.size()), w, h));
        EXPECT_EQ(w, gp2x_width);
        EXPECT_EQ(h, gp2x_height);
        std::vector<uint16_t> out(gp2x_width * gp2x_height);
        for (size_t i = 0; i < out.size(); i++)
            out[i] = static_cast<uint16_t>((rgb[3 * i] >> 3) << 11 | (rgb[3 * i + 1] >> 2) << 5 |
                                           rgb[3 * i + 2] >> 3);
        return out;
    }
    // The device after a present, as red, green, blue bytes.
    std::vector<uint8_t> device_rgb() {
        present_screen();
        std::vector<uint8_t> rgb(gp2x_width * gp2x_height * 3);
        int w = 0, h = 0;
        EXPECT_TRUE(gs.render.read_device(gs, rgb.data(), static_cast<int>(rgb.size()), w, h));
        return rgb;
    }
    void expect_reference(const char *what, int frame) {
        pointer_rect p = random_cursor_and_pointer();
        present_screen();
        std::vector<uint16_t> want = reference_image(p), got = shown();
        for (size_t i = 0; i < want.size(); i++)
            if (got[i] != want[i]) {
                ADD_FAILURE() << what << ", mode " << gs.display_mode << ", frame " << frame
                              << ": device (" << i % gp2x_width << ", " << i / gp2x_width << ") is 0x"
                              << std::hex << got[i] << ", want 0x" << want[i];
                return;
            }
    }
};

TEST_F(gp2x_reference_test, RandomScreensInEveryModeMatchPixelForPixel) {
    for (int mode : {0, 1, 2, 3, 0, 2, 1, 3}) {
        select_screen_mode(mode);
        refresh_palette();
        for (int frame = 0; frame < 4; frame++) {
            random_screen();
            expect_reference("new screen", frame);
            // The same cells again under changed colours: what was worked
            // out for the old colours must not show.
            random_colours();
            expect_reference("new colours", frame);
        }
    }
}

TEST_F(gp2x_reference_test, FadesAndUnchangedFramesMatch) {
    random_screen();
    for (int mode = 0; mode < 4; mode++) {
        select_screen_mode(mode);
        refresh_palette();
        expect_reference("first frame", 0);
        expect_reference("same screen again", 1);
        fade_out_instant();
        expect_reference("faded out", 2);
        fade_in_instant();
        expect_reference("faded in", 3);
    }
}

// Frames after the first redraw only what changed: a few cells at a time
// (runs, scattered cells, the last cell), glyphs edited through the
// character set and straight in the table, and between them palette, mode
// and fade changes, with the cursor and pointer moving over it all.
TEST_F(gp2x_reference_test, FramesWithFewChangesMatchPixelForPixel) {
    random_screen();
    expect_reference("first frame", 0);
    for (int frame = 1; frame < 60; frame++) {
        few_changes(next());
        expect_reference("few changes", frame);
        if (HasFailure()) return;
        expect_reference("nothing changed", frame);
    }
}

// Devices of 24 and 32 bits show the colours the 16-bit device shows (read
// back, each channel's top bits are the 5-6-5 pixel's), on whole frames and
// on frames where only a few cells changed; a depth without a conversion is
// refused with the depth named.
TEST_F(gp2x_reference_test, OtherDepthsShowTheSamePixelsOrAreRefused) {
    using surface_ptr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
    for (int depth : {32, 24}) {
        SCOPED_TRACE(depth);
        surface_ptr device(SDL_CreateRGBSurface(SDL_SWSURFACE, gp2x_width, gp2x_height, depth, 0, 0, 0, 0),
                           SDL_FreeSurface);
        ASSERT_TRUE(device);
        ASSERT_TRUE(gp2x_take_surface(gs, device.get()));
        refresh_palette();
        random_screen();
        expect_reference("first frame", 0);
        for (int frame = 1; frame < 12; frame++) {
            for (int n = 0; n < 20; n++) gs.cells[next() % screen_cells].char_index ^= 3;
            if (frame % 4 == 0) random_colours();
            expect_reference("few changes", frame);
        }
        ASSERT_TRUE(gp2x_take_surface(gs, SDL_GetVideoSurface()));
    }
    // 5-5-5 pixels are drawn and averaged in their own format: red and blue
    // as at 16 bits, green within a step (it averages one bit fewer).
    random_screen();
    std::vector<uint8_t> at16 = device_rgb();
    surface_ptr fifteen(SDL_CreateRGBSurface(SDL_SWSURFACE, gp2x_width, gp2x_height, 15, 0x7C00, 0x03E0, 0x001F, 0),
                        SDL_FreeSurface);
    ASSERT_TRUE(fifteen);
    ASSERT_TRUE(gp2x_take_surface(gs, fifteen.get()));
    refresh_palette();
    std::vector<uint8_t> at15 = device_rgb();
    for (size_t i = 0; i < at16.size(); i++) {
        int step = std::abs((at15[i] >> 3) - (at16[i] >> 3));
        ASSERT_LE(step, i % 3 == 1 ? 1 : 0) << "15 bits, byte " << i;
    }
    ASSERT_TRUE(gp2x_take_surface(gs, SDL_GetVideoSurface()));
    refresh_palette();
    surface_ptr paletted(SDL_CreateRGBSurface(SDL_SWSURFACE, gp2x_width, gp2x_height, 8, 0, 0, 0, 0), SDL_FreeSurface);
    ASSERT_TRUE(paletted);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(gp2x_take_surface(gs, paletted.get()));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("gives 8 bits per pixel"), std::string::npos);
    present_screen(); // nothing to show on, and nothing breaks
}

} // namespace
} // namespace vtl::test
