// Our own decoders of the two ADPCM encodings of WAV files (IMA, format tag
// 0x11, and MS, tag 2), for where the platform library has no WAV loader of
// its own (the browser).
#pragma once

#include <cstdint>

#include "audio/wav_stream.h"

namespace vtl {

// Decodes the whole blocks of `data` as the format chunk `fmt` describes
// them (4-bit samples, one or two channels, wSamplesPerBlock at byte 18;
// for MS ADPCM the seven coefficient pairs after it); a trailing part-block
// is dropped. The caller has checked that the fields agree with each other
// and with the data. 0, or -1 when nothing decodes.
int decode_adpcm(const uint8_t *fmt, const uint8_t *data, uint64_t data_length, wav_sound &out);

} // namespace vtl
