// Making a stream of a named sound file, by its extension.
#pragma once

#include <cstdint>

#include "audio/mixer.h"

namespace vtl {

// Opens name as a stream, applies volume (0..255) and repeat, and appends
// it to the list; when keep_as is given, it is set to the stream under the
// same lock. Music (as_music) takes libmikmod over from a module playing as
// a sample; a module sample never takes it from the music. Returns whether
// a stream was made. Takes audio_lock itself; the caller must not hold it.
// own_path: a name an author gave the toolkit, found as worlds' names are
// or else taken as the path it is (absolute, or leading up with "..").
bool open_stream(const char *name, uint32_t frequency, int volume, int repeat,
                 sound_stream **keep_as = nullptr, bool as_music = false, bool own_path = false);

// The extension as the opener sees it (".xm", ".s3m"), or "" when none.
void sound_extension(const char *name, char (&out)[5]);

} // namespace vtl
