// Sampled sound from WAV files, kept whole in memory, and the conversion of
// raw SAM files into WAV files beside them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/mixer.h"

namespace vtl {

// The largest sound file read (WAV, SAM and Ogg files, modules): several
// minutes of CD-quality sound.
constexpr size_t max_sound_file_bytes = size_t(128) << 20;

struct wav_sound {
    std::vector<int16_t> samples; // interleaved when stereo
    int32_t channels = 0;
    uint32_t rate = 0;
};

// Parses a WAV file held in memory: plain PCM (8-bit unsigned, 16-bit
// signed) by our reader; other encodings through the platform's loader.
// 0 on success, -1 when the data is not a playable WAV.
int parse_wav(const std::vector<uint8_t> &file, wav_sound &out);

// A stream playing the sound; rate 0 means the file's own rate.
sound_stream *make_wav_stream(wav_sound &&sound, uint32_t rate);

// Writes the WAV form of the raw signed 8-bit, 8363 Hz SAM file sam_path
// to wav_path, through a temporary file renamed into place, so that an
// interrupted conversion never leaves a partial WAV. 0 or -1.
int convert_sam(const char *sam_path, const char *wav_path);

} // namespace vtl
