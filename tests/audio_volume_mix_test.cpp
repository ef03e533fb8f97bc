// Streams below full volume, mixed at and away from the output rate in each
// resampling mode, in blocks of every size, against a model of the whole
// sound: each sample scaled as it is decoded (sample * gain / 256, towards
// zero), read from four silent frames on at one position a frame, and the
// sum clipped to 16 bits. The model is what mixing each block after a
// scaling pass of its own gives, so the mixer must give exactly that.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

#include "audio/audio.h"
#include "audio/mixer.h"
#include "audio/open_stream.h"
#include "audio_support.h"

using namespace vtl;
using namespace vtl::test;

namespace {

constexpr int fraction_bits = 13;
constexpr uint64_t one = uint64_t(1) << fraction_bits;

struct sound_model {
    std::vector<int> samples; // interleaved
    int channels;
    uint32_t rate;
    int volume; // 0..255, as a robot gives it
    // Where the volume changes while the sound plays: the volume of each
    // frame (counted from the four silent ones) decoded after the first.
    std::vector<int> volume_of_frame;

    bool copy() const { return rate == 44100; }
    uint64_t step() const { return copy() ? one : (uint64_t(rate) << fraction_bits) / 44100; }

    int32_t at(int64_t frame, int channel) const {
        int64_t k = frame - 4;
        int64_t count = static_cast<int64_t>(samples.size()) / channels;
        if (k < 0 || k >= count) return 0;
        int v = frame < static_cast<int64_t>(volume_of_frame.size()) ? volume_of_frame[frame] : volume;
        int32_t gain = v * 256 / 255;
        return samples[k * channels + channel] * gain / 256;
    }

    // A block of `frames` output frames is mixed at `v`: the frames it
    // decodes take that volume, as the mixer's position walks them.
    void block_at(int frames, int v, uint64_t &read, int64_t &decoded) {
        uint64_t start = copy() ? one : read;
        uint64_t end = start + static_cast<uint64_t>(frames) * step();
        int64_t fresh = static_cast<int64_t>(end >> fraction_bits) - 1;
        volume_of_frame.resize(decoded + fresh, v);
        decoded += fresh;
        read = end - (static_cast<uint64_t>(fresh) << fraction_bits);
    }

