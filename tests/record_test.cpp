// Recording play as an animated GIF: a scripted recording decoded with
// giflib frame by frame against the screenshots of the same cycles, the
// size limit, the mark that only the window shows, the record key and where
// the files go, a recorded run going as an unrecorded one; and the
// recorder's own timing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "display/gif_recorder.h"
#include "display_png_reader.h"
#include "input/keycodes.h"
#include "player_run.h"

#if VTL_RECORD
#include <gif_lib.h>
#endif

using namespace vtl_test;

namespace {

const char *enter_play = "wait 5\ntap p\nwait 5\n";

// A robot keeping the last key code it saw in "seen".
const char *key_world = R"(world "keys"
start_board 1
board 0 "title"
  size 3 1
  legend
    . = Floor 7
  end
  map
...
end
board 1 "play"
  size 5 1
  view 0 0 5 1
  legend
    . = Floor 7
    @ = Player 0x1b 0 / Floor 7
    R = Robot 0x0f 1
  end
  map
@.R..
  robot 1
    name "keys"
    source
      : top
      if "key_pressed" = 0 then "next"
      set "seen" "key_pressed"
      : next
      wait 1
      goto "top"
    endsource
  end
end
)";

std::string seen_line(const player_run &run) {
    std::ifstream in(run.dir.path / "counters.txt");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("seen = ", 0) == 0) return line;
    return "seen not set";
}

#if VTL_RECORD

struct rgb {
    uint8_t r, g, b;
    bool operator==(const rgb &) const = default;
};
using picture = std::vector<rgb>; // 640 x 350

struct decoded_gif {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<picture> frames; // each as a viewer shows it
    std::vector<int> delays;     // centiseconds
    std::vector<bool> local_table;
};

decoded_gif read_gif(const fs::path &path) {
    decoded_gif out;
    int error = 0;
    GifFileType *gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif) return out;
    if (DGifSlurp(gif) != GIF_OK) {
        DGifCloseFile(gif, &error);
        return out;
    }
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    picture canvas(static_cast<size_t>(out.width) * out.height, rgb{0, 0, 0});
    out.ok = true;
    for (int i = 0; i < gif->ImageCount; i++) {
        const SavedImage &image = gif->SavedImages[i];
        const GifImageDesc &d = image.ImageDesc;
        const ColorMapObject *map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, i, &control);
        if (!map || d.Left + d.Width > out.width || d.Top + d.Height > out.height) {
            out.ok = false;
            break;
        }
        for (int y = 0; y < d.Height; y++)
            for (int x = 0; x < d.Width; x++) {
                int index = image.RasterBits[y * d.Width + x];
                const GifColorType &c = map->Colors[index];
                canvas[(d.Top + y) * out.width + d.Left + x] = {c.Red, c.Green, c.Blue};
            }
        out.frames.push_back(canvas);
        out.delays.push_back(control.DelayTime);
        out.local_table.push_back(d.ColorMap != nullptr);
    }
    DGifCloseFile(gif, &error);
    return out;
}

// A palette PNG (a screenshot) or an RGB one (a framebuffer dump) as colours.
std::optional<picture> read_picture(const fs::path &path) {
    vtl::test::png_contents png = vtl::test::read_png(path.string());
    if (!png.ok || png.width != 640 || png.height != 350) return std::nullopt;
    picture out(640 * 350);
    for (size_t i = 0; i < out.size(); i++) {
        if (png.color_type == PNG_COLOR_TYPE_PALETTE) {
            const png_color &c = png.palette.at(png.pixels[i]);
            out[i] = {c.red, c.green, c.blue};
        } else {
            const uint8_t *p = &png.pixels[i * 3];
            out[i] = {p[0], p[1], p[2]};
        }
    }
    return out;
}

// The pixels where two pictures differ, as their bounding box "x,y wxh".
std::string difference(const picture &a, const picture &b) {
    int x0 = 640, y0 = 350, x1 = -1, y1 = -1;
    for (int y = 0; y < 350; y++)
        for (int x = 0; x < 640; x++)
            if (!(a[y * 640 + x] == b[y * 640 + x])) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 < 0) return "none";
    return std::to_string(x0) + "," + std::to_string(y0) + " " + std::to_string(x1 - x0 + 1) + "x" +
           std::to_string(y1 - y0 + 1);
}

// A robot that shows a counting character for 60 of its turns, turns
// colour 7 red on the 40th, then keeps still.
const char *counting_world = R"(world "rec"
start_board 1
board 0 "title"
  size 3 1
  legend
    . = Floor 7
  end
  map
