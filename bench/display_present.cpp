// What presenting the screen costs on each back end, beside a memcpy of the
// same device frame, a careful hand-written converter (checked against
// present_screen pixel for pixel) and an obvious per-pixel converter written
// for comparison; the ratios at the end compare figures of the same run
// (medians when the run has repetitions).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "present_screens.h"
#include "ratio_reporter.h"
#include "display/display_startup.h"
#include "display/dumps.h"
#include "display/gp2x_pixels.h"
#include "display/palette.h"
#include "display/text_screen.h"
#include "display/video.h"
#include "platform/config.h"
#include "platform/platform.h"

namespace {

using namespace vtl;

void fill_screen() { vtl_bench::fill_busy_screen(graphics_state); }

// A quieter screen, as a board or a dialog is: colours change every 30 cells
// or so.
void fill_quiet_screen() {
    fill_screen();
    auto &gs = graphics_state;
    for (int i = 0; i < screen_cells; i++) {
        int run = i / 30;
        gs.cells[i].bg = static_cast<uint8_t>(run % 3);
        gs.cells[i].fg = static_cast<uint8_t>(7 + run % 9);
    }
}

bool start(const char *output, bool quiet = false) {
    static config_record config;
    static bool platform = false;
    config_defaults(config);
    config.automation.headless = 1;
    std::strcpy(config.video_output, output);
    if (!platform) platform = platform_init(config) != 0;
    if (!start_video(config)) return false;
    fade_in_instant();
    set_cursor_shape(cursor_hidden);
    if (quiet)
        fill_quiet_screen();
    else
        fill_screen();
    return true;
}

void present(benchmark::State &state, const char *output, bool quiet = false) {
    if (!start(output, quiet)) {
        state.SkipWithError("no video");
        return;
    }
    for (auto _ : state) {
        present_screen();
        benchmark::ClobberMemory();
    }
    stop_video();
}

void BM_present_gp2x(benchmark::State &state) { present(state, "gp2x"); }

// The busy screen with a device colour changing every frame, as during a
// fade: the handheld's tables are all built again as cells ask for them.
void BM_present_gp2x_new_colours(benchmark::State &state) {
    if (!start("gp2x")) {
        state.SkipWithError("no video");
        return;
    }
    for (auto _ : state) {
        graphics_state.device_pixels[0] ^= 1;
        present_screen();
        benchmark::ClobberMemory();
    }
    stop_video();
}
void BM_present_desktop(benchmark::State &state) { present(state, "desktop"); }
void BM_present_gp2x_quiet(benchmark::State &state) { present(state, "gp2x", true); }

// Frames in which some of the busy screen's cells change: every seventh cell
// on average (at places a fixed seed picks, different each frame), as on a
// heavy board; or every cell. Changing the cells is part of the time (a
// store per changed cell).
void present_changing(benchmark::State &state, const char *output, int one_in) {
    if (!start(output)) {
        state.SkipWithError("no video");
        return;
    }
    auto &gs = graphics_state;
    uint32_t seed = 4242;
    present_screen();
    for (auto _ : state) {
        vtl_bench::change_cells(gs, one_in, seed);
        present_screen();
        benchmark::ClobberMemory();
    }
    stop_video();
}
void BM_present_gp2x_seventh(benchmark::State &state) { present_changing(state, "gp2x", 7); }
void BM_present_gp2x_all_change(benchmark::State &state) { present_changing(state, "gp2x", 1); }
void BM_present_desktop_seventh(benchmark::State &state) { present_changing(state, "desktop", 7); }
void BM_present_desktop_all_change(benchmark::State &state) { present_changing(state, "desktop", 1); }

void memcpy_frame(benchmark::State &state, size_t bytes) {
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_memcpy_gp2x_frame(benchmark::State &state) { memcpy_frame(state, 320 * 240 * 2); }
void BM_memcpy_desktop_frame(benchmark::State &state) { memcpy_frame(state, 640 * 350 * 4); }

// The obvious converter: every device pixel works out its logical pixels'
// colours straight from the glyph bits, with the same averaging rules.
void direct_gp2x(const graphics_state_record &gs, uint16_t *device) {
    static uint16_t halved[350][320];
    for (int y = 0; y < 350; y++) {
        const text_cell *row = gs.cells + (y / 14) * 80;
        for (int x = 0; x < 320; x++) {
            const text_cell &c = row[x / 4];
            uint8_t bits = gs.glyph_table[c.char_index][y % 14];
            int shift = 6 - 2 * (x % 4);
            int pair = (bits >> shift) & 3;
            auto f = static_cast<uint16_t>(gs.device_pixels[c.fg & 31]);
            auto b = static_cast<uint16_t>(gs.device_pixels[c.bg & 31]);
            halved[y][x] = pair == 3 ? f : pair == 0 ? b : average_pixel(f, b, 0x7BEF);
        }
    }
    squeeze_frame(&halved[0][0], reinterpret_cast<uint8_t *>(device), 640, 0x7BEF);
}

void BM_direct_converter_gp2x(benchmark::State &state) {
    reset_graphics_state();
    fill_screen();
    for (int i = 0; i < 256; i++) graphics_state.device_pixels[i] = i * 0x0841u;
    std::vector<uint16_t> device(320 * 240);
    for (auto _ : state) {
        direct_gp2x(graphics_state, device.data());
        benchmark::ClobberMemory();
    }
}

// A careful converter, as one would write it by hand without the back end's
// tables kept from frame to frame: a 16-entry table of the pixel pairs a
// glyph row's nibble gives (background, the mean, foreground), built again
// only when a cell's colours differ from the previous cell's; per glyph row
// two look-ups and one 8-byte store; then the 350-to-240 squeeze by the same
// 11/24 accumulator. Mode 0, as the benchmark's screens are.
void careful_gp2x(const graphics_state_record &gs, uint16_t *device, uint16_t half_mask) {
    static uint16_t halved[350][320];
    uint32_t pairs[16];
    int last_bg = -1, last_fg = -1;
    for (int cy = 0; cy < screen_rows; cy++)
        for (int cx = 0; cx < screen_columns; cx++) {
            const text_cell &c = gs.cells[cy * screen_columns + cx];
            if (c.bg != last_bg || c.fg != last_fg) {
                last_bg = c.bg;
                last_fg = c.fg;
                auto f = static_cast<uint16_t>(gs.device_pixels[c.fg % 32]);
                auto b = static_cast<uint16_t>(gs.device_pixels[c.bg % 32]);
                uint16_t m = average_pixel(f, b, half_mask);
                const uint16_t pick[4] = {b, m, m, f};
                // The nibble's high pair is the left pixel, at the lower address
                // (little-endian, as the machines this benchmark runs on).
                for (int n = 0; n < 16; n++) pairs[n] = pick[n >> 2] | static_cast<uint32_t>(pick[n & 3]) << 16;
            }
            const uint8_t *glyph = gs.glyph_table[c.char_index % glyph_count];
            uint8_t *out = reinterpret_cast<uint8_t *>(&halved[cy * glyph_height][cx * 4]);
            for (int r = 0; r < glyph_height; r++, out += 640) {
                unsigned bits = glyph[r];
                uint64_t row = pairs[bits >> 4] | static_cast<uint64_t>(pairs[bits & 15]) << 32;
                std::memcpy(out, &row, sizeof row);
            }
        }
    // The squeeze four pixels at a time in 64-bit words: the mean of each
    // 16-bit lane, except that lanes whose two pixels are equal keep the
    // pixel (halving would lose its low bits). No branch: the lines' pixels
    // are as random as the glyphs.
    const uint64_t lanes_mask = 0x0001000100010001ull * half_mask;
    constexpr uint64_t low15 = 0x7FFF7FFF7FFF7FFFull;
    int accumulator = 0;
    const uint16_t *line = &halved[0][0];
    for (int d = 0; d < 240; d++, device += 320) {
        accumulator += 11;
        bool blend = accumulator > 23;
        for (int x = 0; x < 320; x += 4) {
            uint64_t a, b;
            std::memcpy(&a, line + x, 8);
            if (blend) {
                std::memcpy(&b, line + x + 320, 8);
                uint64_t mean = ((a >> 1) & lanes_mask) + ((b >> 1) & lanes_mask);
                uint64_t differ = a ^ b;
                // The top bit of each lane is set where the lane of differ is not zero.
                uint64_t nonzero = (((differ & low15) + low15) | differ) & ~low15;
                uint64_t lanes = (nonzero >> 15) * 0xFFFF;
                a = (mean & lanes) | (a & ~lanes);
            }
            std::memcpy(device + x, &a, 8);
        }
        line += blend ? 640 : 320;
        if (blend) accumulator -= 24;
    }
}

// The handheld's device image as 5-6-5 pixels, read back from the back end.
bool shown_gp2x(std::vector<uint16_t> &out) {
    std::vector<uint8_t> rgb(320 * 240 * 3);
    int w = 0, h = 0;
    auto &gs = graphics_state;
    if (!gs.render.read_device || !gs.render.read_device(gs, rgb.data(), static_cast<int>(rgb.size()), w, h) ||
        w != 320 || h != 240)
        return false;
    out.resize(320 * 240);
    for (size_t i = 0; i < out.size(); i++)
        out[i] = static_cast<uint16_t>((rgb[3 * i] >> 3) << 11 | (rgb[3 * i + 1] >> 2) << 5 | rgb[3 * i + 2] >> 3);
    return true;
}

// The careful converter on the busy and the quiet screen; before timing, its
// output must equal what present_screen put on the device, pixel for pixel,
// or the benchmark reports an error and gives no ratio.
void careful(benchmark::State &state, bool quiet) {
    if (!start("gp2x", quiet)) {
        state.SkipWithError("no video");
        return;
    }
    constexpr uint16_t half_mask = 0x7BEF; // the dummy driver's 5-6-5 surface
    present_screen();
    std::vector<uint16_t> shown, mine(320 * 240);
    careful_gp2x(graphics_state, mine.data(), half_mask);
    if (!shown_gp2x(shown)) {
        state.SkipWithError("the device image cannot be read");
        stop_video();
        return;
    }
    for (size_t i = 0; i < mine.size(); i++)
        if (mine[i] != shown[i]) {
            static char why[120];
            std::snprintf(why, sizeof why, "differs from present_screen at (%zu, %zu): 0x%04x, shown 0x%04x",
                          i % 320, i / 320, mine[i], shown[i]);
            state.SkipWithError(why);
            stop_video();
            return;
        }
    for (auto _ : state) {
        careful_gp2x(graphics_state, mine.data(), half_mask);
        benchmark::ClobberMemory();
    }
    stop_video();
}

void BM_careful_converter_gp2x(benchmark::State &state) { careful(state, false); }
void BM_careful_converter_gp2x_quiet(benchmark::State &state) { careful(state, true); }

// The same cell loop drawing the 8-bit frame of a screenshot.
void BM_screenshot_frame(benchmark::State &state) {
    reset_graphics_state();
    fill_screen();
    std::vector<uint8_t> frame(640 * 350);
    for (auto _ : state) {
        render_indexed_frame(graphics_state, frame.data());
        benchmark::ClobberMemory();
    }
}

// The handheld's two steps on their own: cells into the intermediate frame,
// then the squeeze to the device lines.
void BM_gp2x_draw_cells(benchmark::State &state) {
    reset_graphics_state();
    fill_screen();
    static gp2x_data data{};
    data.half_mask = 0x7BEF;
    for (auto _ : state) {
        gp2x_draw_cells(graphics_state, data);
        benchmark::ClobberMemory();
    }
}

void BM_gp2x_squeeze(benchmark::State &state) {
    static gp2x_data data{};
    for (int y = 0; y < 350; y++)
        for (int x = 0; x < 320; x++) data.frame[y][x] = static_cast<uint16_t>(x * y);
    std::vector<uint16_t> device(320 * 240);
    for (auto _ : state) {
        squeeze_frame(&data.frame[0][0], reinterpret_cast<uint8_t *>(device.data()), 640, 0x7BEF);
        benchmark::ClobberMemory();
    }
}

using vtl_bench::ratio_reporter;

} // namespace

BENCHMARK(BM_memcpy_gp2x_frame);
BENCHMARK(BM_memcpy_desktop_frame);
BENCHMARK(BM_present_gp2x);
BENCHMARK(BM_present_gp2x_quiet);
BENCHMARK(BM_present_gp2x_new_colours);
BENCHMARK(BM_present_gp2x_seventh);
BENCHMARK(BM_present_gp2x_all_change);
BENCHMARK(BM_gp2x_draw_cells);
BENCHMARK(BM_gp2x_squeeze);
BENCHMARK(BM_direct_converter_gp2x);
BENCHMARK(BM_careful_converter_gp2x);
BENCHMARK(BM_careful_converter_gp2x_quiet);
BENCHMARK(BM_present_desktop);
BENCHMARK(BM_present_desktop_seventh);
BENCHMARK(BM_present_desktop_all_change);
BENCHMARK(BM_screenshot_frame);
int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios of this run:\n");
    for (const char *present :
         {"BM_present_gp2x", "BM_present_gp2x_quiet", "BM_present_gp2x_new_colours"})
        reporter.print_ratio(present, "BM_memcpy_gp2x_frame");
    // Against the careful converter of the same run, on the same screen.
    reporter.print_ratio("BM_present_gp2x", "BM_careful_converter_gp2x");
    reporter.print_ratio("BM_present_gp2x_quiet", "BM_careful_converter_gp2x_quiet");
    reporter.print_ratio("BM_present_gp2x_new_colours", "BM_careful_converter_gp2x");
    reporter.print_ratio("BM_careful_converter_gp2x", "BM_memcpy_gp2x_frame");
    reporter.print_ratio("BM_direct_converter_gp2x", "BM_present_gp2x");
    reporter.print_ratio("BM_present_desktop", "BM_memcpy_desktop_frame");
    reporter.print_ratio("BM_present_gp2x_seventh", "BM_present_gp2x_all_change");
    reporter.print_ratio("BM_present_desktop_seventh", "BM_present_desktop_all_change");
    benchmark::Shutdown();
    return 0;
}
