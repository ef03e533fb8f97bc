// Our own decoder of IMA ADPCM WAV data (format tag 0x11), for where the
// platform library has no WAV loader of its own (the browser).
#pragma once

#include <cstdint>

#include "audio/wav_stream.h"

namespace vtl {

// Decodes the whole blocks of `data` as the format chunk `fmt` describes
// them (4-bit samples, one or two channels, wSamplesPerBlock at byte 18);
// a trailing part-block is dropped. The caller has checked that the fields
// agree with each other and with the data. 0, or -1 when nothing decodes.
int decode_ima_adpcm(const uint8_t *fmt, const uint8_t *data, uint64_t data_length, wav_sound &out);

} // namespace vtl