...
end
board 1 "play"
  size 20 5
  view 0 0 20 5
  legend
    . = Floor 7
    @ = Player 0x1b 0 / Floor 7
    R = Robot 0x0f 1
  end
  map
@...................
....................
.........R..........
....................
....................
  robot 1
    name "ticker"
    source
      : top
      inc "n" 1
      if "n" = 40 then "red"
      if "n" > 60 then "still"
      char "n"
      wait 1
      goto "top"
      : red
      set color 7 to 63 0 0
      goto "top"
      : still
      wait 1
      goto "still"
    endsource
  end
end
)";

constexpr int cycle_ms = 48; // the default speed, 4

TEST(Recording, AScriptedRecordingShowsTheScreenshotsOfItsCyclesTheSameEveryRun) {
    std::string script = std::string(enter_play) + "record rec.gif\n";
    for (int i = 0; i < 100; i++) script += "wait 1\nscreenshot s" + std::to_string(i) + ".png\n";
    script += "record stop\nquit\n";
    std::string first_bytes;
    for (int run_number = 0; run_number < 2; run_number++) {
        player_run run;
        run.world("w", counting_world);
        run.play("w", script);
        ASSERT_EQ(run.status, 0) << run.errors();
        decoded_gif gif = read_gif(run.dir.path / "rec.gif");
        ASSERT_TRUE(gif.ok);
        EXPECT_EQ(gif.width, 640);
        EXPECT_EQ(gif.height, 350);
        // The still end and the unchanged cycles between the robot's turns
        // make one frame each, lasting as long as the cycles together.
        EXPECT_LT(gif.frames.size(), 100u);
        int total = 0;
        std::vector<int> starts;
        for (int d : gif.delays) {
            starts.push_back(total);
            total += d;
        }
        EXPECT_EQ(total, 100 * cycle_ms / 10) << "the rounding is carried";
        for (int i = 0; i < 100; i++) {
            SCOPED_TRACE("cycle " + std::to_string(i));
            std::optional<picture> shot = read_picture(run.dir.path / ("s" + std::to_string(i) + ".png"));
            ASSERT_TRUE(shot);
            int at = (i * cycle_ms + 5) / 10;
            size_t k = 0;
            while (k + 1 < starts.size() && starts[k + 1] <= at) k++;
            ASSERT_EQ(difference(gif.frames[k], *shot), "none") << "frame " << k;
        }
        // The red colour 7 comes with a colour table of its own, kept for
        // every later frame; the frames before use the first frame's.
        size_t red = 0;
        while (red < gif.frames.size() && !gif.local_table[red]) red++;
        ASSERT_LT(red, gif.frames.size());
        for (size_t k = red; k < gif.frames.size(); k++) EXPECT_TRUE(gif.local_table[k]) << k;
        std::ifstream in(run.dir.path / "rec.gif", std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), {}};
        if (run_number == 0)
            first_bytes = bytes;
        else
            EXPECT_TRUE(bytes == first_bytes) << "two runs of the script differ";
    }
}

// The mark is drawn over the window's top right corner and nowhere else:
// not in the screenshot, not in the recording's frame of that cycle, and no
// longer in the window once the recording stops.
TEST(Recording, TheMarkIsInTheWindowOnlyWhileRecording) {
    player_run run;
    run.world("w", counting_world);
    run.play("w", std::string(enter_play) + "record rec.gif\nwait 3\nframebuffer on.png\n"
                  "screenshot shot.png\nrecord stop\nwait 1\nframebuffer off.png\nscreenshot after.png\nquit\n");
    ASSERT_EQ(run.status, 0) << run.errors();
    std::optional<picture> on = read_picture(run.dir.path / "on.png"),
                           shot = read_picture(run.dir.path / "shot.png"),
                           off = read_picture(run.dir.path / "off.png"),
                           after = read_picture(run.dir.path / "after.png");
    ASSERT_TRUE(on && shot && off && after);
    EXPECT_EQ(difference(*on, *shot), "624,4 12x8");
    EXPECT_EQ(difference(*off, *after), "none");
    decoded_gif gif = read_gif(run.dir.path / "rec.gif");
    ASSERT_TRUE(gif.ok && !gif.frames.empty());
    EXPECT_EQ(difference(gif.frames.back(), *shot), "none");
}

