// Video start-up with the video library's dummy driver: choosing a back end,
// what each back end puts on its device, resizing and fullscreen.
#include <cstring>

#include "display/dumps.h"
#include "display/renderers.h"
#include "display/text_screen.h"
#include "display/video.h"
#include "display_png_reader.h"
#include "display_support.h"
#include "platform/config.h"
#include "input/input_state.h"

namespace vtl::test {
namespace {

auto &gs = graphics_state;

class video_test : public display_fixture {
protected:
    void SetUp() override {
        display_fixture::SetUp();
        config_defaults(config);
        config.automation.headless = 1;
        static bool started = platform_init(config) != 0;
        ASSERT_TRUE(started);
    }
    void TearDown() override {
        stop_video();
        display_fixture::TearDown();
    }
    // A white solid cell at (0, 0) on black, shown at full intensity.
    void show_test_screen() {
        std::fill(std::begin(gs.glyph_table[1]), std::end(gs.glyph_table[1]), 0xFF);
        for (auto &c : gs.cells) c = {0, 0, 0};
        gs.cells[0] = {1, 0, 15};
        gs.cells[1] = {1, 0, 4};
        set_cursor_shape(cursor_hidden);
        fade_in_instant();
        present_screen();
    }
    std::vector<uint8_t> device(int &w, int &h) {
        std::vector<uint8_t> rgb(4096 * 4096 * 3);
        EXPECT_TRUE(gs.render.read_device(gs, rgb.data(), static_cast<int>(rgb.size()), w, h));
        return rgb;
    }
    config_record config;
};

TEST_F(video_test, HandheldShowsTheSqueezedHalvedFrame) {
    std::strcpy(config.video_output, "GP2X");
    config.window_width = 1000; // the handheld ignores what it cannot show
    ASSERT_TRUE(start_video(config));
    renderer gp2x{};
    register_gp2x_renderer(gp2x);
    EXPECT_EQ(gs.render.flip_frame, gp2x.flip_frame);
    EXPECT_EQ(gs.window_width, 320);
    EXPECT_EQ(gs.depth, 16);
    EXPECT_TRUE(is_faded()); // start-up leaves the screen faded out
    EXPECT_EQ(gs.display_mode, 0);
    EXPECT_FALSE(gs.pointer_visible);
    show_test_screen();
    int w, h;
    std::vector<uint8_t> rgb = device(w, h);
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 240);
    EXPECT_GE(rgb[0], 0xF0); // white, as 5-6-5 shows it
    EXPECT_NEAR(rgb[4 * 3], 0xAA, 8); // the red cell starts at device x 4
    EXPECT_EQ(rgb[4 * 3 + 1], 0);
    EXPECT_EQ(rgb[8 * 3], 0);
    // 14 frame lines become device lines 0..9, then a blend of lines 14 and 15.
    EXPECT_GE(rgb[(9 * 320) * 3], 0xF0);
    EXPECT_EQ(rgb[(10 * 320) * 3], 0);
}

TEST_F(video_test, DesktopShowsTheFrameScaledAndConvertsThePointer) {
    std::strcpy(config.video_output, "desktop");
    config.allow_resize = 1;
    ASSERT_TRUE(start_video(config));
    show_test_screen();
    int w, h;
    std::vector<uint8_t> rgb = device(w, h);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 350);
    ASSERT_EQ(rgb[0], 0xFF);
    EXPECT_EQ(rgb[7 * 3], 0xFF);
    EXPECT_EQ(rgb[8 * 3], 0xAA);
    EXPECT_EQ(rgb[(13 * 640) * 3], 0xFF);
    EXPECT_EQ(rgb[(14 * 640) * 3], 0);

    resize_window(1280, 720);
    EXPECT_EQ(gs.window_width, 1280);
    rgb = device(w, h);
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
    EXPECT_EQ(rgb[(9 * 1280) * 3], 0);         // the border above the frame
    EXPECT_EQ(rgb[(10 * 1280 + 15) * 3], 0xFF); // the cell, twice as large
    EXPECT_EQ(rgb[(10 * 1280 + 16) * 3], 0xAA);
    int fx, fy, min_x, min_y, max_x, max_y, dx, dy;
    device_to_frame(1279, 709, fx, fy, min_x, min_y, max_x, max_y);
    EXPECT_EQ(fx, 639);
    EXPECT_EQ(fy, 349);
    frame_to_device(639, 349, dx, dy);
    EXPECT_EQ(dx, 1278);
    EXPECT_EQ(dy, 708);
}

TEST_F(video_test, ResizingNeedsPermissionAndAWindow) {
    std::strcpy(config.video_output, "desktop");
    ASSERT_TRUE(start_video(config));
    resize_window(1280, 700); // resizing not enabled
    EXPECT_EQ(gs.window_width, 640);
    gs.resizable = 1;
    resize_window(0, -5);
    EXPECT_EQ(gs.window_width, 640);
    toggle_fullscreen();
    EXPECT_TRUE(gs.fullscreen);
    resize_window(1280, 700); // ignored in fullscreen
    EXPECT_EQ(gs.window_width, 640);
    toggle_fullscreen();
    EXPECT_FALSE(gs.fullscreen);
}

