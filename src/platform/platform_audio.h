// The sound device: opening it with the mixer's callback, and closing it.
#pragma once

#include <cstdint>

namespace vtl {

// Opens the device for signed 16-bit stereo at rate with a buffer of
// buffer_frames (used as a 16-bit number), then un-pauses it. Returns the
// frames the device granted, 0 when there is no device (silence follows).
uint32_t open_audio(int32_t rate, uint32_t buffer_frames);
void close_audio();

} // namespace vtl