// Colour 7 flips between two colours every cycle, so every frame is a whole
// new picture of the board's varied characters.
std::string flashing_world() {
    std::string map;
    for (int y = 0; y < 20; y++) {
        std::string row;
        for (int x = 0; x < 60; x++) row += "abcdefghij"[(x * 7 + y * 3 + x * y) % 10];
        map += row + "\n";
    }
    map[0] = '@';
    std::string legend = "    @ = Player 0x1b 0 / Floor 7\n    R = Robot 0x0f 1\n";
    const char *things[] = {"Normal 0x07", "Solid 0x1e",  "Gem 0x2b",  "Floor 0x47", "Breakaway 0x5c",
                            "Ammo 0x03",   "Tiles 0x19", "Normal 0x74", "Key 0x0e",  "Coin 0x6e"};
    for (int i = 0; i < 10; i++) legend += std::string("    ") + "abcdefghij"[i] + " = " + things[i] + "\n";
    map[61 * 10 + 30] = 'R';
    return "world \"flash\"\nstart_board 1\nboard 0 \"title\"\n  size 3 1\n  legend\n    . = Floor 7\n"
           "  end\n  map\n...\nend\nboard 1 \"play\"\n  size 60 20\n  view 0 0 60 20\n  legend\n" +
           legend + "  end\n  map\n" + map +
           "  robot 1\n    name \"flash\"\n    source\n      : top\n      set color 7 to 63 0 0\n"
           "      wait 1\n      set color 7 to 0 0 63\n      wait 1\n      goto \"top\"\n    endsource\n"
           "  end\nend\n";
}

TEST(Recording, TheSizeLimitStopsTheRecordingWithAMessageAndKeepsWhatFits) {
    player_run run;
    run.world("w", flashing_world());
    // The message shows for a while only: the screen is looked at often.
    std::string script = std::string(enter_play) + "record big.gif\n";
    for (int i = 0; i < 60; i++) script += "wait 20\nscreen " + std::to_string(i) + ".txt\n";
    run.play("w", script + "framebuffer window.png\nscreenshot shot.png\nquit\n", "record_limit=1");
    ASSERT_EQ(run.status, 0) << run.errors();
    fs::path file = run.dir.path / "big.gif";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_LE(fs::file_size(file), 1u << 20);
    EXPECT_GT(fs::file_size(file), (1u << 20) * 9 / 10) << "the limit, not something far below it";
    decoded_gif gif = read_gif(file);
    ASSERT_TRUE(gif.ok);
    EXPECT_LT(gif.frames.size(), 1000u) << "stopped before the run's end";
    bool told = false;
    for (int i = 0; i < 60 && !told; i++)
        told = run.screen(std::to_string(i) + ".txt").shows("Recording stopped at its size limit: big.gif");
    EXPECT_TRUE(told);
    std::optional<picture> window = read_picture(run.dir.path / "window.png"),
                           shot = read_picture(run.dir.path / "shot.png");
    ASSERT_TRUE(window && shot);
    EXPECT_EQ(difference(*window, *shot), "none") << "the mark went with the recording";
}

TEST(Recording, TheRecordKeyIsOursWhileSetAndTheWorldsWhenOff) {
    const std::string script = std::string(enter_play) +
                               "tap F6\nwait 5\ntap F6\nwait 2\nscreen one.txt\ntap F6\nwait 5\ntap F6\n"
                               "wait 2\ncounters counters.txt\nquit\n";
    {
        player_run run;
        run.world("w", key_world);
        run.play("w", script);
        ASSERT_EQ(run.status, 0) << run.errors();
        EXPECT_TRUE(run.screen("one.txt").shows("Recording saved: record0.gif"));
        EXPECT_TRUE(read_gif(run.dir.path / "record0.gif").ok);
        EXPECT_TRUE(read_gif(run.dir.path / "record1.gif").ok) << "the next free number";
        EXPECT_EQ(seen_line(run), "seen = 112") << "the P that started play, and no F6 after it";
    }
    {
        player_run run;
        run.world("w", key_world);
        run.play("w", script, "record_key=0");
        ASSERT_EQ(run.status, 0) << run.errors();
        EXPECT_FALSE(run.exists("record0.gif"));
        EXPECT_EQ(seen_line(run), "seen = " + std::to_string(vtl::key_f1 + 5)) << "with the key off the world sees F6";
    }
}

