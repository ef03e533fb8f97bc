// "vtl sound": renders tunes, effects, samples and music to a WAV file
// without a sound device, through the same mixer the player uses, timed by
// the virtual clock, so authors can check what their strings sound like.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "audio/capture.h"
#include "audio/sound_effects.h"
#include "audio/speaker.h"
#include "platform/config.h"
#include "platform/platform.h"
#include "vtl_commands.h"

namespace vtl {

namespace {

constexpr const char *sound_usage =
    "usage: vtl sound OUT.wav [-t MS] [-m MUSIC] [-e EFFECT] [-s SAMPLE] [TUNE...]\n"
    "  renders MUSIC (a module, Ogg or WAV file), built-in effects 0..49, samples and\n"
    "  tunes in the play notation into OUT.wav; without -t it runs until the tunes and\n"
    "  samples end (10 s with music)\n";

constexpr uint32_t longest_ms = 10 * 60 * 1000;

bool number(const char *text, long low, long high, long &out) {
    char *end = nullptr;
    out = std::strtol(text, &end, 10);
    return end != text && *end == 0 && out >= low && out <= high;
}

} // namespace

int tool_sound(int argc, char **argv) {
    if (argc < 2) {
        std::fputs(sound_usage, stderr);
        return 2;
    }
    const char *out = argv[1];
    long ms = -1;
    const char *music = nullptr;
    std::vector<std::string> tunes, samples;
    for (int i = 2; i < argc; i++) {
        std::string arg = argv[i];
        bool has_value = i + 1 < argc;
        long n;
        if (arg == "-t" && has_value && number(argv[i + 1], 1, longest_ms, n)) {
            ms = n;
            i++;
        } else if (arg == "-m" && has_value) {
            music = argv[++i];
        } else if (arg == "-e" && has_value && number(argv[i + 1], 0, effect_count - 1, n)) {
            tunes.push_back(builtin_effect(static_cast<int>(n)));
            i++;
        } else if (arg == "-s" && has_value) {
            samples.push_back(argv[++i]);
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
            std::fprintf(stderr, "vtl sound: bad option '%s'\n%s", argv[i], sound_usage);
            return 2;
        } else {
            tunes.push_back(arg);
        }
    }

    config_record config;
    config_defaults(config);
    config.automation.headless = 1;
    // The output is opened only once every sound has loaded: a sample
    // converted from ".sam" is written beside it under the ".wav" name, which
    // may well be the output's, and a failed run must not touch the output.
    config.automation.audio_capture[0] = 0;
    set_virtual_clock(true);
    start_audio(config);

    if (music) {
        start_module(music, true);
        if (!module_is_playing()) {
            std::fprintf(stderr, "vtl sound: '%s' is not a sound file that plays\n", music);
            stop_audio();
            return 2;
        }
    }
    int expected = 1 + (music ? 1 : 0);
    for (const std::string &s : samples) {
        start_sample(0, s.c_str(), true);
        if (audio_stream_count() != ++expected) {
            std::fprintf(stderr, "vtl sound: '%s' is not a sound file that plays\n", s.c_str());
            stop_audio();
            return 2;
        }
    }
    for (const std::string &t : tunes) play_tune(t.c_str(), 0);
    // Nothing has been mixed yet (the clock has not moved): the capture from
    // here holds the whole sound.
    if (start_capture(out, ticks_ms()) != 0) {
        std::fprintf(stderr, "vtl sound: cannot write %s: %s\n", out, capture_error_text(errno).c_str());
        stop_audio();
        return 1;
    }

    uint32_t start = ticks_ms(), elapsed = 0;
    if (ms < 0 && music) ms = 10000;
    if (ms >= 0) {
        while (elapsed < static_cast<uint32_t>(ms)) {
            uint32_t step = std::min<uint32_t>(10, static_cast<uint32_t>(ms) - elapsed);
            sleep_ms(step);
            elapsed += step;
        }
    } else {
        // Until the notes and samples are done, then a little silence so the
        // last note is heard out.
        while (elapsed < longest_ms && (notes_playing() || audio_stream_count() > 1)) {
            sleep_ms(10);
            elapsed += 10;
        }
        for (int i = 0; i < 10; i++) sleep_ms(10);
        elapsed = ticks_ms() - start;
    }
    stop_audio();
    if (int error_number = capture_write_error()) {
        std::fprintf(stderr, "vtl sound: cannot write %s: %s\n", out,
                     capture_error_text(error_number).c_str());
        return 1;
    }
    std::printf("vtl sound: wrote %u ms to %s\n", elapsed, out);
    return 0;
}

} // namespace vtl
