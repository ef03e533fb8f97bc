// The handheld's pixel work (halving, averaging, squeezing), the shared cell
// loop, the desktop's placement and the two back ends' coordinate conversions.
#include <memory>

#include "display/cell_loop.h"
#include "display/desktop_layout.h"
#include "display/gp2x_pixels.h"
#include "display/renderers.h"
#include "display_support.h"

namespace vtl::test {
namespace {

// Checks pixel output against small hand-made inputs whose results can be worked out on paper. The
// cell tests fill the shared display record with cells, a glyph and device pixels, draw into a
// private gp2x_data and read back single pixels. The layout tests pass a window size to layout_for
// and use the result both to convert coordinates and to scale a frame, so the two must agree. The
// registry test compares function pointers to tell which back end was chosen.
auto &gs = graphics_state;

// The 5-6-5 word with the top bit of each field clear: 01111, 011111, 01111. Those are the places
// where a one-bit right shift drops a bit from the field above.
constexpr uint16_t mask565 = 0x7BEF;

// The mask keeps fields apart when a pixel is halved: 0xF800 >> 1 is 0x7C00, whose bit 10 has
// slipped into green, and masking gives 0x7800.
TEST(gp2x_pixels, HalfMaskAndAverage) {
    EXPECT_EQ(half_mask_of(0xF800, 0x07E0, 0x001F), mask565);
    EXPECT_EQ(half_mask_of(0x7C00, 0x03E0, 0x001F), 0x3DEF); // 5-5-5
    EXPECT_EQ(average_pixel(0xF800, 0x0000, mask565), 0x7800);
    EXPECT_EQ(average_pixel(0xFFFF, 0x0000, mask565), 0x7BEF);
    EXPECT_EQ(average_pixel(0xFFFF, 0xFFFF, mask565), 0xFFFF); // equal pixels keep every bit
    EXPECT_EQ(average_pixel(0x001F, 0x07E0, mask565), 0x03EF);
}

// Distinct lines whose neighbours differ in every 16-bit pixel.
uint16_t line_value(int line) { return static_cast<uint16_t>(0x1234 + line * 0x0841 * 3); }

TEST(gp2x_pixels, SqueezeCopiesAndBlendsTheRightLines) {
    auto frame = std::make_unique<uint16_t[]>(frame_height * gp2x_width);
    for (int y = 0; y < frame_height; y++)
        for (int x = 0; x < gp2x_width; x++)
            frame[y * gp2x_width + x] = static_cast<uint16_t>(line_value(y) + (x & 1));
    constexpr long pitch = 700; // wider than a line: the pitch is honoured
    // Each device line has 640 bytes of pixels and 60 of padding. The 0xEE fill shows whether the
    // squeeze writes into the padding.
    std::vector<uint8_t> out(pitch * gp2x_height, 0xEE);
    squeeze_frame(frame.get(), out.data(), pitch, mask565);
    auto device = [&](int line, int x) {
        uint16_t v;
        std::memcpy(&v, out.data() + line * pitch + x * 2, 2);
        return v;
    };
    auto blend = [](int a, int b, int x) {
        return average_pixel(static_cast<uint16_t>(line_value(a) + (x & 1)),
                             static_cast<uint16_t>(line_value(b) + (x & 1)), mask565);
    };
    // Both ends of the line and both parities of x, since the frame adds x & 1 to its pixels.
    for (int x : {0, 1, 318, 319}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(device(0, x), line_value(0) + (x & 1));
        EXPECT_EQ(device(1, x), line_value(1) + (x & 1));
        EXPECT_EQ(device(2, x), blend(2, 3, x));
        EXPECT_NE(device(2, x), line_value(2) + (x & 1)); // really a blend
        EXPECT_EQ(device(3, x), line_value(4) + (x & 1));
        EXPECT_EQ(device(4, x), blend(5, 6, x));
        EXPECT_EQ(device(5, x), line_value(7) + (x & 1));
        EXPECT_EQ(device(239, x), blend(348, 349, x));
    }
    // Every 24 device lines: 13 copies and 11 blends, 35 lines consumed.
    int copies = 0;
    // A device line counts as a copy if its first pixel equals that of one of the 35 source lines,
    // so the total of 13 also requires that no blend happens to match a source line.
    for (int d = 0; d < 24; d++) {
        bool copied = false;
        for (int y = 0; y < 35; y++)
            if (device(d, 0) == line_value(y)) copied = true;
        copies += copied;
    }
    EXPECT_EQ(copies, 13);
    // The pattern starts again after 24 device lines. Ten such groups turn 350 lines into 240.
    EXPECT_EQ(device(24, 0), line_value(35));
    EXPECT_EQ(out[pitch - 1], 0xEE); // nothing past the line
}

TEST(gp2x_pixels, SqueezeKeepsEqualPixelsOfBlendedLines) {
    std::vector<uint16_t> frame(frame_height * gp2x_width, 0xFFFF);
    frame[3 * gp2x_width + 7] = 0x0000; // one differing pixel in line 3
    std::vector<uint8_t> out(gp2x_width * 2 * gp2x_height);
    squeeze_frame(frame.data(), out.data(), gp2x_width * 2, mask565);
    auto *line2 = reinterpret_cast<uint16_t *>(out.data() + 2 * gp2x_width * 2);
    EXPECT_EQ(line2[6], 0xFFFF);
    EXPECT_EQ(line2[7], 0x7BEF);
    EXPECT_EQ(line2[8], 0xFFFF);
}

// Tests draw into their own frame, with no device open. The base set-up must run first because it
// resets the record and its palette. Device pixels are then replaced by a few plain values, so an
// unexpected colour index shows up as 0.
class gp2x_cells_test : public display_fixture {
protected:
    void SetUp() override {
        display_fixture::SetUp();
        data = std::make_unique<gp2x_data>();
        data->half_mask = mask565;
        for (int i = 0; i < 256; i++) gs.device_pixels[i] = 0;
        gs.device_pixels[1] = 0x001F; // blue
        gs.device_pixels[4] = 0xF800; // red
        gs.device_pixels[15] = 0xFFFF;
        for (auto &c : gs.cells) c = {0, 0, 0};
        uint8_t glyph[14] = {0xAA, 0xF0, 0x0F, 0xFF, 0x00, 0x81, 0x18, 0, 0, 0, 0, 0, 0, 0};
        std::memcpy(gs.glyph_table[300], glyph, 14);
    }
    // The frame is indexed by row first. x counts device pixels, four to a cell, while y counts
    // frame lines, fourteen to a cell.
    uint16_t pixel(int x, int y) const { return data->frame[y][x]; }
    std::unique_ptr<gp2x_data> data;
};

TEST_F(gp2x_cells_test, ModeZeroHalvesEachBitPair) {
    gs.cells[0] = {300, 1, 4}; // blue background, red foreground
    gp2x_draw_cells(gs, *data);
    // Red and blue average to 0x780F. Each bit pair of 0xAA is 10, one foreground and one
    // background pixel, so the whole row has this value.
    uint16_t mixed = average_pixel(0xF800, 0x001F, mask565);
    for (int x = 0; x < 4; x++) EXPECT_EQ(pixel(x, 0), mixed) << "0xAA, pixel " << x;
    // 0xF0: two red then two blue; 0x0F the reverse; 0x81: mixed, blue, blue, mixed.
    const uint16_t rows[][4] = {{0xF800, 0xF800, 0x001F, 0x001F},
                                {0x001F, 0x001F, 0xF800, 0xF800},
                                {0xF800, 0xF800, 0xF800, 0xF800},
                                {0x001F, 0x001F, 0x001F, 0x001F},
                                {mixed, 0x001F, 0x001F, mixed},
                                {0x001F, mixed, mixed, 0x001F}};
    // Offset by one because glyph row 0 was checked above.
    for (int r = 0; r < 6; r++)
        for (int x = 0; x < 4; x++) EXPECT_EQ(pixel(x, r + 1), rows[r][x]) << r << "," << x;
    EXPECT_EQ(pixel(4, 0), 0); // the next cell: colour 0
}

// Two colour numbers may share a device pixel. Halving each side before adding would give 0x7BEF +
// 0x7BEF = 0xF7DE, so white would lose its low bits.
TEST_F(gp2x_cells_test, ModeZeroSamePixelForBothColoursIsNotDimmed) {
    gs.device_pixels[9] = 0xFFFF;
    gs.cells[1] = {300, 9, 15};
    gp2x_draw_cells(gs, *data);
    for (int x = 4; x < 8; x++) EXPECT_EQ(pixel(x, 0), 0xFFFF);
}

TEST_F(gp2x_cells_test, EnhancedModesPickEntriesPerTwoBitValue) {
    // Row 0x1B: values 0, 1, 2, 3 from the left.
    gs.glyph_table[300][0] = 0x1B;
    // Each device pixel is 0x100 plus its index, so a drawn pixel tells which palette entry was
    // picked.
    for (int i = 0; i < 256; i++) gs.device_pixels[i] = static_cast<uint32_t>(0x100 + i);
    gs.cells[0] = {300, 0x23, 0x3A}; // only the low nibbles count: b 3, f 10
    struct { int mode; uint16_t expected[4]; } cases[] = {
        {1, {0x133, 0x13A, 0x1A3, 0x1AA}},
        {2, {0x133, 0x13A, 0x1A3, 0x1AA}},
        {3, {0x13A, 0x13C, 0x13B, 0x13D}},
    };
    // The cell stays the same while the mode changes, so the last mode's pixels must not be
    // reused. In mode 3 the base is 3 * 16 + 10 = 0x3A, and values 0, 1, 2, 3 add 0, 2, 1, 3.
    for (const auto &c : cases) {
        gs.display_mode = c.mode;
        gp2x_draw_cells(gs, *data);
        for (int x = 0; x < 4; x++) EXPECT_EQ(pixel(x, 0), c.expected[x]) << "mode " << c.mode;
    }
}

TEST_F(gp2x_cells_test, CursorBarAndInversion) {
    gs.cells[80 * 2 + 3] = {0, 1, 15};
    gp2x_draw_cells(gs, *data);
    gp2x_cursor_bar(*data, gs.device_pixels, 3, 2, 15, 2, 12);
    for (int x = 12; x < 16; x++) {
        EXPECT_EQ(pixel(x, 28 + 12), 0xFFFF);
        EXPECT_EQ(pixel(x, 28 + 13), 0xFFFF);
        EXPECT_EQ(pixel(x, 28 + 11), 0x001F);
    }
    EXPECT_EQ(pixel(16, 28 + 12), 0);
    gp2x_cursor_bar(*data, gs.device_pixels, 79, 24, 4, 14, 0); // last cell, no overrun
    EXPECT_EQ(pixel(319, 349), 0xF800);
    // Logical rectangle (8, 14, 8 x 14) is device words 2..3 of rows 14..27.
    gp2x_invert(*data, 8, 14, 8, 14);
    EXPECT_EQ(pixel(4, 14), 0xFFFF);
    EXPECT_EQ(pixel(7, 27), 0xFFFF);
    EXPECT_EQ(pixel(8, 14), 0);
    EXPECT_EQ(pixel(4, 28), 0);
    gp2x_invert(*data, 636, 340, 64, 64); // clipped at the frame's edge
    EXPECT_EQ(pixel(319, 349), 0x07FF);
}

// The shared loop compares a cell's colours with those of the cell before it and remembers no
// older pairs. Going back to an earlier pair therefore costs another build: the second case lists
// two runs but expects three.
TEST_F(gp2x_cells_test, NibbleTableIsRebuiltOnlyWhenColoursChange) {
    struct { std::vector<std::pair<int, int>> colours; int builds; } cases[] = {
        {{{1, 4}}, 1},                       // every cell alike
        {{{1, 4}, {1, 4}, {4, 1}}, 2},       // first row: one change
        {{{1, 4}, {2, 4}, {2, 4}, {2, 5}}, 3},
    };
    for (const auto &c : cases) {
        for (auto &cell : gs.cells) cell = {0, static_cast<uint8_t>(c.colours[0].first),
                                            static_cast<uint8_t>(c.colours[0].second)};
        for (size_t i = 0; i < c.colours.size(); i++)
            gs.cells[i] = {0, static_cast<uint8_t>(c.colours[i].first),
                           static_cast<uint8_t>(c.colours[i].second)};
        int builds = 0;
        // The trailing cells return to the first colours: one more build when
        // the listed cells end on other colours.
        int expected = c.builds + (c.colours.back() != c.colours.front() ? 1 : 0);
        // The callback stands in for a back end's table builder. It counts calls and fills the 16
        // nibble entries with zeros, since the pixels drawn do not matter here.
        draw_cells_into<uint32_t>(gs, reinterpret_cast<uint8_t *>(data->frame), gp2x_frame_pitch,
                                  [&](uint32_t *table, int, int) {
                                      builds++;
                                      std::fill(table, table + 16, 0u);
                                  });
        EXPECT_EQ(builds, expected);
    }
}

// The handheld keeps its tables from frame to frame and builds them again
// only when what they were made from changes.
TEST_F(gp2x_cells_test, TablesAreKeptUntilColoursModeOrMaskChange) {
    for (auto &c : gs.cells) c = {300, 1, 4};
    gs.cells[1] = {300, 4, 1};
    // 0x21 & 31 is 1 and 0x24 & 31 is 4. Unlike the bare loop, the kept tables are looked up by
    // colour pair, so going back to (1, 4) after (4, 1) builds nothing.
    gs.cells[2] = {300, 0x21, 0x24}; // mode 0 knows 32 colours: the pair of cell 0
    gs.cells[3] = {300, 1, 4};
    gp2x_draw_cells(gs, *data);
    EXPECT_EQ(data->tables.builds, 2);
    EXPECT_EQ(pixel(8, 1), 0xF800);
    gp2x_draw_cells(gs, *data);
    EXPECT_EQ(data->tables.builds, 2) << "an unchanged frame builds nothing";

    gs.device_pixels[4] = 0x07E0; // red becomes green
    // Both pairs use colour 4, so both tables are rebuilt and the count rises by two, as it does
    // after each later change.
    gp2x_draw_cells(gs, *data);
    EXPECT_EQ(data->tables.builds, 4);
    EXPECT_EQ(pixel(0, 1), 0x07E0);
    EXPECT_EQ(pixel(8, 1), 0x07E0);

    data->half_mask = 0x3DEF; // a 5-5-5 device
    gp2x_draw_cells(gs, *data);
    EXPECT_EQ(data->tables.builds, 6);
    // The new mask shows in the result: 0x03FF & 0x3DEF is 0x01EF, where the 5-6-5 mask would give
    // 0x03EF.
    EXPECT_EQ(pixel(0, 0), average_pixel(0x07E0, 0x001F, 0x3DEF));

    for (int i = 0; i < 256; i++) gs.device_pixels[i] = static_cast<uint32_t>(0x100 + i);
    gs.display_mode = 1;
    gp2x_draw_cells(gs, *data);
    EXPECT_EQ(data->tables.builds, 8);
    EXPECT_EQ(pixel(8, 0), 0x141); // 0xAA: value 2, entry fg * 16 + bg
    EXPECT_EQ(pixel(0, 0), 0x141);
    gs.display_mode = 2;
    // Mode and pixel change before a single draw, yet each pair is rebuilt just once.
    gs.device_pixels[0x41] = 0x1234;
    gp2x_draw_cells(gs, *data);
    EXPECT_EQ(data->tables.builds, 10);
    EXPECT_EQ(pixel(0, 0), 0x1234);
}

// The 64-bit and 32-bit layouts of a table write the same bytes for every
// glyph row, and both put the entry of the high nibble on the left.
TEST(gp2x_pixels, BothTableLayoutsWriteTheSameRows) {
    uint32_t entries[16];
    // The entries differ from one another and so do the bytes within them, which exposes swapped
    // halves as well as wrong byte order.
    for (int n = 0; n < 16; n++) entries[n] = 0x01020304u * static_cast<uint32_t>(n + 1) ^ 0xA5000000u;
    gp2x_row_table_of<true> wide;
    gp2x_row_table_of<false> narrow;
    wide.place(entries);
    narrow.place(entries);
    for (unsigned bits = 0; bits < 256; bits++) {
        uint8_t a[8], b[8], want[8];
        wide.put(a, bits);
        narrow.put(b, bits);
        // The expected row is built byte by byte in memory order: 0x1B must give entry 1, then
        // entry 11.
        std::memcpy(want, &entries[bits >> 4], 4);
        std::memcpy(want + 4, &entries[bits & 15], 4);
        ASSERT_EQ(std::memcmp(a, want, 8), 0) << "wide, row " << bits;
        ASSERT_EQ(std::memcmp(b, want, 8), 0) << "narrow, row " << bits;
    }
}

TEST(gp2x_renderer, Conversions) {
    // Value initialisation clears the function pointers, so one that registration leaves unset
    // reads as null.
    renderer r{};
    register_gp2x_renderer(r);
    int fx, fy, min_x, min_y, max_x, max_y, dx, dy;
    r.pixel_to_frame(graphics_state, 319, 239, fx, fy, min_x, min_y, max_x, max_y);
    EXPECT_EQ(fx, 638);
    EXPECT_EQ(fy, 348);
    EXPECT_EQ(max_x, 319);
    EXPECT_EQ(max_y, 239);
    r.frame_to_pixel(graphics_state, 639, 349, dx, dy);
    EXPECT_EQ(dx, 319);
    EXPECT_EQ(dy, 239);
    r.frame_to_pixel(graphics_state, 0, 34, dx, dy);
    EXPECT_EQ(dy, 23);
    EXPECT_EQ(r.warp_pointer, nullptr); // the handheld cannot move its pointer
}

TEST(desktop_layout, WholeFactorsCentredAndShrinking) {
    struct { int w, h, x, y, width, height, factor; } cases[] = {
        {640, 350, 0, 0, 640, 350, 1},    {1280, 700, 0, 0, 1280, 700, 2},
        {1280, 720, 0, 10, 1280, 700, 2}, {1919, 1080, 319, 190, 1280, 700, 2},
        {1920, 1080, 0, 15, 1920, 1050, 3}, {800, 600, 80, 125, 640, 350, 1},
        {320, 240, 0, 32, 320, 175, 0},   {640, 100, 229, 0, 182, 100, 0},
    };
    for (const auto &c : cases) {
        // The factor is the smaller of w / 640 and h / 350, rounded down: 1919 x 1080 gives 2,
        // with (1919 - 1280) / 2 = 319 at the left. Factor 0 means shrinking to fit: 640 x 100
        // gives a width of 100 * 640 / 350 = 182.
        desktop_layout l = layout_for(c.w, c.h);
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        EXPECT_EQ(l.factor, c.factor);
        EXPECT_EQ(l.width, c.width);
        EXPECT_EQ(l.height, c.height);
        EXPECT_EQ(l.x, c.x);
        EXPECT_EQ(l.y, c.y);
    }
}

TEST(desktop_layout, PointerConversionsAccountForScaleAndBorder) {
    desktop_layout l = layout_for(1280, 720); // factor 2, 10 lines of border above
    int fx, fy, min_x, min_y, max_x, max_y, dx, dy;
    // The last line inside the picture: (709 - 10) / 2 = 349.
    desktop_pixel_to_frame(l, 1279, 709, fx, fy, min_x, min_y, max_x, max_y);
    EXPECT_EQ(fx, 639);
    EXPECT_EQ(fy, 349);
    EXPECT_EQ(min_y, 10);
    EXPECT_EQ(max_y, 709);
    desktop_pixel_to_frame(l, 0, 5, fx, fy, min_x, min_y, max_x, max_y);
    EXPECT_LT(fy, 0); // on the border: outside the frame, so input pulls it back
    desktop_pixel_to_frame(l, 0, 715, fx, fy, min_x, min_y, max_x, max_y);
    EXPECT_GE(fy, 350);
    // A frame pixel maps to the top left of its 2 x 2 block: 639 * 2 = 1278 and 349 * 2 + 10 =
    // 708.
    desktop_frame_to_pixel(l, 639, 349, dx, dy);
    EXPECT_EQ(dx, 1278);
    EXPECT_EQ(dy, 708);
    // Round trip over the frame at scale 1.
    desktop_layout one = layout_for(640, 350);
    desktop_frame_to_pixel(one, 639, 349, dx, dy);
    EXPECT_EQ(dx, 639);
    EXPECT_EQ(dy, 349);
}

TEST(desktop_layout, ScalingReplicatesPixels) {
    std::vector<uint32_t> frame(frame_width * frame_height);
    for (size_t i = 0; i < frame.size(); i++) frame[i] = static_cast<uint32_t>(i);
    // One window with a border, one that shrinks the frame and one of exactly its size.
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{320, 240}, std::pair{640, 350}}) {
        desktop_layout l = layout_for(w, h);
        // The fill is larger than any frame index, so untouched border pixels cannot be mistaken
        // for copied ones.
        std::vector<uint32_t> device(static_cast<size_t>(w) * h, 0xDEADBEEF);
        desktop_scale_frame(l, frame.data(), reinterpret_cast<uint8_t *>(device.data()), w * 4L);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                int fx, fy, a, b, c, d;
                desktop_pixel_to_frame(l, x, y, fx, fy, a, b, c, d);
                bool inside = fx >= 0 && fx < 640 && fy >= 0 && fy < 350;
                uint32_t want = inside ? frame[fy * 640 + fx] : 0xDEADBEEF;
                if (device[y * w + x] != want) {
                    ADD_FAILURE() << w << "x" << h << " at (" << x << ", " << y << ")";
                    // Stops at the first mismatch, as one misplaced line would otherwise report
                    // hundreds of failures.
                    return;
                }
            }
    }
}

TEST(renderer_registry, ChoosesByNameIgnoringCaseElseTheFirst) {
    renderer gp2x{}, desktop{}, chosen{};
    register_gp2x_renderer(gp2x);
    register_desktop_renderer(desktop);
    EXPECT_STREQ(renderer_registry[0].name, "gp2x");
    // An unknown, empty or null name falls back to the first entry, so these names all choose the
    // same back end.
    for (const char *name : std::initializer_list<const char *>{"gp2x", "GP2X", "nonsense", "", nullptr}) {
        ASSERT_TRUE(choose_renderer(renderer_registry, name, chosen));
        EXPECT_EQ(chosen.draw_cells, gp2x.draw_cells) << (name ? name : "(null)");
    }
    ASSERT_TRUE(choose_renderer(renderer_registry, "Desktop", chosen));
    EXPECT_EQ(chosen.draw_cells, desktop.draw_cells);

    // A null name ends the registry, so this one has no entries. Choosing from it must return
    // false and print exactly the message below.
    const renderer_entry empty[] = {{nullptr, nullptr}};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(choose_renderer(empty, "gp2x", chosen));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "No renderers built, please provide a valid config.h\n");
}

} // namespace
} // namespace vtl::test
