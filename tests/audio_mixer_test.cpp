// The mixer through its public operations: modules through libmikmod,
// samples from WAV files, the stream list, clipping and the music switch.
#include "audio_support.h"

#include "audio/sound_effects.h"
#include "audio/speaker.h"

namespace vtl::test {
namespace {

constexpr const char *mod_file = "/usr/share/games/tecnoballz/musics/area1-game.mod";
constexpr const char *xm_file = "/usr/share/games/ri-li/Ri-li/Sounds/jeu2.xm";

using mixer_test = audio_test;

TEST_F(mixer_test, ModuleRendersSoundUntilStopped) {
    REQUIRE_MODULE(name, mod_file, "tune.mod", "tecnoballz-data");
    start_module(name.c_str());
    ASSERT_TRUE(module_is_playing());
    EXPECT_EQ(audio_stream_count(), 2); // the speaker and the module
    EXPECT_GT(rms(render(44100 * 2)), 300.0);
    EXPECT_EQ(get_module_frequency(), 44100);

    stop_module();
    EXPECT_FALSE(module_is_playing());
    EXPECT_EQ(audio_stream_count(), 1);
    EXPECT_TRUE(all_zero(render(4410)));
}

TEST_F(mixer_test, ExtendedModuleLoadsAndNameCaseIsIgnored) {
    REQUIRE_MODULE(name, xm_file, "Level.XM", "ri-li-data");
    start_module("level.xm");
    ASSERT_TRUE(module_is_playing());
    EXPECT_GT(rms(render(44100 * 3)), 300.0);
    // A second start replaces the first rather than adding a stream.
    start_module("LEVEL.xm");
    EXPECT_EQ(audio_stream_count(), 2);
}

// At half frequency every module frame lasts two output frames: the same
// music at half the speed and half the pitch, frame for frame.
TEST_F(mixer_test, HalfFrequencyStretchesTheModuleTwofold) {
    REQUIRE_MODULE(name, mod_file, "tune.mod", "tecnoballz-data");
    const int frames = 44100;
    start_module(name.c_str());
    set_module_frequency(22050);
    EXPECT_EQ(get_module_frequency(), 22050);
    std::vector<int16_t> slow = render(2 * frames);

    start_module(name.c_str());
    std::vector<int16_t> normal = render(frames);
    ASSERT_GT(rms(normal), 300.0);
    int mismatches = 0;
    for (int j = 0; j < 2 * frames; j++)
        for (int ch = 0; ch < 2; ch++)
            if (slow[2 * j + ch] != normal[2 * (j / 2) + ch]) mismatches++;
    EXPECT_EQ(mismatches, 0);
}

// Output rates above what libmikmod can hold (16 bits) keep the music's
// speed and pitch: at 96 kHz the module sounds as at 48 kHz, each frame
// twice.
TEST_F(mixer_test, HighOutputRatesKeepTheModulesPitch) {
    REQUIRE_MODULE(name, mod_file, "tune.mod", "tecnoballz-data");
    const int frames = 24000;
    auto render_at = [&](int32_t rate, int count) {
        config_record c = audio_config();
        c.audio_sample_rate = rate;
        start_audio(c);
        start_module(name.c_str());
        return render(count);
    };
    std::vector<int16_t> normal = render_at(48000, frames);
    ASSERT_GT(rms(normal), 300.0);
    std::vector<int16_t> high = render_at(96000, 2 * frames);
    int mismatches = 0;
    for (int j = 0; j < 2 * frames; j++)
        for (int ch = 0; ch < 2; ch++)
            if (high[2 * j + ch] != normal[2 * (j / 2) + ch]) mismatches++;
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(get_module_frequency(), 44100);
}

TEST_F(mixer_test, BoardVolumeScalesTheModule) {
    REQUIRE_MODULE(name, mod_file, "tune.mod", "tecnoballz-data");
    start_module(name.c_str());
    double full = rms(render(44100));
    start_module(name.c_str());
    set_module_volume(64);
    double quarter = rms(render(44100));
    EXPECT_NEAR(quarter / full, 0.25, 0.05);
    set_module_volume(0);
    render(4410); // libmikmod ramps volume changes over a few frames
    EXPECT_TRUE(all_zero(render(4410)));
}

TEST_F(mixer_test, FrequencyOf15OrLessIsIgnored) {
    REQUIRE_MODULE(name, mod_file, "tune.mod", "tecnoballz-data");
    start_module(name.c_str());
    set_module_frequency(15);
    EXPECT_EQ(get_module_frequency(), 44100);
    set_module_frequency(16);
    EXPECT_EQ(get_module_frequency(), 16);
}

TEST_F(mixer_test, ModuleOrderCanBeSetAndRead) {
    REQUIRE_MODULE(name, mod_file, "tune.mod", "tecnoballz-data");
    start_module(name.c_str());
    EXPECT_EQ(get_module_order(), 0);
    set_module_order(2);
    render(1024);
    EXPECT_EQ(get_module_order(), 2);
    // Orders past the song's end (a robot's counter can hold anything) end
    // the song or start it over; the module stays and the order stays in the
    // song.
    for (int order : {-1, 65535, 1 << 20, 1 << 30}) {
        set_module_order(order);
        set_module_position(order);
        render(44100);
        EXPECT_TRUE(module_is_playing()) << order;
        EXPECT_GE(get_module_order(), 0) << order;
        EXPECT_LT(get_module_order(), 256) << order;
    }
}

TEST_F(mixer_test, SampleWithoutRepeatIsRemovedAfterItsEnd) {
    write_file("beep.wav", wav_image(44100, 1, 16, sine(441, 44100, 4410, 8000)));
    start_sample(0, "beep.wav");
    ASSERT_EQ(audio_stream_count(), 2);
    std::vector<int16_t> first = left(render(4410));
    EXPECT_NEAR(crossing_frequency(first, 44100), 441, 2);
    render(4410);
    EXPECT_EQ(audio_stream_count(), 1);
    EXPECT_TRUE(all_zero(render(1000)));
}

// As music a WAV repeats: it is still there long after its length.
TEST_F(mixer_test, WavAsMusicRepeats) {
    write_file("loop.wav", wav_image(44100, 1, 16, sine(441, 44100, 4410, 8000)));
    start_module("loop.wav");
    ASSERT_TRUE(module_is_playing());
    render(44100);
    EXPECT_TRUE(module_is_playing());
    EXPECT_NEAR(crossing_frequency(left(render(4410)), 44100), 441, 2);
}

TEST_F(mixer_test, StopSamplesKeepsModuleAndSpeaker) {
    REQUIRE_MODULE(name, mod_file, "tune.mod", "tecnoballz-data");
    write_file("a.wav", wav_image(22050, 2, 16, constant(1000, 44100)));
    write_file("b.wav", wav_image(8000, 1, 8, constant(200, 8000)));
    start_module(name.c_str());
    start_sample(0, "a.wav");
    start_sample(300, "b.wav");
    ASSERT_EQ(audio_stream_count(), 4);
    stop_samples();
    EXPECT_EQ(audio_stream_count(), 2);
    EXPECT_TRUE(module_is_playing());

    stop_module();
    play_tune("wc", 0);
    EXPECT_GT(rms(render(4410)), 1000.0); // the speaker still sounds
}

TEST_F(mixer_test, SumOfLoudStreamsClipsToSixteenBits) {
    for (const char *n : {"p1.wav", "p2.wav", "p3.wav"})
        write_file(n, wav_image(44100, 1, 16, constant(30000, 4410)));
    write_file("n1.wav", wav_image(44100, 1, 16, constant(-30000, 4410)));
    for (const char *n : {"p1.wav", "p2.wav", "p3.wav"}) start_sample(0, n);
    std::vector<int16_t> loud = render(1000);
    // After the start-up frames every frame is the sum 90000, clipped.
    for (size_t i = 20; i < loud.size(); i++) ASSERT_EQ(loud[i], 32767) << i;

    stop_samples();
    for (int k = 0; k < 4; k++) start_sample(0, "n1.wav");
    std::vector<int16_t> low = render(1000);
    for (size_t i = 20; i < low.size(); i++) ASSERT_EQ(low[i], -32768) << i;
}

TEST_F(mixer_test, MusicOffStartsNoMusicNorSamplesButSpeakerPlays) {
    REQUIRE_MODULE(name, mod_file, "tune.mod", "tecnoballz-data");
    write_file("a.wav", wav_image(44100, 1, 16, constant(1000, 4410)));
    set_music_switch(0);
    start_module(name.c_str());
    start_sample(0, "a.wav");
    play_tune("&a.wav&", 0);
    EXPECT_FALSE(module_is_playing());
    EXPECT_EQ(audio_stream_count(), 1);
    play_tune("wc", 0);
    EXPECT_EQ(notes_playing(), 1);
    EXPECT_GT(rms(render(4410)), 1000.0);
}

TEST_F(mixer_test, SampleVolumeScalesPlayingSamples) {
    write_file("a.wav", wav_image(44100, 1, 16, constant(16000, 44100)));
    start_sample(0, "a.wav");
    render(100);
    set_sample_level(4);
    // (4 * 255) >> 3 = 127 gives gain 127 * 256 / 255 = 127.
    std::vector<int16_t> half = render(1000);
    EXPECT_EQ(half.back(), 16000 * 127 / 256);
    set_sample_level(0);
    EXPECT_EQ(render(1000).back(), 0);
}

// A sample given a period plays at 1789682 / period samples a second: a
// 8363 Hz recording of 836.3 Hz played with period 856 (2090 Hz) sounds at
// a quarter of the pitch.
TEST_F(mixer_test, SamplePeriodSetsPlaybackRate) {
    write_file("s.wav", wav_image(8363, 1, 16, sine(836.3, 8363, 8363, 12000)));
    start_sample(0, "s.wav");
    EXPECT_NEAR(crossing_frequency(left(render(22050)), 44100), 836.3, 4);
    stop_samples();
    start_sample(856, "s.wav");
    EXPECT_NEAR(crossing_frequency(left(render(22050)), 44100), 836.3 * 2090.75 / 8363, 2);
}

TEST_F(mixer_test, MissingAndUnknownFilesPlayNothing) {
    write_file("junk.wav", {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v'});
    write_file("junk.xm", {1, 2, 3});
    write_file("noext", {1, 2, 3});
    for (const char *name : {"absent.wav", "junk.wav", "junk.xm", "noext", "x.txt", "", "/etc/passwd.wav"})
        start_sample(0, name);
    start_module("absent.mod");
    EXPECT_EQ(audio_stream_count(), 1);
    EXPECT_FALSE(module_is_playing());
}

} // namespace
} // namespace vtl::test
