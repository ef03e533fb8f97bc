// Sound files: the WAV reader and its fallback, SAM conversion beside the
// SAM file, Ogg Vorbis through the decoder, and the resampler's modes.
#include "audio_support.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <tremor/ivorbisfile.h>

#include "audio/adpcm.h"
#include "audio/module_stream.h"
#include "audio/mixer.h"
#include "audio/wav_stream.h"

namespace vtl::test {
namespace {

using files_test = audio_test;

std::vector<uint8_t> chunk(const char *tag, std::vector<uint8_t> body) {
    std::vector<uint8_t> out;
    put_text(out, tag);
    put_le(out, static_cast<uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<uint8_t> fmt_body(int format, int channels, uint32_t rate, int bits) {
    std::vector<uint8_t> b;
    put_le(b, format, 2);
    put_le(b, channels, 2);
    put_le(b, rate, 4);
    put_le(b, rate * channels * bits / 8, 4);
    put_le(b, channels * bits / 8, 2);
    put_le(b, bits, 2);
    return b;
}

std::vector<uint8_t> riff(std::vector<std::vector<uint8_t>> chunks, int length_adjust = 0) {
    std::vector<uint8_t> body;
    for (auto &c : chunks) body.insert(body.end(), c.begin(), c.end());
    std::vector<uint8_t> out;
    put_text(out, "RIFF");
    put_le(out, static_cast<uint32_t>(4 + body.size() + length_adjust), 4);
    put_text(out, "WAVE");
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

struct wav_case {
    const char *what;
    std::vector<uint8_t> file;
    int result;
    int channels;
    uint32_t rate;
    std::vector<int16_t> first; // leading samples expected
};

TEST(wav_reader, AcceptsPcmAndRejectsDamage) {
    const std::vector<uint8_t> four_u8 = {0, 128, 255, 129};
    const std::vector<uint8_t> two_s16_stereo = {0x34, 0x12, 0xFF, 0xFF, 0x00, 0x80, 0x01, 0x00};
    std::vector<wav_case> cases = {
        {"8-bit unsigned mono", riff({chunk("fmt ", fmt_body(1, 1, 11025, 8)), chunk("data", four_u8)}),
         0, 1, 11025, {-32768, 0, 32512, 256}},
        {"16-bit stereo", riff({chunk("fmt ", fmt_body(1, 2, 44100, 16)), chunk("data", two_s16_stereo)}),
         0, 2, 44100, {0x1234, -1, -32768, 1}},
        {"odd chunk before the data is padded",
         riff({chunk("fmt ", fmt_body(1, 1, 8000, 8)), chunk("LIST", {1, 2, 3}), {0},
               chunk("data", four_u8)}),
         0, 1, 8000, {-32768, 0}},
        {"data length past the end is cut to the file",
         [&] {
             auto f = riff({chunk("fmt ", fmt_body(1, 1, 8000, 8)), chunk("data", four_u8)});
             f[40] = 200; // the data chunk claims 200 bytes
             return f;
         }(),
         0, 1, 8000, {-32768, 0, 32512, 256}},
        {"RIFF length shorter than the file hides the data",
         riff({chunk("fmt ", fmt_body(1, 1, 8000, 8)), chunk("data", four_u8)}, -12), -1, 0, 0, {}},
        {"no data chunk", riff({chunk("fmt ", fmt_body(1, 1, 8000, 8))}), -1, 0, 0, {}},
        {"empty data chunk", riff({chunk("fmt ", fmt_body(1, 1, 8000, 8)), chunk("data", {})}), -1, 0, 0, {}},
        {"short fmt chunk", riff({chunk("fmt ", {1, 0, 1, 0}), chunk("data", four_u8)}), -1, 0, 0, {}},
        {"three channels", riff({chunk("fmt ", fmt_body(1, 3, 8000, 8)), chunk("data", four_u8)}), -1, 0, 0, {}},
        {"rate 0", riff({chunk("fmt ", fmt_body(1, 1, 0, 8)), chunk("data", four_u8)}), -1, 0, 0, {}},
        {"24-bit", riff({chunk("fmt ", fmt_body(1, 1, 8000, 24)), chunk("data", {1, 2, 3})}), -1, 0, 0, {}},
        {"not RIFF", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, -1, 0, 0, {}},
        {"truncated header", {'R', 'I', 'F', 'F', 4}, -1, 0, 0, {}},
        {"fallback encoding whose fmt chunk claims 4 GB",
         [&] {
             auto f = riff({chunk("fmt ", fmt_body(0x11, 1, 8000, 4)), chunk("data", four_u8)});
             f[16] = 0x10, f[17] = 0, f[18] = 0xFF, f[19] = 0xFF;
             return f;
         }(),
         -1, 0, 0, {}},
        {"unknown encoding the fallback cannot read",
         riff({chunk("fmt ", fmt_body(0x55, 1, 8000, 8)), chunk("data", four_u8)}), -1, 0, 0, {}},
    };
    for (const wav_case &c : cases) {
        wav_sound sound;
        EXPECT_EQ(parse_wav(c.file, sound), c.result) << c.what;
        if (c.result != 0) continue;
        EXPECT_EQ(sound.channels, c.channels) << c.what;
        EXPECT_EQ(sound.rate, c.rate) << c.what;
        ASSERT_GE(sound.samples.size(), c.first.size()) << c.what;
        for (size_t i = 0; i < c.first.size(); i++) EXPECT_EQ(sound.samples[i], c.first[i]) << c.what << " " << i;
    }
}

// A compressed format chunk with its extra fields: the size of the extra
// part, then the samples per block (and for MS-ADPCM the coefficients).
std::vector<uint8_t> adpcm_fmt(int format, int channels, int block, int per_block, bool coefficients = false) {
    std::vector<uint8_t> b;
    put_le(b, format, 2);
    put_le(b, channels, 2);
    put_le(b, 8000, 4);
    put_le(b, 4000 * channels, 4);
    put_le(b, block, 2);
    put_le(b, 4, 2);
    put_le(b, coefficients ? 32 : 2, 2);
    put_le(b, per_block, 2);
    if (coefficients) {
        put_le(b, 7, 2);
        const int pairs[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
        for (auto &p : pairs) put_le(b, static_cast<uint32_t>(p[0]), 2), put_le(b, static_cast<uint32_t>(p[1]), 2);
    }
    return b;
}

// The platform's loader divides by fields of the format chunk, indexes
// tables by bytes of the data and, on some failures, keeps the data it
// read: such files are refused before they reach it (under the sanitizers
// a leak or a stray access here fails the run).
TEST(wav_reader, RefusesWhatThePlatformLoaderWouldMisread) {
    std::vector<uint8_t> blocks(1024, 0x11);
    struct refusal {
        const char *what;
        std::vector<uint8_t> file;
    };
    std::vector<refusal> cases = {
        {"IMA-ADPCM with block size 0 (a division by zero)",
         riff({chunk("fmt ", adpcm_fmt(0x11, 1, 0, 1)), chunk("data", std::vector<uint8_t>(16, 0))})},
        {"IMA-ADPCM with 0 channels", riff({chunk("fmt ", adpcm_fmt(0x11, 0, 256, 505)), chunk("data", blocks)})},
        {"IMA-ADPCM with 2048 channels (its data would be kept, never freed)",
         riff({chunk("fmt ", adpcm_fmt(0x11, 2048, 1024, 1)), chunk("data", std::vector<uint8_t>(1000000, 7))})},
        {"IMA-ADPCM without samples per block",
         riff({chunk("fmt ", fmt_body(0x11, 1, 8000, 4)), chunk("data", blocks)})},
        {"IMA-ADPCM blocks that claim more samples than they hold",
         riff({chunk("fmt ", adpcm_fmt(0x11, 1, 8, 1017)), chunk("data", blocks)})},
        {"IMA-ADPCM samples per block off the groups of eight",
         riff({chunk("fmt ", adpcm_fmt(0x11, 1, 256, 500)), chunk("data", blocks)})},
        {"IMA-ADPCM data shorter than one block",
         riff({chunk("fmt ", adpcm_fmt(0x11, 1, 256, 505)), chunk("data", {1, 2, 3})})},
        {"IMA-ADPCM at 8 bits", [&] {
             auto f = adpcm_fmt(0x11, 1, 256, 505);
             f[14] = 8;
             return riff({chunk("fmt ", f), chunk("data", blocks)});
         }()},
        {"MS-ADPCM without its coefficients",
         riff({chunk("fmt ", adpcm_fmt(2, 1, 256, 500)), chunk("data", blocks)})},
        {"MS-ADPCM block naming coefficient pair 9", [&] {
             auto data = std::vector<uint8_t>(512, 0);
             data[256] = 9; // the second block's predictor
             return riff({chunk("fmt ", adpcm_fmt(2, 1, 256, 500, true)), chunk("data", data)});
         }()},
        {"MS-ADPCM blocks larger than their samples, a bad name where the loader looks", [&] {
             // 288 samples use 150 bytes of each 256-byte block; the loader
             // takes its second block's header 150 bytes in.
             auto data = std::vector<uint8_t>(512, 0);
             data[150] = 9;
             return riff({chunk("fmt ", adpcm_fmt(2, 1, 256, 288, true)), chunk("data", data)});
         }()},
        {"MS-ADPCM mono with an odd sample count",
         riff({chunk("fmt ", adpcm_fmt(2, 1, 256, 499, true)), chunk("data", std::vector<uint8_t>(256, 0))})},
        {"MS-ADPCM blocks that claim more samples than they hold",
         riff({chunk("fmt ", adpcm_fmt(2, 2, 64, 500, true)), chunk("data", std::vector<uint8_t>(256, 0))})},
    };
    for (const refusal &c : cases) {
        wav_sound sound;
        EXPECT_EQ(parse_wav(c.file, sound), -1) << c.what;
    }
    // The same shapes with consistent fields decode.
    wav_sound ima, ms;
    EXPECT_EQ(parse_wav(riff({chunk("fmt ", adpcm_fmt(0x11, 1, 256, 505)), chunk("data", blocks)}), ima), 0);
    EXPECT_EQ(ima.samples.size(), 4u * 505);
    EXPECT_EQ(parse_wav(riff({chunk("fmt ", adpcm_fmt(2, 1, 256, 500, true)),
                              chunk("data", std::vector<uint8_t>(512, 0))}),
                        ms),
              0);
    EXPECT_EQ(ms.samples.size(), 2u * 500);
}

bool have_tool(const char *tool) {
    std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Encodings other than PCM go through the platform's loader.
TEST_F(files_test, CompressedWavPlaysThroughTheFallback) {
    if (!have_tool("sox")) GTEST_SKIP() << "sox is not installed (scripts/packages.txt lists it)";
    ASSERT_EQ(std::system("sox -q -n -r 22050 -c 1 -e ima-adpcm adpcm.wav synth 0.5 sine 441 vol 0.5"), 0);
    wav_sound sound;
    ASSERT_EQ(parse_wav(read_file("adpcm.wav"), sound), 0);
    EXPECT_EQ(sound.rate, 22050u);
    EXPECT_EQ(sound.channels, 1);
    start_sample(0, "adpcm.wav");
    EXPECT_NEAR(crossing_frequency(left(render(11025)), 44100), 441, 3);

    // The same file with other chunks around its own, one of odd length
    // (so followed by a pad byte): the platform's loader, which knows no
    // pad bytes, still gets the sound.
    std::vector<uint8_t> file = read_file("adpcm.wav");
    std::vector<std::vector<uint8_t>> chunks;
    for (size_t pos = 12; pos + 8 <= file.size();) {
        size_t length = file[pos + 4] | file[pos + 5] << 8 | file[pos + 6] << 16 | size_t(file[pos + 7]) << 24;
        chunks.emplace_back(file.begin() + pos, file.begin() + pos + 8 + length);
        pos += 8 + length + (length & 1);
    }
    ASSERT_GE(chunks.size(), 2u);
    chunks.insert(chunks.begin() + 1, chunk("LIST", {'a', 'b', 'c', 0}));
    chunks[1][4] = 3; // "abc" and its pad byte
    chunks.insert(chunks.begin(), chunk("JUNK", {1, 2, 3, 4, 5, 6}));
    wav_sound padded;
    ASSERT_EQ(parse_wav(riff(chunks), padded), 0);
    EXPECT_EQ(padded.samples, sound.samples);

    // The other compressed encoding the loader knows, in stereo.
    ASSERT_EQ(std::system("sox -q -n -r 11025 -c 2 -e ms-adpcm ms.wav synth 0.5 sine 441 vol 0.5"), 0);
    wav_sound ms;
    ASSERT_EQ(parse_wav(read_file("ms.wav"), ms), 0);
    EXPECT_EQ(ms.rate, 11025u);
    EXPECT_EQ(ms.channels, 2);
    EXPECT_GT(ms.samples.size(), 2u * 5000);
}

// Our own ADPCM decoders (the browser's, where the platform library has no
// WAV loader) give what the platform's loader gives, sample for sample, in
// both encodings, mono and stereo, a trailing part-block dropped by both.
TEST_F(files_test, OwnAdpcmDecodersMatchThePlatformLoader) {
    if (!have_tool("sox")) GTEST_SKIP() << "sox is not installed (scripts/packages.txt lists it)";
    const char *makes[] = {
        "sox -q -n -r 22050 -c 1 -e ima-adpcm ima1.wav synth 0.3 sine 300 vol 0.9",
        "sox -q -n -r 11025 -c 2 -e ima-adpcm ima2.wav synth 0.3 sine 200 square 700",
        "sox -q -n -r 22050 -c 1 -e ms-adpcm ms1.wav synth 0.3 sine 300 vol 0.9",
        "sox -q -n -r 11025 -c 2 -e ms-adpcm ms2.wav synth 0.3 sine 200 square 700",
    };
    for (const char *make : makes) ASSERT_EQ(std::system(make), 0) << make;
    for (const char *name : {"ima1.wav", "ima2.wav", "ms1.wav", "ms2.wav"}) {
        std::vector<uint8_t> file = read_file(name);
        const uint8_t *fmt = nullptr, *data = nullptr;
        uint64_t data_length = 0;
        for (size_t pos = 12; pos + 8 <= file.size();) {
            size_t length = file[pos + 4] | file[pos + 5] << 8 | file[pos + 6] << 16 | size_t(file[pos + 7]) << 24;
            if (std::memcmp(&file[pos], "fmt ", 4) == 0) fmt = &file[pos + 8];
            if (std::memcmp(&file[pos], "data", 4) == 0) data = &file[pos + 8], data_length = length;
            pos += 8 + length + (length & 1);
        }
        ASSERT_TRUE(fmt && data) << name;
        wav_sound platform, own;
        ASSERT_EQ(parse_wav(file, platform), 0) << name;
        ASSERT_EQ(decode_adpcm(fmt, data, data_length, own), 0) << name;
        EXPECT_EQ(own.channels, platform.channels) << name;
        EXPECT_EQ(own.rate, platform.rate) << name;
        ASSERT_GT(own.samples.size(), 3000u) << name;
        EXPECT_EQ(own.samples, platform.samples) << name;
        uint32_t block = fmt[12] | fmt[13] << 8;
        wav_sound cut;
        ASSERT_EQ(decode_adpcm(fmt, data, data_length / block * block - 1, cut), 0) << name;
        EXPECT_EQ(cut.samples.size(), own.samples.size() - (fmt[18] | fmt[19] << 8) * own.channels) << name;
    }
}

// The module library's mixer read outside a sample of damaged MTM modules
// (found by fuzzing, twice after the loader's input was mended): MTM files
// are refused whole, damaged or not, whatever their name says.
TEST_F(files_test, MtmModulesAreNotPlayed) {
    std::vector<uint8_t> file =
        read_file(std::string(VTL_SOURCE_DIR) + "/fuzz/corpus/audio_sound/module_mtm_loop_past_sample");
    ASSERT_GT(file.size(), 100u);
    std::vector<uint8_t> body(file.begin() + 1, file.end()); // after the fuzz target's selector byte
    ASSERT_EQ(std::memcmp(body.data(), "MTM", 3), 0);
    {
        std::lock_guard<std::mutex> hold(audio_state.audio_lock);
        EXPECT_EQ(open_module_stream(std::vector<uint8_t>(body)), nullptr);
    }
    body[33] = 8; // a channel count the loader would take
    for (const char *name : {"song.mtm", "song.mod"}) {
        write_file(name, body);
        start_module(name);
        EXPECT_FALSE(module_is_playing()) << name;
        render(4096);
        stop_module();
    }
}

TEST_F(files_test, SamIsConvertedToWavBesideIt) {
    std::vector<uint8_t> raw = {0x00, 0x7F, 0x80, 0xFF, 0x40};
    write_file("Boom.SAM", raw);
    start_sample(0, "boom.sam");
    EXPECT_EQ(audio_stream_count(), 2);

    std::vector<uint8_t> wav = read_file("Boom.wav");
    ASSERT_EQ(wav.size(), 44u + raw.size());
    std::vector<uint8_t> header;
    put_text(header, "RIFF");
    put_le(header, 36 + 5, 4);
    put_text(header, "WAVE");
    put_text(header, "fmt ");
    for (uint32_t v : {16u}) put_le(header, v, 4);
    put_le(header, 1, 2);
    put_le(header, 1, 2);
    put_le(header, 8363, 4);
    put_le(header, 8363, 4);
    put_le(header, 1, 2);
    put_le(header, 8, 2);
    put_text(header, "data");
    put_le(header, 5, 4);
    EXPECT_EQ(std::vector<uint8_t>(wav.begin(), wav.begin() + 44), header);
    EXPECT_EQ(std::vector<uint8_t>(wav.begin() + 44, wav.end()),
              (std::vector<uint8_t>{0x80, 0xFF, 0x00, 0x7F, 0xC0}));
    // Nothing of the conversion's temporary file is left.
    int entries = 0;
    for (auto &e : std::filesystem::directory_iterator(".")) entries += e.is_regular_file();
    EXPECT_EQ(entries, 2);
}

// A conversion that cannot finish leaves no WAV for the next start to
// take as done; a stale temporary from an earlier one is written over.
TEST_F(files_test, FailedConversionLeavesNoWav) {
    auto names = [] {
        std::vector<std::string> out;
        for (auto &e : std::filesystem::directory_iterator(".")) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    };
    write_file("zap.sam", std::vector<uint8_t>(50, 0x20));
    std::filesystem::create_directory("zap.wav"); // nothing a WAV may replace
    start_sample(0, "zap.sam");
    EXPECT_EQ(audio_stream_count(), 1);
    EXPECT_TRUE(std::filesystem::is_directory("zap.wav"));
    EXPECT_EQ(names(), (std::vector<std::string>{"zap.sam", "zap.wav"})); // no temporary left

    std::filesystem::remove("zap.wav");
    start_sample(0, "zap.sam");
    EXPECT_EQ(audio_stream_count(), 2);
    EXPECT_EQ(read_file("zap.wav").size(), 94u);
    EXPECT_EQ(names(), (std::vector<std::string>{"zap.sam", "zap.wav"}));
}

TEST_F(files_test, SamBesideANonEmptyWavIsNotConvertedAgain) {
    write_file("hit.sam", std::vector<uint8_t>(100, 0x10));
    std::vector<uint8_t> existing = wav_image(44100, 1, 16, constant(1234, 4410));
    write_file("hit.wav", existing);
    start_sample(0, "hit.sam");
    EXPECT_EQ(read_file("hit.wav"), existing);
    EXPECT_EQ(render(1000).back(), 1234); // the WAV plays, not the SAM data

    // An empty WAV (a conversion that never finished) is written anew.
    stop_samples();
    write_file("hit.wav", {});
    start_sample(0, "hit.sam");
    EXPECT_EQ(read_file("hit.wav").size(), 144u);
    EXPECT_EQ(render(200).back(), 0x10 * 256); // 100 frames at 8363 Hz last 527 output frames
}

TEST_F(files_test, OggPlaysAtItsPitchAndEnds) {
    if (!have_tool("oggenc")) GTEST_SKIP() << "oggenc is not installed (vorbis-tools, scripts/packages.txt)";
    write_file("tone.wav", wav_image(22050, 2, 16, [] {
                   std::vector<int> s;
                   for (int v : sine(441, 22050, 22050 / 2, 12000)) s.insert(s.end(), {v, v});
                   return s;
               }()));
    ASSERT_EQ(std::system("oggenc -Q -o Tone.ogg tone.wav"), 0);
    start_sample(0, "tone.ogg");
    ASSERT_EQ(audio_stream_count(), 2);
    std::vector<int16_t> out = render(22050);
    EXPECT_NEAR(crossing_frequency(left(out), 44100), 441, 3);
    EXPECT_GT(rms(left(out)), 3000.0);
    render(2000);
    EXPECT_EQ(audio_stream_count(), 1);

    // As music it repeats from the start instead.
    start_module("tone.ogg");
    render(44100 * 2);
    EXPECT_TRUE(module_is_playing());
    EXPECT_GT(rms(left(render(4410))), 3000.0);
    EXPECT_GT(get_module_position(), 0);
}

// The left channel's nonzero values in order, each run of equal values once.
std::vector<int> heard_values(const std::vector<int16_t> &mono) {
    std::vector<int> out;
    for (int16_t v : mono)
        if (v && (out.empty() || out.back() != v)) out.push_back(v);
    return out;
}

// The output runs a few frames behind the decoding; when a sample's data
// ends inside a mixing block, the frames still in that lead must be heard
// before the stream is closed. Frame i holds the value i + 1, so the output
// tells which frames were played (nearest-frame resampling, full volume).
TEST_F(files_test, EveryFrameOfAWavIsHeard) {
    struct length_case {
        uint32_t rate;
        int channels, frames;
    };
    // 128-frame blocks: lengths one and two short of a block lost frames.
    const length_case cases[] = {{44100, 1, 382}, {44100, 1, 383}, {44100, 1, 384}, {44100, 1, 385},
                                 {44100, 2, 254}, {44100, 2, 255}, {8363, 1, 120},  {8363, 1, 144},
                                 {22050, 1, 63},  {22050, 2, 64}};
    for (const length_case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames at " << c.rate << " Hz, "
                                        << c.channels << " channel(s)");
        std::vector<int> samples;
        for (int i = 0; i < c.frames; i++) {
            samples.push_back(i + 1);
            if (c.channels == 2) samples.push_back(-(i + 1));
        }
        write_file("count.wav", wav_image(c.rate, c.channels, 16, samples));
        start_sample(0, "count.wav");
        ASSERT_EQ(audio_stream_count(), 2);
        std::vector<int16_t> out = render(int(uint64_t(c.frames) * 44100 / c.rate) + 1024);
        EXPECT_EQ(audio_stream_count(), 1) << "still playing after its length";
        std::vector<int> want(c.frames);
        for (int i = 0; i < c.frames; i++) want[i] = i + 1;
        // Played at or below the output rate, every frame is reached.
        EXPECT_EQ(heard_values(left(out)), want);
        if (c.channels == 2) {
            std::vector<int16_t> right(out.size() / 2);
            for (size_t i = 0; i < right.size(); i++) right[i] = static_cast<int16_t>(-out[2 * i + 1]);
            EXPECT_EQ(heard_values(right), want);
        }
        stop_samples();
    }
}

// The same for an Ogg stream: what the decoder gives for the file, frame for
// frame, is what the mix plays at the output rate, up to its very end.
TEST_F(files_test, EveryFrameOfAnOggIsHeard) {
    if (!have_tool("oggenc")) GTEST_SKIP() << "oggenc is not installed (vorbis-tools, scripts/packages.txt)";
    for (int frames : {4990, 4991, 4992}) {
        SCOPED_TRACE(testing::Message() << frames << " frames");
        write_file("tone.wav", wav_image(44100, 1, 16, sine(441, 44100, frames, 12000)));
        ASSERT_EQ(std::system("oggenc -Q -o tone.ogg tone.wav"), 0);
        std::vector<int16_t> decoded;
        {
            FILE *f = std::fopen("tone.ogg", "rb");
            ASSERT_NE(f, nullptr);
            OggVorbis_File vf;
            ASSERT_EQ(ov_open(f, &vf, nullptr, 0), 0);
            char buffer[4096];
            int bitstream = 0;
            long got;
            while ((got = ov_read(&vf, buffer, sizeof buffer, &bitstream)) > 0 || got == OV_HOLE)
                if (got > 0) decoded.insert(decoded.end(), reinterpret_cast<int16_t *>(buffer),
                                            reinterpret_cast<int16_t *>(buffer + got));
            ov_clear(&vf);
        }
        ASSERT_GT(decoded.size(), 1000u);
        // The decoder's last frames must be sound for the test to tell.
        size_t last = decoded.size();
        while (last > 0 && decoded[last - 1] == 0) last--;
        ASSERT_GT(last + 3, decoded.size()) << "the decoded tone ends in silence";
        start_sample(0, "tone.ogg");
        ASSERT_EQ(audio_stream_count(), 2);
        std::vector<int16_t> out = left(render(static_cast<int>(decoded.size()) + 1024));
        EXPECT_EQ(audio_stream_count(), 1);
        // Find where the sound starts in the output, then compare it whole.
        size_t lead = 0;
        while (lead < out.size() && out[lead] == 0) lead++;
        size_t first = 0;
        while (first < decoded.size() && decoded[first] == 0) first++;
        ASSERT_GE(lead, first);
        size_t offset = lead - first;
        ASSERT_GE(out.size(), offset + decoded.size());
        std::vector<int16_t> played(out.begin() + offset, out.begin() + offset + decoded.size());
        EXPECT_EQ(played, decoded);
        stop_samples();
    }
}

TEST_F(files_test, DamagedOggPlaysNothing) {
    write_file("bad.ogg", {'O', 'g', 'g', 'S', 0, 2, 0, 0});
    start_sample(0, "bad.ogg");
    start_module("bad.ogg");
    EXPECT_EQ(audio_stream_count(), 1);
}

// A cut-off or scribbled-on Ogg plays what can be decoded and then ends. As
// music it repeats what there is; one with no sound left in it ends instead
// of rewinding for ever.
TEST_F(files_test, TruncatedAndScribbledOggEndCleanly) {
    if (!have_tool("oggenc")) GTEST_SKIP() << "oggenc is not installed (vorbis-tools, scripts/packages.txt)";
    // Six seconds of two tones: several pages of sound after the headers.
    const int frames = 6 * 44100;
    std::vector<int> tones = sine(441, 44100, frames, 8000), high = sine(2900, 44100, frames, 4000);
    for (int i = 0; i < frames; i++) tones[i] += high[i];
    write_file("tone.wav", wav_image(44100, 1, 16, tones));
    ASSERT_EQ(std::system("oggenc -Q -o tone.ogg tone.wav"), 0);
    const std::vector<uint8_t> whole = read_file("tone.ogg");
    ASSERT_GT(whole.size(), 12000u);
    struct damage {
        const char *what;
        std::vector<uint8_t> file;
        bool opens, repeats_as_music;
    };
    auto cut = [&](size_t length) { return std::vector<uint8_t>(whole.begin(), whole.begin() + length); };
    auto scribbled = [&](size_t from, size_t step) {
        std::vector<uint8_t> f = whole;
        for (size_t i = from; i < f.size(); i += step) f[i] ^= 0x5A;
        return f;
    };
    std::vector<damage> cases = {
        {"cut inside the headers", cut(100), false, false},
        {"cut in the middle", cut(whole.size() / 2), true, true},
        {"cut one byte short", cut(whole.size() - 1), true, true},
        {"every 97th byte after the headers flipped", scribbled(whole.size() / 3, 97), true, false},
        {"headers flipped", scribbled(0, 13), false, false},
    };
    for (const damage &d : cases) {
        write_file("bad.ogg", d.file);
        start_sample(0, "bad.ogg");
        EXPECT_EQ(audio_stream_count(), d.opens ? 2 : 1) << d.what;
        render(frames + 4410);
        EXPECT_EQ(audio_stream_count(), 1) << d.what << ": still playing after its length";
        start_module("bad.ogg");
        render(2 * frames);
        EXPECT_EQ(module_is_playing(), d.repeats_as_music) << d.what;
        if (d.repeats_as_music) {
            EXPECT_GT(rms(render(4410)), 1000.0) << d.what;
        }
        stop_module();
    }
}

// A 22050 Hz sine played at 44100: every mode keeps the pitch, and each
// better mode comes closer to the true curve.
TEST(resampler, ModesApproachTheTrueWaveInOrder) {
    char name[] = "/tmp/vtl_resample_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    auto old = std::filesystem::current_path();
    std::filesystem::current_path(name);
    write_file("s.wav", wav_image(22050, 1, 16, sine(1000, 22050, 22050, 10000)));
    double error[3];
    for (int mode = 0; mode < 3; mode++) {
        config_record c = audio_config();
        c.resample_mode = mode;
        start_audio(c);
        start_sample(0, "s.wav");
        std::vector<int16_t> out = left(render(20000));
        EXPECT_NEAR(crossing_frequency(out, 44100), 1000, 2) << mode;
        // Find the delay the prologue adds, then compare with the true curve.
        double best = 1e18;
        for (int delay = 0; delay < 12; delay++) {
            double sum = 0;
            for (int j = 1000; j < 19000; j++) {
                double truth = 10000 * std::sin(2 * M_PI * 1000 * (j - delay) / 44100.0);
                sum += (out[j] - truth) * (out[j] - truth);
            }
            best = std::min(best, sum);
        }
        error[mode] = std::sqrt(best / 18000);
        stop_audio();
    }
    EXPECT_LT(error[1], error[0] * 0.6);
    EXPECT_LT(error[2], error[1]);
    EXPECT_LT(error[2], 100);
    std::filesystem::current_path(old);
    std::filesystem::remove_all(name);
}

} // namespace
} // namespace vtl::test
