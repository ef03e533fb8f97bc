// What the rest of the program calls to make sound: start-up, music, samples,
// volumes and switches, and the mixing entry points of the device and of
// headless capture. Sound effects and tunes are in audio/sound_effects.h.
#pragma once

#include <cstdint>

namespace vtl {

struct config_record;

// Starts the mixer, the module player and the speaker; opens the device
// unless the run is headless (then sound follows the virtual clock and is
// written to automation.audio_capture when that is set). Calling it again
// starts over with the new settings.
void start_audio(config_record &config);
// Closes every stream, finishes a capture file and closes the device.
void stop_audio();
// After stop_audio: the errno of a sound capture that started but could not
// be written to its end (nothing was put in place then), else 0.
int capture_write_error();

// A name from a world is looked up as worlds' names are (inside the working
// directory, any letter case); own_path names a file an author gave the
// toolkit, which may also be absolute or lead up with "..".
void start_module(const char *name, bool own_path = false);
void stop_module();
// period 0: the file's own rate; otherwise 1789682 / period samples a second.
void start_sample(int period, const char *name, bool own_path = false);
void stop_samples();
// Instruments of a playing module are never started on their own.
void play_module_sample(int sample, int frequency);

void set_module_volume(int volume); // a board's mod_volume, 0..255
void set_module_order(int order);
int get_module_order();
void set_module_position(int position);
int get_module_position();
void set_module_frequency(int frequency); // 44100 is normal speed; 15 or less is ignored
int get_module_frequency();

void set_music_switch(int on);
void set_speaker_switch(int on);
void set_music_level(int level);   // 0..8
void set_sample_level(int level);  // 0..8, applied to playing samples too
void set_speaker_level(int level); // 0..8
int music_switch();
int speaker_switch();
int music_level();
int sample_level();
int speaker_level();

// The device callback's work: mixes len bytes of signed 16-bit stereo.
void audio_callback(uint8_t *stream, int len);
// Mixes frames of stereo output straight into out (tests, capture).
void audio_render(int16_t *out, int frames);
// Headless runs: mixes the sound up to the new virtual time.
void audio_clock_advanced(uint32_t now_ms);

// Live streams, the speaker's included (for tests and diagnostics).
int audio_stream_count();
bool module_is_playing();

} // namespace vtl
