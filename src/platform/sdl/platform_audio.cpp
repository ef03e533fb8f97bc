// The platform's audio device: its callback runs on the platform's audio
// thread and hands each buffer to the filler it was opened with (the mixer).
#include "platform/platform_audio.h"

#include <SDL.h>

namespace vtl {

namespace {

bool device_open = false;
audio_filler filler = nullptr;

void device_callback(void *, Uint8 *stream, int len) { filler(stream, len); }

} // namespace

uint32_t open_audio(int32_t &rate, uint32_t buffer_frames, audio_filler fill) {
    close_audio();
    if (!fill) return 0;
    filler = fill;
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = static_cast<Uint16>(buffer_frames);
    want.callback = device_callback;
    want.userdata = nullptr;
#ifdef __EMSCRIPTEN__
    // The browser's port converts nothing: it plays at the nearest rate it
    // has, so the mixer must mix at that one. Its callback runs from the
    // page's timers, which a busy frame delays: small buffers would crackle.
    constexpr Uint16 least_browser_frames = 2048;
    if (want.samples < least_browser_frames) want.samples = least_browser_frames;
    SDL_AudioSpec got{};
    if (SDL_OpenAudio(&want, &got) != 0) return 0;
    if (got.format != AUDIO_S16LSB || got.channels != 2) {
        SDL_CloseAudio();
        return 0;
    }
    rate = got.freq;
    want.samples = got.samples;
#else
    // Without an obtained format the platform converts to exactly this format
    // and rate, and writes the buffer size it chose back into want.
    if (SDL_OpenAudio(&want, nullptr) != 0) return 0;
#endif
    device_open = true;
    uint32_t granted = want.samples ? want.samples : buffer_frames;
    SDL_PauseAudio(0);
    return granted;
}

void close_audio() {
    if (!device_open) return;
    SDL_CloseAudio();
    device_open = false;
}

} // namespace vtl
