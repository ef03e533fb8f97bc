// Headless capture: the mixer follows the virtual clock and the WAV it
// writes holds exactly the frames of the time that passed, so a tune can be
// measured from the file.
#include "audio_support.h"

#include <algorithm>

#include "audio/sound_effects.h"
#include "audio/speaker.h"
#include "platform/platform.h"

namespace vtl::test {
namespace {

struct captured {
    uint32_t rate = 0;
    int channels = 0, bits = 0;
    std::vector<int16_t> left;
    size_t frames = 0;
};

captured read_capture(const std::string &path) {
    captured c;
    std::vector<uint8_t> f = read_file(path);
    if (f.size() < 44) return c;
    auto dword = [&](size_t at) { return f[at] | f[at + 1] << 8 | f[at + 2] << 16 | uint32_t(f[at + 3]) << 24; };
    c.channels = f[22] | f[23] << 8;
    c.rate = dword(24);
    c.bits = f[34] | f[35] << 8;
    uint32_t data = dword(40);
    EXPECT_EQ(dword(4), data + 36);
    EXPECT_EQ(data + 44, f.size());
    c.frames = data / 4;
    for (size_t i = 0; i < c.frames; i++) c.left.push_back(static_cast<int16_t>(f[44 + 4 * i] | f[45 + 4 * i] << 8));
    return c;
}

class capture_test : public audio_test {
  protected:
    void SetUp() override {
        audio_test::SetUp();
        config_record c = audio_config();
        std::snprintf(c.automation.audio_capture, sizeof c.automation.audio_capture, "out.wav");
        set_virtual_clock(true);
        start_audio(c);
    }
    void TearDown() override {
        set_virtual_clock(false);
        audio_test::TearDown();
    }
    // Time passes as a game loop's would: in sleeps of a few milliseconds.
    void pass(uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += 7) sleep_ms(std::min<uint32_t>(7, ms - t));
    }
};

TEST_F(capture_test, FileHoldsExactlyTheElapsedTime) {
    pass(1000);
    pass(333);
    stop_audio();
    captured c = read_capture("out.wav");
    EXPECT_EQ(c.rate, 44100u);
    EXPECT_EQ(c.channels, 2);
    EXPECT_EQ(c.bits, 16);
    EXPECT_EQ(c.frames, 1333u * 441 / 10);
}

struct segment {
    size_t start, end;
    double frequency;
};

// Splits a run of square wave into notes where the half-period changes and
// stays changed, and measures each note's frequency from its crossings.
std::vector<segment> split_notes(const std::vector<int16_t> &s, size_t from, size_t to) {
    std::vector<size_t> flips;
    for (size_t i = from + 1; i < to; i++)
        if ((s[i] > 0) != (s[i - 1] > 0)) flips.push_back(i);
    std::vector<double> half;
    for (size_t k = 1; k < flips.size(); k++) half.push_back(double(flips[k] - flips[k - 1]));
    std::vector<segment> out;
    if (half.size() < 4) return out;
    auto differs = [](double a, double b, double by) { return std::abs(a - b) > by * b; };
    double ref = half[1];
    size_t seg_start = from, first_flip = 0;
    auto close = [&](size_t end, size_t last_flip) {
        double f = (last_flip - first_flip) * 44100.0 / (2.0 * (flips[last_flip] - flips[first_flip]));
        out.push_back({seg_start, end, f});
    };
    for (size_t k = 1; k + 1 < half.size(); k++) {
        if (differs(half[k], ref, 0.15) && differs(half[k + 1], ref, 0.15) &&
            !differs(half[k + 1], half[k], 0.1)) {
            close(flips[k], k);
            seg_start = flips[k];
            first_flip = k;
            ref = half[k];
        }
    }
    close(to, flips.size() - 1);
    return out;
}

// Effect 0, "5c-gec-gec": C5, G4, E4, C4, G3, E3, C3, each sounding 19
// units of 2 ms.
TEST_F(capture_test, EffectZeroHasTheNotesOfItsNotation) {
    pass(50);
    play_effect(0);
    pass(500);
    stop_audio();
    captured c = read_capture("out.wav");
    ASSERT_EQ(c.frames, 550u * 441 / 10);

    size_t from = 0;
    while (from < c.left.size() && c.left[from] == 0) from++;
    size_t to = c.left.size();
    while (to > from && c.left[to - 1] == 0) to--;
    ASSERT_LT(from, to) << "the capture is silent";
    // The effect was asked for at 50 ms; the speaker takes it within its
    // 2 ms silence.
    EXPECT_NEAR(double(from), 50 * 44.1, 2 * 44.1 + 1);

    const double expected[] = {1016, 762, 640, 508, 381, 320, 254};
    const double frames_per_note = 44100 * 19 * 0.002;
    std::vector<segment> notes = split_notes(c.left, from, to);
    ASSERT_EQ(notes.size(), 7u);
    for (size_t i = 0; i < notes.size(); i++) {
        double period = 44100 / expected[i];
        EXPECT_NEAR(notes[i].frequency, expected[i], expected[i] * 0.01) << "note " << i;
        EXPECT_NEAR(double(notes[i].end - notes[i].start), frames_per_note, period) << "note " << i;
    }
}

TEST_F(capture_test, UnwritableCaptureLeavesTheRunSilentButGoing) {
    config_record c = audio_config();
    std::snprintf(c.automation.audio_capture, sizeof c.automation.audio_capture, "no/such/dir/out.wav");
    testing::internal::CaptureStderr();
    start_audio(c);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("no/such/dir/out.wav"), std::string::npos);
    play_tune("c", 0);
    pass(100);
    EXPECT_EQ(notes_playing(), 0); // time still drains the queue
}

} // namespace
} // namespace vtl::test
