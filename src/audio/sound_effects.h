// Sound-effect strings: the play notation, the built-in effects and a
// world's own effects, and playing them by number.
#pragma once

#include <cstdint>

namespace vtl {

constexpr int effect_count = 50;
constexpr int effect_size = 69; // 68 characters and the NUL

const char *builtin_effect(int n); // null outside 0..49

// The world's own 50 effects, used while present is true (the world's
// world_sfx_on); the block stays owned by the world. Null or false: the
// built-in table.
void set_world_effects(const char (*effects)[effect_size], bool present);

// Plays effect n (0..49; others play nothing) unless notes are playing.
void play_effect(int n);
// Queues the notes of text (or plays the sample it names). With
// only_if_idle, notes are queued only when nothing is playing.
void play_tune(const char *text, int only_if_idle);

// tone_table[semitone] >> (6 - octave); semitones 1..12, octaves 0..6.
int tone_frequency(int semitone, int octave);
// period_table[semitone] >> octave: the sample period of a note.
int sample_period(int semitone, int octave);

} // namespace vtl
