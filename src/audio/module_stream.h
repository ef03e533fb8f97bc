// Tracker modules through libmikmod's software mixer and "No Sound" driver.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/mixer.h"

namespace vtl {

// Once per process (libmikmod cannot take its loaders twice); later calls
// only follow a change of output rate. False when libmikmod did not start.
bool start_module_player(int32_t output_rate);

// A stream of the module in data, or null when libmikmod cannot load it or
// another module already plays (libmikmod has one player). Call with
// audio_lock held.
sound_stream *open_module_stream(std::vector<uint8_t> &&data);
// The live module stream, music or sample, if any.
sound_stream *playing_module_stream();

} // namespace vtl
