// Shared helpers of the sound tests: a scratch directory to run in, sound
// files written by our own writers, the mixer driven for a number of
// frames, and measurements of what came out.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/audio.h"
#include "platform/config.h"

namespace vtl::test {

inline config_record audio_config() {
    config_record c;
    config_defaults(c);
    c.automation.headless = 1; // no device: the tests drive the mixer
    c.audio_sample_rate = 44100;
    c.audio_buffer = 128;
    c.resample_mode = 0;
    return c;
}

// Runs the test inside a fresh directory (sound names are relative paths).
class audio_test : public ::testing::Test {
  protected:
    void SetUp() override {
        old_dir = std::filesystem::current_path();
        char name[] = "/tmp/vtl_audio_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        std::filesystem::current_path(dir);
        config_record c = audio_config();
        start_audio(c);
    }
    void TearDown() override {
        stop_audio();
        std::filesystem::current_path(old_dir);
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path old_dir, dir;
};

inline void put_le(std::vector<uint8_t> &out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; i++) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline void put_text(std::vector<uint8_t> &out, const char *t) {
    for (int i = 0; i < 4; i++) out.push_back(static_cast<uint8_t>(t[i]));
}

inline void write_file(const std::string &path, const std::vector<uint8_t> &bytes) {
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

inline std::vector<uint8_t> read_file(const std::string &path) {
    std::vector<uint8_t> out;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    int c;
    while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return out;
}

// A PCM WAV image: samples are already in the file's encoding (0..255 for
// 8-bit, signed for 16-bit), interleaved when stereo.
inline std::vector<uint8_t> wav_image(uint32_t rate, int channels, int bits,
                                      const std::vector<int> &samples) {
    std::vector<uint8_t> data;
    for (int s : samples) put_le(data, static_cast<uint32_t>(s), bits / 8);
    std::vector<uint8_t> out;
    put_text(out, "RIFF");
    put_le(out, static_cast<uint32_t>(36 + data.size()), 4);
    put_text(out, "WAVE");
    put_text(out, "fmt ");
    put_le(out, 16, 4);
    put_le(out, 1, 2);
    put_le(out, channels, 2);
    put_le(out, rate, 4);
    put_le(out, rate * channels * bits / 8, 4);
    put_le(out, channels * bits / 8, 2);
    put_le(out, bits, 2);
    put_text(out, "data");
    put_le(out, static_cast<uint32_t>(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

inline std::vector<int> sine(double frequency, uint32_t rate, int frames, double amplitude) {
    std::vector<int> out(frames);
    for (int i = 0; i < frames; i++)
        out[i] = static_cast<int>(std::lround(amplitude * std::sin(2 * M_PI * frequency * i / rate)));
    return out;
}

inline std::vector<int> constant(int value, int frames) { return std::vector<int>(frames, value); }

inline std::vector<int16_t> render(int frames) {
    std::vector<int16_t> out(2 * static_cast<size_t>(frames));
    audio_render(out.data(), frames);
    return out;
}

// Left channel only.
inline std::vector<int16_t> left(const std::vector<int16_t> &stereo) {
    std::vector<int16_t> out(stereo.size() / 2);
    for (size_t i = 0; i < out.size(); i++) out[i] = stereo[2 * i];
    return out;
}

inline double rms(const std::vector<int16_t> &s) {
    double sum = 0;
    for (int16_t v : s) sum += double(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / s.size());
}

// Frequency from rising zero crossings between the first and the last one.
inline double crossing_frequency(const std::vector<int16_t> &mono, uint32_t rate) {
    std::vector<size_t> rising;
    for (size_t i = 1; i < mono.size(); i++)
        if (mono[i - 1] < 0 && mono[i] >= 0) rising.push_back(i);
    if (rising.size() < 2) return 0;
    return double(rising.size() - 1) * rate / double(rising.back() - rising.front());
}

inline bool all_zero(const std::vector<int16_t> &s) {
    for (int16_t v : s)
        if (v) return false;
    return true;
}

// A licensed module from an installed data package, linked into the test
// directory under a relative name; empty when the package is absent.
inline std::string link_module(const char *installed, const char *as) {
    if (!std::filesystem::exists(installed)) return "";
    std::filesystem::create_symlink(installed, as);
    return as;
}

#define REQUIRE_MODULE(var, installed, as, package)                                     \
    std::string var = link_module(installed, as);                                       \
    if (var.empty()) {                                                                  \
        GTEST_SKIP() << "module " << (installed) << " absent: install the package "     \
                     << (package) << " (./setup.sh test)";                              \
    }

} // namespace vtl::test
