// The desktop back end against a reference worked out pixel by pixel: frames
// in which few cells change, glyphs are edited and the palette, mode and fade
// change, at scale 1 (drawn straight onto the window surface), scaled up and
// shrunk, and after everything that may take the last frame off the device.
#include <SDL.h>

#include <vector>

#include "display/desktop_layout.h"
#include "display_reference_support.h"

namespace vtl::test {
namespace {

// The 640 x 350 frame as the device's 32-bit pixels.
std::vector<uint32_t> reference_frame(const graphics_state_record &gs, const pointer_rect &pointer) {
    std::vector<uint32_t> frame(frame_width * frame_height);
    for (int y = 0; y < frame_height; y++)
        for (int x = 0; x < frame_width; x++) {
            const text_cell &c = gs.cells[(y / glyph_height) * screen_columns + x / 8];
            uint8_t bits = gs.glyph_table[c.char_index % glyph_count][y % glyph_height];
            uint32_t &p = frame[y * frame_width + x];
            if (gs.display_mode == 0)
                p = gs.device_pixels[(bits >> (7 - x % 8)) & 1 ? c.fg % 32 : c.bg % 32];
            else
                p = gs.device_pixels[enhanced(gs.display_mode, c.bg, c.fg, (bits >> (6 - 2 * ((x % 8) / 2))) & 3)];
        }
    if (gs.cursor_blink_on && gs.cursor_shape != cursor_hidden) {
        const text_cell &c = gs.cells[gs.cursor_y * screen_columns + gs.cursor_x];
        uint32_t p = gs.device_pixels[cursor_color(c, gs.display_mode) % 256];
        for (int r = gs.cursor_shape == cursor_solid ? 0 : 12; r < glyph_height; r++)
            for (int x = 0; x < 8; x++) frame[(gs.cursor_y * glyph_height + r) * frame_width + gs.cursor_x * 8 + x] = p;
    }
    if (pointer.shown)
        for (int y = pointer.y; y < pointer.y + pointer.h; y++)
            for (int x = pointer.x; x < pointer.x + pointer.w; x++) frame[y * frame_width + x] ^= 0xFFFFFFFFu;
    return frame;
}

class desktop_reference_test : public reference_fixture {
protected:
    void SetUp() override {
        display_fixture::SetUp();
        start("desktop", [](config_record &c) {
            c.allow_resize = 1;
            c.window_width = frame_width;
            c.window_height = frame_height;
        });
    }
    // Every device pixel: the frame's pixel where the layout puts it (scaled
    // by a whole factor, or shrunk by picking), black around it.
    void expect_reference(const char *what, int frame_number) {
        pointer_rect pointer = random_cursor_and_pointer();
        present_screen();
        SDL_Surface *device = SDL_GetVideoSurface();
        ASSERT_TRUE(device);
        std::vector<uint32_t> frame = reference_frame(gs, pointer);
        desktop_layout l = layout_for(device->w, device->h);
        std::vector<uint8_t> rgb(static_cast<size_t>(device->w) * device->h * 3);
        int w = 0, h = 0;
        ASSERT_TRUE(gs.render.read_device(gs, rgb.data(), static_cast<int>(rgb.size()), w, h));
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                uint32_t want = 0;
                if (x >= l.x && x < l.x + l.width && y >= l.y && y < l.y + l.height) {
                    int fx = (x - l.x) * frame_width / l.width, fy = (y - l.y) * frame_height / l.height;
                    want = frame[fy * frame_width + fx];
                }
                Uint8 r, g, b;
                SDL_GetRGB(want, device->format, &r, &g, &b);
                const uint8_t *got = &rgb[(static_cast<size_t>(y) * w + x) * 3];
                if (got[0] != r || got[1] != g || got[2] != b) {
                    ADD_FAILURE() << what << ", " << w << " x " << h << ", mode " << gs.display_mode << ", frame "
                                  << frame_number << ": device (" << x << ", " << y << ") is " << int(got[0]) << ","
                                  << int(got[1]) << "," << int(got[2]) << ", want " << int(r) << "," << int(g) << ","
                                  << int(b);
                    return;
                }
            }
    }
};

// Few changes at a time in every layout, and between them what takes the
// last frame off the device: a new window size or full screen (a new
// surface), and something drawn over the window (the window shown again,
// a screenshot) after which the frame is reported lost.
TEST_F(desktop_reference_test, FramesWithFewChangesAndRedrawEventsMatchPixelForPixel) {
    random_screen();
    expect_reference("first frame", 0);
    const int sizes[][2] = {{640, 350}, {1280, 700}, {1300, 731}, {500, 300}, {643, 351}};
    for (int frame = 1; frame < 48; frame++) {
        uint32_t pick = next();
        if (pick % 8 == 6) {
            const int *size = sizes[next() % 5];
            resize_window(size[0], size[1]);
        } else if (pick % 8 == 7) {
            // Something else drew over the window; the platform says so.
            SDL_Surface *device = SDL_GetVideoSurface();
            SDL_FillRect(device, nullptr, SDL_MapRGB(device->format, 255, 255, 255));
            forget_shown_frame();
        } else {
            few_changes(pick);
        }
        expect_reference("few changes", frame);
        if (HasFailure()) return;
        expect_reference("nothing changed", frame);
        if (HasFailure()) return;
    }
    toggle_fullscreen();
    few_changes(1);
    expect_reference("full screen", 48);
    toggle_fullscreen();
    expect_reference("window again", 49);
}

} // namespace
} // namespace vtl::test
