// The shared base of streams that decode 16-bit PCM at their own rate: the
// decode block with its prologue, and resampling into the mix.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/mixer.h"

namespace vtl {

// Frames kept from the previous block so that interpolation never looks
// back into data that is gone (cubic needs one before and two after).
constexpr int prologue_frames = 4;
constexpr int rate_fraction_bits = 13;

struct resampled_stream : sound_stream {
    uint32_t rate = 0;         // frames a second of the stream's own samples
    std::vector<int16_t> pcm_data; // prologue, then the block just decoded
    int32_t channel_count = 2;
    int32_t apply_volume = 0;
    uint64_t rate_step = 0;    // source frames per output frame, 13 fraction bits
    uint64_t read_index = 0;   // in pcm_data, 13 fraction bits
    // Decodes up to frames frames into out; returns how many it gave. Fewer
    // means the source has ended; the rest is silence.
    int (*decode)(resampled_stream *stream, int16_t *out, int frames) = nullptr;
    // Once the source has ended: the buffer frame one past its last real
    // frame. The output runs a few frames behind the decoding, so those last
    // frames are still to be heard after the decoder has given its last.
    bool source_ended = false;
    int64_t sound_end = 0;
};

// Sets rate and the step, and sizes the block for the mixer's buffer.
void resampler_set_rate(resampled_stream *stream, uint32_t rate);
// Decodes what frames output frames need and adds them into mix.
void resample_into(resampled_stream *stream, int32_t *mix, int frames);
// True once the source has ended and its every frame has gone into the mix:
// only then may the stream be closed.
bool resampler_drained(const resampled_stream *stream);

} // namespace vtl
