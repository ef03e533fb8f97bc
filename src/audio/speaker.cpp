// The note ring written by the game thread and read on the audio thread,
// and the speaker stream: per note, a square wave from a wrapping phase.
#include "audio/speaker.h"

#include <algorithm>

#include "audio/sound_effects.h"

namespace vtl {

namespace {

// Plays queued notes as square waves added into the mix. Queueing calls put notes into a ring;
// whenever the sounding note runs out of frames, speaker_mix has next_note move the oldest entry
// into the stream's next fields, then renders it. The ring, its flag and the stream's fields are
// shared between threads and guarded by audio_lock, which functions ending in _locked, and the
// mixing path that calls them, expect to be held already.
queued_note note_queue[note_queue_size];
// Head is the oldest note, tail the next free slot. Equal means empty, so one slot stays unused
// and at most 4095 notes wait.
int32_t queue_head = 0, queue_tail = 0;
// Cleared when the last note is taken from the ring, so it already reads 0 while that note is
// still sounding.
uint8_t notes_are_playing = 0;

// The next fields describe the note just taken from the queue; the current fields and
// remaining_frames carry a note that outlasts one buffer into the following call.
struct speaker_stream : sound_stream {
    int32_t speaker_volume = 0;
    int32_t next_is_tone = 0;
    int32_t next_frequency = 0;
    int32_t current_frequency = 0;
    int32_t next_duration = 0;
    uint32_t remaining_frames = 0;
    int32_t current_is_tone = 0;
    // Position in the wave's cycle, with 2^32 as one full cycle, so unsigned overflow is the wrap.
    uint32_t phase = 0;
};

speaker_stream *speaker() { return static_cast<speaker_stream *>(audio_state.speaker_stream); }

void tone_locked(int frequency, int duration) {
    if (speaker_stream *s = speaker()) {
        s->next_is_tone = 1;
        s->next_frequency = frequency;
        s->next_duration = duration;
    }
}

// The frequency can stay as it was, since render ignores it when there is no tone.
void silence_locked(int duration) {
    if (speaker_stream *s = speaker()) {
        s->next_is_tone = 0;
        s->next_duration = duration;
    }
}

void queue_note_locked(int frequency, int duration) {
    // Without a running output nothing would ever take the notes, and
    // whoever waits for the queue to empty would wait for ever.
    if (!audio_state.output_running) return;
    // A full ring drops the new note and keeps those already waiting.
    if ((queue_tail + 1) % note_queue_size == queue_head) return;
    // The struct holds duration first, the reverse of the parameter order.
    note_queue[queue_tail] = {duration, frequency};
    queue_tail = (queue_tail + 1) % note_queue_size;
    notes_are_playing = 1;
}

void next_note() {
    // An empty queue yields one 2 ms unit of silence, after which speaker_mix looks at the queue
    // again.
    if (!notes_are_playing) {
        silence_locked(1);
        return;
    }
    queued_note n = note_queue[queue_head];
    // Each note lasts one unit longer than queued, 18 becoming 19; the test keeps the largest
    // value from overflowing.
    int duration = n.duration < INT32_MAX ? n.duration + 1 : n.duration;
    // With the speaker off, notes still take their time as silence, so the queue drains at the
    // usual pace.
    if (n.frequency == 1 || !audio_state.pc_speaker_on)
        silence_locked(duration);
    else
        tone_locked(n.frequency, duration);
    queue_head = (queue_head + 1) % note_queue_size;
    if (queue_head == queue_tail) reset_note_queue_locked();
}

void render(speaker_stream *s, int32_t *mix, int frames, bool tone, int32_t frequency) {
    if (!tone || frames <= 0) return;
    // The added 16 keeps volume 0 faintly audible.
    const int32_t amplitude = 16 * s->speaker_volume + 16;
    // The share of a cycle per output frame, scaled by 2^32 and needing the 64-bit product. At
    // 44100 frames a second, 441 Hz steps by a hundredth of a cycle: 50 frames low, then 50 high.
    uint32_t step = static_cast<uint32_t>((static_cast<uint64_t>(static_cast<uint32_t>(frequency)) << 32) /
                                          static_cast<uint32_t>(audio_state.output_rate));
    uint32_t phase = s->phase;
    for (int j = 0; j < frames; j++, phase += step) {
        int32_t v = (phase & 0x80000000u) ? amplitude : -amplitude;
        mix[2 * j] += v;
        mix[2 * j + 1] += v;
    }
    // Kept for the next call, so a tone crossing a buffer boundary continues its wave without a
    // jump.
    s->phase = phase;
}

uint32_t note_frames(int32_t duration) {
    if (duration <= 0) return 0;
    // A unit is 1/500 second: 19 units at 44100 give 1675 frames, rounded down.
    uint64_t frames = static_cast<uint64_t>(audio_state.output_rate) * static_cast<uint64_t>(duration) / 500;
    return static_cast<uint32_t>(std::min<uint64_t>(frames, UINT32_MAX));
}

int speaker_mix(sound_stream *stream, int32_t *mix, int frames) {
    speaker_stream *s = static_cast<speaker_stream *>(stream);
    uint32_t n = static_cast<uint32_t>(frames);
    // First finishes the note left over from the last buffer, as far as this one reaches.
    uint32_t done = std::min(s->remaining_frames, n);
    // Switching the speaker off silences the note already sounding as well.
    render(s, mix, static_cast<int>(done), s->current_is_tone && audio_state.pc_speaker_on,
           s->current_frequency);
    s->remaining_frames -= done;
    while (done < n) {
        s->current_is_tone = 0;
        next_note();
        uint32_t m = note_frames(s->next_duration);
        // The note reaches the buffer's end, so its remainder is saved. With 512 frames, 100 done
        // and a note of 1675, 412 are rendered now and 1263 remain.
        if (done + m >= n) {
            uint32_t now = n - done;
            render(s, mix + 2 * done, static_cast<int>(now), s->next_is_tone, s->next_frequency);
            s->remaining_frames = m - now;
            s->current_is_tone = s->next_is_tone;
            s->current_frequency = s->next_frequency;
            done = n;
        } else {
            render(s, mix + 2 * done, static_cast<int>(m), s->next_is_tone, s->next_frequency);
            done += m;
        }
    }
    // Unlike wav_mix, which returns 1 once its sound has drained, this stream never reports an
    // end.
    return 0;
}

void speaker_volume(sound_stream *stream, int volume) {
    static_cast<speaker_stream *>(stream)->speaker_volume = volume;
}

void speaker_free(sound_stream *stream) { delete static_cast<speaker_stream *>(stream); }

constexpr stream_ops speaker_ops = {speaker_mix, speaker_volume, nullptr,      nullptr, nullptr,
                                    nullptr,     nullptr,        speaker_free, nullptr, nullptr};

} // namespace

void reset_note_queue_locked() {
    queue_head = queue_tail = 0;
    notes_are_playing = 0;
}

int notes_playing_locked() { return notes_are_playing; }

sound_stream *make_speaker_stream() {
    auto *s = new speaker_stream;
    s->ops = &speaker_ops;
    return s;
}

void queue_note(int frequency, int duration) {
    std::lock_guard<std::mutex> hold(audio_state.audio_lock);
    queue_note_locked(frequency, duration);
}

void queue_tone(int semitone, int octave, int duration) {
    queue_note(tone_frequency(semitone, octave), duration);
}

void clear_notes() {
    std::lock_guard<std::mutex> hold(audio_state.audio_lock);
    reset_note_queue_locked();
    // The note now sounding is cut short too.
    silence_locked(1);
    if (speaker_stream *s = speaker()) {
        // The sounding note keeps at most one unit, 88 frames at 44100, and a shorter remainder is
        // not lengthened.
        uint32_t cut = note_frames(1);
        s->remaining_frames = std::min(s->remaining_frames, cut);
    }
}

int notes_playing() {
    std::lock_guard<std::mutex> hold(audio_state.audio_lock);
    return notes_are_playing;
}

int queued_note_count() {
    std::lock_guard<std::mutex> hold(audio_state.audio_lock);
    // Adding the size keeps the difference positive once tail has wrapped: head 4090 and tail 5
    // give 11.
    return (queue_tail - queue_head + note_queue_size) % note_queue_size;
}

int copy_queued_notes(queued_note *out, int max) {
    std::lock_guard<std::mutex> hold(audio_state.audio_lock);
    int n = 0;
    // Reads from head towards tail without moving either, so the notes still play.
    for (int i = queue_head; i != queue_tail && n < max; i = (i + 1) % note_queue_size) out[n++] = note_queue[i];
    return n;
}

void speaker_tone(int frequency, int duration) {
    std::lock_guard<std::mutex> hold(audio_state.audio_lock);
    tone_locked(frequency, duration);
}

void speaker_silence(int duration) {
    std::lock_guard<std::mutex> hold(audio_state.audio_lock);
    silence_locked(duration);
}

} // namespace vtl
