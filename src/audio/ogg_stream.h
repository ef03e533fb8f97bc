// Ogg Vorbis music and samples, decoded as they play by the integer decoder.
#pragma once

#include <cstdio>

#include "audio/mixer.h"

namespace vtl {

// Takes the open file (closed on failure too); rate 0 means the file's own
// rate. Null when the file is not Ogg Vorbis of one or two channels.
sound_stream *open_ogg_stream(FILE *file, unsigned rate);

} // namespace vtl
