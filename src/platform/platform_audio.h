// The sound device: opening it with the filler the platform's audio thread
// calls for each buffer (the mixer's), and closing it.
#pragma once

#include <cstdint>

namespace vtl {

// Fills a buffer of len bytes; runs on the platform's audio thread.
using audio_filler = void (*)(uint8_t *stream, int len);

// Opens the device for signed 16-bit stereo at rate with a buffer of
// buffer_frames (used as a 16-bit number), then un-pauses it. Returns the
// frames the device granted, 0 when there is no device (silence follows).
// rate becomes the rate the device plays at, when it cannot take the one
// asked for (a browser plays at its own).
uint32_t open_audio(int32_t &rate, uint32_t buffer_frames, audio_filler fill);
void close_audio();

} // namespace vtl
