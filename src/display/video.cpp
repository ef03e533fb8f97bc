// Video start-up and mode setting over the renderer table, and the entry
// points the input layer calls.
#include "display/video.h"

#include <cstring>
#include <string>

#include "display/display_startup.h"
#include "display/dumps.h"
#include "display/palette.h"
#include "display/renderers.h"
#include "display/sdl_window.h"
#include "display/text_screen.h"
#include "platform/config.h"
#include "platform/platform.h"
#include "platform/version.h"
#include "input/input_state.h"

namespace vtl {

namespace {

auto &gs = graphics_state;

// "Vantorel 2.82 (20080618)": tests find the window by this title.
std::string window_title() {
    return std::string("Vantorel ") + program_version + " (" + program_version_date + ")";
}

// A renderer without an open function counts as a failed open, which sends start_video to its
// second choice.
bool open_with(config_record &config) {
    return gs.render.open_display && gs.render.open_display(gs, config);
}

} // namespace

bool start_video(config_record &config) {
    // The earlier back end must be released while its table is still in place, before a new choice
    // overwrites it.
    stop_video();
    gs.display_mode = 0;
    gs.fullscreen = config.fullscreen ? 1 : 0;
    gs.fullscreen_width = config.resolution_width;
    gs.fullscreen_height = config.resolution_height;
    gs.window_width = config.window_width;
    gs.window_height = config.window_height;
    gs.resizable = config.allow_resize ? 1 : 0;
    gs.depth = config.force_bpp;
    hide_pointer();
    // Blinking starts from now with the cursor lit, so it is visible for the first interval.
    gs.cursor_blink_time = ticks_ms();
    gs.cursor_blink_on = 1;

    if (!choose_renderer(renderer_registry, config.video_output, gs.render)) return false;
    set_window_caption(window_title().c_str(), "");
    if (!open_with(config)) {
        // A failed open may leave data behind, and its release function is in the table that the
        // next choice replaces, so it runs first.
        if (gs.render.release) gs.render.release(gs);
        if (!choose_renderer(renderer_registry, "", gs.render) || !open_with(config)) {
            if (gs.render.release) gs.render.release(gs);
            // With an empty table, later calls find null functions and skip them.
            gs.render = renderer{};
            return false;
        }
    }
    hide_system_cursor();
    gs.video_started = true;
    load_display_resources();
    return true;
}

void stop_video() {
    // Release has to come before the table is cleared, since the pointer to it would be lost. A
    // second call finds no release function and just resets the fields again.
    if (gs.render.release) gs.render.release(gs);
    gs.backend = nullptr;
    gs.render = renderer{};
    gs.video_started = false;
}

// Uses the size and flags already in gs, so callers change those first and must put them back
// themselves if this returns false.
bool apply_video_mode() {
    int w = gs.fullscreen ? gs.fullscreen_width : gs.window_width;
    int h = gs.fullscreen ? gs.fullscreen_height : gs.window_height;
    renderer &r = gs.render;
    // When the probe refuses, the request is replaced by a plain 640 x 350 window at depth 8.
    // These values are written to gs, so they also replace the settings for later mode changes.
    if (r.probe_mode && !r.probe_mode(gs, w, h, gs.depth, gs.fullscreen, gs.resizable)) {
        gs.fullscreen = 0;
        gs.fullscreen_width = w = frame_width;
        gs.fullscreen_height = h = frame_height;
        gs.depth = 8;
        gs.resizable = 0;
    }
    return r.apply_mode && r.apply_mode(gs, w, h, gs.depth, gs.fullscreen, gs.resizable);
}

// A mode the device refuses would leave nothing on the screen: go back to
// the one that worked.
void toggle_fullscreen() {
    if (!gs.video_started) return;
    gs.fullscreen = !gs.fullscreen;
    if (!apply_video_mode()) {
        gs.fullscreen = !gs.fullscreen;
        apply_video_mode();
    }
    present_screen();
    refresh_palette();
}

void resize_window(int w, int h) {
    // The stored window size changes only while a resizable window is in use; in fullscreen the
    // event is ignored, so the size to return to is kept.
    if (!gs.video_started || gs.fullscreen || !gs.resizable || w <= 0 || h <= 0) return;
    int old_w = gs.window_width, old_h = gs.window_height;
    gs.window_width = w;
    gs.window_height = h;
    // The new size is already in gs, where apply_video_mode reads it, so a refusal means restoring
    // the old one and applying again.
    if (!apply_video_mode()) {
        gs.window_width = old_w;
        gs.window_height = old_h;
        apply_video_mode();
    }
    // The size is read back from gs, not from the arguments: if 800 x 600 was refused and 640 x
    // 350 restored, the renderer is told 640 x 350.
    if (gs.render.on_window_resize) gs.render.on_window_resize(gs, gs.window_width, gs.window_height);
}

// A renderer without a conversion is taken to show frame pixels one to one.
void frame_to_device(int fx, int fy, int &dx, int &dy) {
    if (gs.render.frame_to_pixel) {
        gs.render.frame_to_pixel(gs, fx, fy, dx, dy);
    } else {
        dx = fx;
        dy = fy;
    }
}

void device_to_frame(int dx, int dy, int &fx, int &fy, int &min_x, int &min_y, int &max_x,
                     int &max_y) {
    if (gs.render.pixel_to_frame) {
        gs.render.pixel_to_frame(gs, dx, dy, fx, fy, min_x, min_y, max_x, max_y);
        return;
    }
    // Without a conversion the limits are the whole frame, 0 to 639 across and 0 to 349 down. The
    // position itself is passed on unclamped.
    fx = dx;
    fy = dy;
    min_x = min_y = 0;
    max_x = frame_width - 1;
    max_y = frame_height - 1;
}

// Does nothing for a renderer that has no frame_lost function, or before one is chosen.
void forget_shown_frame() {
    if (gs.render.frame_lost) gs.render.frame_lost(gs);
}

input_services display_input_services() {
    // The braces clear the whole record first, so a service not filled in below is null instead of
    // garbage.
    input_services s{};
    s.frame_lost = forget_shown_frame;
    s.toggle_fullscreen = toggle_fullscreen;
    s.take_screenshot = take_screenshot;
    s.resize_window = resize_window;
    s.frame_to_device = frame_to_device;
    s.device_to_frame = device_to_frame;
    return s;
}

} // namespace vtl