TEST(Recording, AnInstalledWorldsRecordingsGoToTheUsersFolder) {
    player_run run;
    run.world("w", key_world);
    fs::path data = run.dir.path / "data";
    const char *old = std::getenv("XDG_DATA_HOME");
    std::optional<std::string> kept = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    fs::permissions(run.dir.path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    run.play("w", std::string(enter_play) + "tap F6\nwait 5\ntap F6\nwait 2\nquit\n");
    fs::permissions(run.dir.path, fs::perms::owner_all, fs::perm_options::add);
    if (kept)
        ::setenv("XDG_DATA_HOME", kept->c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    ASSERT_EQ(run.status, 0) << run.errors();
    EXPECT_FALSE(run.exists("record0.gif"));
    EXPECT_TRUE(read_gif(data / "vantorel" / "w" / "record0.gif").ok);
}

// The bundled world under random play: recording changes nothing the world
// can see, so the board, the counters and the robots end the same.
TEST(Recording, ARecordedRunPlaysTheSameAsOneNotRecorded) {
    std::string dumps[2];
    for (int recorded = 0; recorded < 2; recorded++) {
        player_run run;
        for (const char *file : {"hollows.vtl", "hollows.mod"})
            fs::copy_file(fs::path(VTL_PROGRAM_DIR) / file, run.dir.path / file);
        run.play("hollows", std::string(enter_play) + (recorded ? "record r.gif\n" : "") +
                                "random_play 300 4\nboard board.txt\ncounters counters.txt\n"
                                "robots robots.txt\nquit\n");
        ASSERT_EQ(run.status, 0) << run.errors();
        EXPECT_EQ(run.exists("r.gif"), recorded == 1);
        for (const char *file : {"board.txt", "counters.txt", "robots.txt"}) {
            std::ifstream in(run.dir.path / file);
            dumps[recorded] += std::string{std::istreambuf_iterator<char>(in), {}};
        }
    }
    EXPECT_FALSE(dumps[0].empty());
    EXPECT_TRUE(dumps[0] == dumps[1]) << "the recorded run went another way";
}

// Frames that differ every 16 ms (the fastest paced speed): none may last
// under 2 centiseconds, which viewers stretch, yet the whole keeps time.
TEST(Recording, ShortFramesGiveTheirTimeToTheNextAndTheWholeKeepsTime) {
    scratch_dir dir;
    fs::path file = dir.path / "fast.gif";
    vtl::gif_recorder r;
    ASSERT_EQ(vtl::record_begin(r, file.c_str(), 1 << 20), 0);
    std::vector<uint8_t> pixels(640 * 350, 0);
    vtl::palette_entry palette[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    for (int i = 0; i < 25; i++) {
        pixels[i] = 1;
        ASSERT_EQ(vtl::record_frame(r, pixels.data(), palette, 2, 16), vtl::record_going);
    }
    ASSERT_EQ(vtl::record_end(r), 0);
    decoded_gif gif = read_gif(file);
    ASSERT_TRUE(gif.ok);
    int total = 0;
    for (int d : gif.delays) {
        EXPECT_GE(d, 2);
        total += d;
    }
    EXPECT_EQ(total, 40); // 25 x 16 ms
    EXPECT_LT(gif.frames.size(), 25u);
    EXPECT_EQ(gif.frames.back()[24], (rgb{255, 255, 255})) << "the last frame is never dropped";

    vtl::gif_recorder empty;
    fs::path none = dir.path / "none.gif";
    ASSERT_EQ(vtl::record_begin(empty, none.c_str(), 1 << 20), 0);
    EXPECT_EQ(vtl::record_end(empty), 1);
    EXPECT_FALSE(fs::exists(none)) << "nothing recorded, nothing kept";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator{}), 1)
        << "only fast.gif: no temporary file left";
}

#else

// Without giflib the key still is ours, and says why nothing happens.
TEST(Recording, IsNotAvailableWithoutGiflib) {
    player_run run;
    run.world("w", key_world);
    run.play("w", std::string(enter_play) + "tap F6\nwait 2\nscreen s.txt\nrecord x.gif\nwait 2\n"
                  "counters counters.txt\nquit\n");
    EXPECT_TRUE(run.screen("s.txt").shows("Recording is not available in this build"));
    EXPECT_NE(run.errors().find("cannot record: recording is not available in this build"),
              std::string::npos);
    EXPECT_FALSE(run.exists("record0.gif") || run.exists("x.gif"));
    EXPECT_EQ(seen_line(run), "seen = 112");
}

#endif

} // namespace
