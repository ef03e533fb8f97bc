// Damaged sound input: WAV images, module files handed to libmikmod through
// our reader, and play-notation strings, each then mixed for a while.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "audio/mixer.h"
#include "audio/module_stream.h"
#include "audio/sound_effects.h"
#include "audio/speaker.h"
#include "audio/wav_stream.h"
#include "platform/config.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // libmikmod takes its loaders once per process.
    vtl::config_record c;
    vtl::config_defaults(c);
    c.automation.headless = 1;
    c.resample_mode = 2;
    vtl::start_audio(c);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    std::vector<uint8_t> body(data + 1, data + size);
    std::vector<int16_t> out(2 * 1000);
    vtl::sound_stream *module = nullptr;
    switch (data[0] % 3) {
    case 0: {
        vtl::wav_sound sound;
        if (vtl::parse_wav(body, sound) == 0) {
            vtl::sound_stream *s = vtl::make_wav_stream(std::move(sound), data[0] * 997u);
            std::lock_guard<std::mutex> hold(vtl::audio_state.audio_lock);
            vtl::append_stream(s, 255, 0);
        }
        break;
    }
    case 1: {
        std::lock_guard<std::mutex> hold(vtl::audio_state.audio_lock);
        if ((module = vtl::open_module_stream(std::move(body)))) vtl::append_stream(module, 255, 1);
        break;
    }
    default: {
        std::string text(body.begin(), body.end());
        vtl::play_tune(text.c_str(), 0);
        break;
    }
    }
    vtl::audio_render(out.data(), 1000);
    // One module plays at a time, as in the player (a new one replaces the
    // old): the module library's player is a single global one.
    if (module) {
        std::lock_guard<std::mutex> hold(vtl::audio_state.audio_lock);
        vtl::close_stream(module);
    }
    vtl::stop_samples();
    vtl::clear_notes();
    return 0;
}