    int32_t output(int64_t n, int channel, int mode) const {
        const bool copy = this->copy();
        const uint64_t step = this->step();
        uint64_t pos = one + n * step;
        int64_t i = static_cast<int64_t>(pos >> fraction_bits);
        int32_t t = static_cast<int32_t>(pos & (one - 1));
        int c = channels == 2 ? channel : 0;
        if (copy || mode == 0) return at(i, c);
        if (mode == 1) {
            int32_t s0 = at(i, c), s1 = at(i + 1, c);
            return s0 + (((s1 - s0) * t) >> fraction_bits);
        }
        int64_t p0 = at(i - 1, c), p1 = at(i, c), p2 = at(i + 1, c), p3 = at(i + 2, c);
        int64_t a = (3 * (p1 - p2) - p0 + p3) / 2;
        int64_t b = 2 * p2 + p0 - (5 * p1 + p3) / 2;
        int64_t cc = (p2 - p0) / 2;
        int64_t v = ((((a * t) >> fraction_bits) + b) * t) >> fraction_bits;
        return static_cast<int32_t>(p1 + (((v + cc) * t) >> fraction_bits));
    }
};

// Loud noise, so that any change in the order of scaling and interpolating
// shows in the low bits, and sums that pass the 16-bit limits.
std::vector<int> noise(int samples, uint32_t seed) {
    std::vector<int> out(samples);
    for (int &s : out) {
        seed = seed * 1103515245u + 12345u;
        s = static_cast<int>((seed >> 8) % 65536) - 32768;
    }
    return out;
}

class VolumeMix : public audio_test, public ::testing::WithParamInterface<int> {};

TEST_P(VolumeMix, EverySampleIsTheScaledSoundsSumClipped) {
    const int mode = GetParam();
    config_record config = audio_config();
    config.resample_mode = mode;
    stop_audio();
    start_audio(config);
    const std::vector<sound_model> sounds = {
        {noise(2 * 3000, 1), 2, 44100, 200, {}}, // one for one, stereo
        {noise(1500, 2), 1, 22050, 77, {}},      // resampled, mono
        {noise(2 * 900, 3), 2, 11025, 255, {}},  // full volume (no scaling)
        {noise(700, 4), 1, 8363, 131, {}},
        {noise(2 * 2000, 5), 2, 32000, 10, {}},
        {noise(2500, 6), 1, 44100, 254, {}},
    };
    const int streams_before = audio_stream_count(); // the speaker's
    for (size_t i = 0; i < sounds.size(); i++) {
        const sound_model &s = sounds[i];
        std::string name = "s" + std::to_string(i) + ".wav";
        write_file(name, wav_image(s.rate, s.channels, 16, s.samples));
        ASSERT_TRUE(open_stream(name.c_str(), 0, s.volume, 0)) << name;
    }
    // Blocks of the device's size, of a few frames (shorter than the
    // prologue carried between blocks), and longer than the mixer's buffer.
    const int pieces[] = {128, 1, 2, 3, 5, 128, 50, 300, 7, 4, 1000, 128, 2000, 500};
    std::vector<int16_t> out;
    for (int p : pieces) {
        std::vector<int16_t> block = render(p);
        out.insert(out.end(), block.begin(), block.end());
    }
    int clipped = 0;
    for (size_t n = 0; n < out.size() / 2; n++)
        for (int c = 0; c < 2; c++) {
            int64_t sum = 0;
            for (const sound_model &s : sounds) sum += s.output(static_cast<int64_t>(n), c, mode);
            int32_t want = static_cast<int32_t>(std::clamp<int64_t>(sum, -32768, 32767));
            clipped += want != sum;
            ASSERT_EQ(out[2 * n + c], want) << "frame " << n << " channel " << c;
        }
    EXPECT_GT(clipped, 100); // the clipping was exercised
    EXPECT_EQ(audio_stream_count(), streams_before); // every sound ended and was closed
}

// The volume changes before every block, and blocks are of every length
// up to the mixer's: each frame keeps the volume of the block that decoded
// it, including the frames carried over to the next block.
TEST_P(VolumeMix, AVolumeChangedBetweenBlocksTakesEffectFromTheFramesDecodedNext) {
    const int mode = GetParam();
    config_record config = audio_config();
    config.resample_mode = mode;
    stop_audio();
    start_audio(config);
    std::vector<sound_model> sounds = {
        {noise(2 * 6000, 11), 2, 44100, 255, {}},
        {noise(3000, 12), 1, 22050, 255, {}},
        {noise(2 * 1500, 13), 2, 11025, 255, {}},
    };
    std::vector<sound_stream *> streams;
    for (size_t i = 0; i < sounds.size(); i++) {
        std::string name = "c" + std::to_string(i) + ".wav";
        write_file(name, wav_image(sounds[i].rate, sounds[i].channels, 16, sounds[i].samples));
        sound_stream *s = nullptr;
        ASSERT_TRUE(open_stream(name.c_str(), 0, 255, 0, &s)) << name;
        streams.push_back(s);
    }
    std::vector<uint64_t> read(sounds.size(), one);
    std::vector<int64_t> decoded(sounds.size(), 4);
    const int lengths[] = {128, 3, 1, 2, 60, 7, 128, 5, 4, 100};
    std::vector<int16_t> out;
    for (int b = 0; b < 40; b++) {
        int frames = lengths[b % 10], volume = 255 - 37 * (b % 7);
        {
            std::lock_guard<std::mutex> hold(audio_state.audio_lock);
            for (sound_stream *s : streams) s->ops->set_stream_volume(s, volume);
        }
        for (size_t i = 0; i < sounds.size(); i++) sounds[i].block_at(frames, volume, read[i], decoded[i]);
        std::vector<int16_t> block = render(frames);
        out.insert(out.end(), block.begin(), block.end());
    }
    for (size_t n = 0; n < out.size() / 2; n++)
        for (int c = 0; c < 2; c++) {
            int64_t sum = 0;
            for (const sound_model &s : sounds) sum += s.output(static_cast<int64_t>(n), c, mode);
            ASSERT_EQ(out[2 * n + c], std::clamp<int64_t>(sum, -32768, 32767)) << "frame " << n << " channel " << c;
        }
}

std::string mode_name(const ::testing::TestParamInfo<int> &info) {
    static const char *const names[] = {"nearest", "linear", "cubic"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Modes, VolumeMix, ::testing::Values(0, 1, 2), mode_name);

} // namespace