// Sizes from the settings or the window system that the video library
// cannot lay out (its line length is 16 bits) must not reach it: the
// desktop falls back to the plain 640 x 350 window, and drawing stays inside.
TEST_F(video_test, NonsenseSizesFallBackToTheFrameSizedWindow) {
    struct { int fullscreen, width, height, shown_width, shown_height; } cases[] = {
        {0, 20000, 20000, 640, 350},       {0, 99999999, 99999999, 640, 350},
        {0, 16384, 10, 640, 350},          {1, 99999999, 5, 640, 350},
        {0, 8192, 2, 8192, 2},             {0, 0, -3, 640, 350},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " full " << c.fullscreen);
        std::strcpy(config.video_output, "desktop");
        config.fullscreen = c.fullscreen;
        config.window_width = config.resolution_width = c.width;
        config.window_height = config.resolution_height = c.height;
        ASSERT_TRUE(start_video(config));
        show_test_screen();
        int w = 0, h = 0;
        std::vector<uint8_t> rgb = device(w, h);
        EXPECT_EQ(w, c.shown_width);
        EXPECT_EQ(h, c.shown_height);
        stop_video();
    }
    config.fullscreen = 0;
    config.window_width = 640, config.window_height = 350;
    config.allow_resize = 1;
    std::strcpy(config.video_output, "desktop");
    ASSERT_TRUE(start_video(config));
    resize_window(30000, 30000); // a window system may report anything
    show_test_screen();
    int w = 0, h = 0;
    device(w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 350);
}

// Cells, cursor and pointer as a damaged saved game or a hostile robot could
// leave them: every back end and the screenshot stay inside their frames in
// every mode (the sanitizer build checks the accesses).
TEST_F(video_test, HostileCellsCursorAndPointerStayInsideTheFrames) {
    uint32_t seed = 7;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
    const int places[] = {-100000, -1, 0, 1, 79, 80, 349, 639, 640, 100000};
    for (const char *output : {"gp2x", "desktop"}) {
        std::strcpy(config.video_output, output);
        ASSERT_TRUE(start_video(config));
        fade_in_instant();
        for (int round = 0; round < 40; round++) {
            for (auto &c : gs.cells)
                c = {static_cast<uint16_t>(next()), static_cast<uint8_t>(next()),
                     static_cast<uint8_t>(next())};
            gs.display_mode = round % 4;
            refresh_palette();
            set_cursor_shape(static_cast<int>(next() % 4));
            gs.cursor_blink_on = 1;
            place_cursor(places[next() % 10], places[next() % 10]);
            set_pointer_size(places[next() % 10], places[next() % 10]);
            show_pointer();
            set_pointer_x(places[next() % 10]);
            set_pointer_y(places[next() % 10]);
            present_screen();
        }
        std::string out = path("shot.png");
        EXPECT_EQ(write_screenshot(out.c_str()), 0) << output;
        EXPECT_TRUE(read_png(out).ok) << output;
        stop_video();
    }
}

TEST_F(video_test, FramebufferDumpIsTheDeviceImage) {
    ASSERT_TRUE(start_video(config)); // default: the handheld
    show_test_screen();
    std::string out = path("fb.png");
    ASSERT_EQ(write_framebuffer_png(out.c_str()), 0);
    png_contents png = read_png(out);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 320u);
    EXPECT_EQ(png.height, 240u);
    EXPECT_EQ(png.color_type, PNG_COLOR_TYPE_RGB);
    EXPECT_GE(png.pixels[0], 0xF0);
    stop_video();
    EXPECT_EQ(write_framebuffer_png(out.c_str()), -1); // no video: nothing to dump
}

TEST_F(video_test, InputServicesReachTheDisplay) {
    std::strcpy(config.video_output, "desktop");
    ASSERT_TRUE(start_video(config));
    input_services s = display_input_services();
    EXPECT_EQ(s.toggle_fullscreen, &toggle_fullscreen);
    EXPECT_EQ(s.take_screenshot, &take_screenshot);
    int fx, fy, a, b, c, d;
    s.device_to_frame(320, 175, fx, fy, a, b, c, d);
    EXPECT_EQ(fx, 320);
    EXPECT_EQ(fy, 175);
}

// A device that refuses some modes.
std::vector<std::string> applied;
bool picky_apply(graphics_state_record &, int w, int h, int, int fullscreen, int) {
    applied.push_back(std::to_string(w) + "x" + std::to_string(h) + (fullscreen ? " full" : ""));
    return w != 999 && !fullscreen;
}

using mode_change_test = display_fixture;

TEST_F(mode_change_test, RefusedModesFallBackToTheLastGoodOne) {
    gs.render = renderer{};
    gs.render.apply_mode = picky_apply;
    gs.video_started = true;
    gs.window_width = 640, gs.window_height = 350;
    gs.fullscreen_width = 800, gs.fullscreen_height = 600;
    gs.resizable = 1;
    applied.clear();
    resize_window(999, 500);
    EXPECT_EQ(gs.window_width, 640);
    EXPECT_EQ(gs.window_height, 350);
    toggle_fullscreen();
    EXPECT_FALSE(gs.fullscreen);
    resize_window(1000, 500);
    EXPECT_EQ(gs.window_width, 1000);
    EXPECT_EQ(applied, (std::vector<std::string>{"999x500", "640x350", "800x600 full", "640x350",
                                                 "1000x500"}));
    gs.video_started = false;
}


} // namespace
} // namespace vtl::test
