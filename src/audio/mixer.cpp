// The stream list and the mix: every live stream adds into a 32-bit
// accumulator, which is clipped to 16 bits for the device.
#include "audio/mixer.h"

#include <algorithm>
#include <cstring>

#include "audio/audio.h"

namespace vtl {

audio_state_record audio_state;

void append_stream(sound_stream *stream, int volume, int loop) {
    stream->ops->set_stream_volume(stream, volume);
    if (stream->ops->set_looping) stream->ops->set_looping(stream, loop);
    stream->next_stream = nullptr;
    stream->prev_stream = audio_state.stream_tail;
    if (audio_state.stream_tail)
        audio_state.stream_tail->next_stream = stream;
    else
        audio_state.stream_head = stream;
    audio_state.stream_tail = stream;
}

void close_stream(sound_stream *stream) {
    if (stream->prev_stream)
        stream->prev_stream->next_stream = stream->next_stream;
    else
        audio_state.stream_head = stream->next_stream;
    if (stream->next_stream)
        stream->next_stream->prev_stream = stream->prev_stream;
    else
        audio_state.stream_tail = stream->prev_stream;
    if (stream == audio_state.module_stream) audio_state.module_stream = nullptr;
    if (stream == audio_state.speaker_stream) audio_state.speaker_stream = nullptr;
    stream->ops->free_stream(stream);
}

void close_all_streams() {
    while (audio_state.stream_head) close_stream(audio_state.stream_head);
}

namespace {

// In pieces of a fixed length, which the compiler makes vector code of.
void clip(const int32_t *acc, int16_t *out, int samples) {
    constexpr int piece = 16;
    int i = 0;
    for (; i + piece <= samples; i += piece)
        for (int k = 0; k < piece; k++) out[i + k] = static_cast<int16_t>(std::clamp(acc[i + k], -32768, 32767));
    for (; i < samples; i++) out[i] = static_cast<int16_t>(std::clamp(acc[i], -32768, 32767));
}

// One pass over the list for at most buffer_frames frames.
void mix_block(int16_t *out, int frames) {
    int32_t *acc = audio_state.accumulator.data();
    std::memset(acc, 0, sizeof(int32_t) * 2 * frames);
    for (sound_stream *s = audio_state.stream_head; s;) {
        sound_stream *next = s->next_stream;
        if (s->ops->mix_into(s, acc, frames) == 1) close_stream(s);
        s = next;
    }
    clip(acc, out, 2 * frames);
}

} // namespace

void mix_locked(int16_t *out, int frames) {
    if (!audio_state.stream_head || audio_state.accumulator.empty()) {
        // Nothing plays (or the mixer never started): silence, not whatever
        // the device buffer held before.
        std::memset(out, 0, sizeof(int16_t) * 2 * frames);
        return;
    }
    // Streams size their blocks for buffer_frames, so longer requests (a
    // device that granted more, a capture step) are mixed in pieces.
    int step = static_cast<int>(audio_state.buffer_frames);
    for (int done = 0; done < frames; done += step)
        mix_block(out + 2 * done, std::min(step, frames - done));
}

void audio_callback(uint8_t *stream, int len) {
    std::lock_guard<std::mutex> hold(audio_state.audio_lock);
    int frames = len / 4;
    // The device buffer of 16-bit samples, aligned by the platform.
    mix_locked(reinterpret_cast<int16_t *>(stream), frames);
}

void audio_render(int16_t *out, int frames) {
    std::lock_guard<std::mutex> hold(audio_state.audio_lock);
    mix_locked(out, frames);
}

int audio_stream_count() {
    std::lock_guard<std::mutex> hold(audio_state.audio_lock);
    int count = 0;
    for (sound_stream *s = audio_state.stream_head; s; s = s->next_stream) count++;
    return count;
}

bool module_is_playing() {
    std::lock_guard<std::mutex> hold(audio_state.audio_lock);
    return audio_state.module_stream != nullptr;
}

} // namespace vtl
