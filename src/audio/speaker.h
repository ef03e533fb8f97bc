// The note queue and the square-wave speaker stream that plays it.
#pragma once

#include <cstdint>

#include "audio/mixer.h"

namespace vtl {

constexpr int note_queue_size = 4096;

struct queued_note {
    int32_t duration;  // units of 2 ms
    int32_t frequency; // Hz; 1 is a rest
};

// Game-thread operations; each takes audio_lock for its change.
void queue_note(int frequency, int duration);
void queue_tone(int semitone, int octave, int duration);
void clear_notes();
int notes_playing();
int queued_note_count(); // what "wait play" waits on
// Copies up to max queued notes, oldest first; returns how many.
int copy_queued_notes(queued_note *out, int max);
void speaker_tone(int frequency, int duration);
void speaker_silence(int duration);

// The speaker stream of the mixer; call with audio_lock held.
sound_stream *make_speaker_stream();
// With audio_lock held: clears the queue and its flag; reads the flag.
void reset_note_queue_locked();
int notes_playing_locked();

} // namespace vtl
