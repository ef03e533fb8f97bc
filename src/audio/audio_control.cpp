// Start-up of the sound system and the game thread's operations on music,
// samples, volumes and switches; each takes audio_lock for its change.
#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstdio>

#include "audio/audio.h"
#include "audio/capture.h"
#include "audio/mixer.h"
#include "audio/module_stream.h"
#include "audio/open_stream.h"
#include "audio/speaker.h"
#include "platform/config.h"
#include "platform/platform.h"
#include "platform/platform_audio.h"

namespace vtl {

namespace {

using lock = std::lock_guard<std::mutex>;

constexpr uint32_t sample_clock = 1789682;
bool quit_hook_set = false;
// The errno of a capture that failed after it started; one that could not
// start is told at once instead.
int capture_error = 0;

// Keeps every stored level in 0..8, so the (level * 255) >> 3 used for stream volumes stays within
// 0..255.
int level(int v) { return std::clamp(v, 0, 8); }

// Settings that would stop the mixer working are replaced by the defaults.
int32_t usable_rate(int32_t rate) { return rate >= 8000 && rate <= 192000 ? rate : 44100; }
// Only the low 16 bits count, and a result under 16 becomes 128: 512 stays 512, while 8 and 65536
// (which masks to 0) both give 128.
uint32_t usable_buffer(int32_t frames) {
    uint32_t f = static_cast<uint32_t>(frames) & 0xFFFF;
    return f >= 16 ? f : 128;
}

// Needs two entries per frame, left and right. The vector only grows, so a smaller later size just
// lowers buffer_frames, which is the step mix_locked works in.
void allocate_accumulator(uint32_t frames) {
    audio_state.buffer_frames = frames;
    if (audio_state.accumulator.size() < 2 * frames) audio_state.accumulator.assign(2 * frames, 0);
}

} // namespace

void start_audio(config_record &config) {
    stop_audio();
    {
        lock hold(audio_state.audio_lock);
        audio_state.output_rate = usable_rate(config.audio_sample_rate);
        audio_state.resample_mode = std::clamp(config.resample_mode, 0, 2);
        allocate_accumulator(usable_buffer(config.audio_buffer));
        reset_note_queue_locked();
    }
    start_module_player(audio_state.output_rate);
    {
        lock hold(audio_state.audio_lock);
        sound_stream *speaker = make_speaker_stream();
        append_stream(speaker, 0, 0);
        audio_state.speaker_stream = speaker;
    }
    set_music_level(config.music_volume);
    set_sample_level(config.sample_volume);
    set_music_switch(config.music_on);
    set_speaker_switch(config.pc_speaker_on);
    set_speaker_level(config.pc_speaker_volume);

    if (config.automation.headless) {
        // No device: the mixer follows the virtual clock instead.
        if (start_capture(config.automation.audio_capture, ticks_ms()) != 0) {
            std::fprintf(stderr, "vantorel: cannot write the sound capture %s: %s\n",
                         config.automation.audio_capture, capture_error_text(errno).c_str());
            // The run goes on (its dumps may still be wanted) but has failed.
            platform_note_failure(1);
        }
        set_clock_listener(audio_clock_advanced);
        lock hold(audio_state.audio_lock);
        audio_state.output_running = true;
    } else {
        int32_t rate = audio_state.output_rate;
        uint32_t granted = open_audio(rate, audio_state.buffer_frames, audio_callback);
        // A device that plays at its own rate gets everything mixed at it.
        if (granted && rate != audio_state.output_rate) {
            {
                lock hold(audio_state.audio_lock);
                audio_state.output_rate = rate;
            }
            start_module_player(rate);
        }
        lock hold(audio_state.audio_lock);
        if (granted) allocate_accumulator(granted);
        audio_state.output_running = granted != 0;
    }
    if (!quit_hook_set) {
        platform_on_quit(stop_audio);
        quit_hook_set = true;
    }
}

int capture_write_error() { return capture_error; }

void stop_audio() {
    close_audio();
    capture_error = stop_capture() != 0 ? errno : 0;
    lock hold(audio_state.audio_lock);
    close_all_streams();
    reset_note_queue_locked();
    audio_state.output_running = false;
}

void start_module(const char *name, bool own_path) {
    stop_module();
    if (!name || !name[0]) return;
    int volume;
    {
        lock hold(audio_state.audio_lock);
        volume = (audio_state.music_volume * 255) >> 3;
    }
    open_stream(name, 0, volume, 1, &audio_state.module_stream, true, own_path);
}

void stop_module() {
    lock hold(audio_state.audio_lock);
    if (audio_state.module_stream) close_stream(audio_state.module_stream);
}

void start_sample(int period, const char *name, bool own_path) {
    if (!name) return;
    uint32_t frequency = period > 0 ? sample_clock / static_cast<uint32_t>(period) : 0;
    int volume;
    {
        lock hold(audio_state.audio_lock);
        volume = (audio_state.sample_volume * 255) >> 3;
    }
    open_stream(name, frequency, volume, 0, nullptr, false, own_path);
}

void stop_samples() {
    lock hold(audio_state.audio_lock);
    for (sound_stream *s = audio_state.stream_head; s;) {
        // Read before close_stream, which frees s.
        sound_stream *next = s->next_stream;
        // Whatever is neither the music nor the speaker counts as a sample.
        if (s != audio_state.module_stream && s != audio_state.speaker_stream) close_stream(s);
        s = next;
    }
}

void play_module_sample(int, int) {}

void set_module_volume(int volume) {
    lock hold(audio_state.audio_lock);
    if (sound_stream *m = audio_state.module_stream)
        m->ops->set_stream_volume(m, (audio_state.music_volume * std::clamp(volume, 0, 255)) >> 3);
}

void set_module_order(int order) {
    lock hold(audio_state.audio_lock);
    // Ogg streams have no orders and leave this operation null, so the call does nothing for them.
    if (sound_stream *m = audio_state.module_stream)
        if (m->ops->jump_to_order) m->ops->jump_to_order(m, order);
}

int get_module_order() {
    lock hold(audio_state.audio_lock);
    sound_stream *m = audio_state.module_stream;
    // 0 stands for no music and for a stream without orders, as well as for the first order.
    return m && m->ops->current_order ? m->ops->current_order(m) : 0;
}

void set_module_position(int position) {
    lock hold(audio_state.audio_lock);
    // The unit depends on the stream: PCM frames for Ogg, an order number for a tracker module.
    if (sound_stream *m = audio_state.module_stream)
        if (m->ops->seek_position) m->ops->seek_position(m, position);
}

int get_module_position() {
    lock hold(audio_state.audio_lock);
    sound_stream *m = audio_state.module_stream;
    return m && m->ops->current_position ? m->ops->current_position(m) : 0;
}

void set_module_frequency(int frequency) {
    lock hold(audio_state.audio_lock);
    sound_stream *m = audio_state.module_stream;
    // A tracker module scales its speed by frequency / 44100, so 22050 plays at half speed; an Ogg
    // stream takes the value as its source rate.
    if (m && frequency > 15 && m->ops->set_rate) m->ops->set_rate(m, static_cast<uint32_t>(frequency));
}

int get_module_frequency() {
    lock hold(audio_state.audio_lock);
    sound_stream *m = audio_state.module_stream;
    return m && m->ops->current_rate ? static_cast<int>(m->ops->current_rate(m)) : 0;
}

void set_music_switch(int on) {
    lock hold(audio_state.audio_lock);
    audio_state.music_on = on;
}

void set_speaker_switch(int on) {
    lock hold(audio_state.audio_lock);
    audio_state.pc_speaker_on = on;
}

void set_music_level(int v) {
    lock hold(audio_state.audio_lock);
    // Only stores the level; a playing module keeps its volume until set_module_volume or
    // start_module next uses it.
    audio_state.music_volume = level(v);
}

void set_sample_level(int v) {
    lock hold(audio_state.audio_lock);
    audio_state.sample_volume = level(v);
    for (sound_stream *s = audio_state.stream_head; s; s = s->next_stream)
        if (s != audio_state.module_stream && s != audio_state.speaker_stream)
            s->ops->set_stream_volume(s, (audio_state.sample_volume * 255) >> 3);
}

void set_speaker_level(int v) {
    lock hold(audio_state.audio_lock);
    audio_state.pc_speaker_volume = level(v);
    // The speaker stream is absent before start-up and after stop_audio; the level is then just
    // stored.
    if (sound_stream *s = audio_state.speaker_stream)
        s->ops->set_stream_volume(s, (audio_state.pc_speaker_volume * 255) / 8);
}

int music_switch() { return audio_state.music_on; }
int speaker_switch() { return audio_state.pc_speaker_on; }
int music_level() { return audio_state.music_volume; }
int sample_level() { return audio_state.sample_volume; }
int speaker_level() { return audio_state.pc_speaker_volume; }

} // namespace vtl
