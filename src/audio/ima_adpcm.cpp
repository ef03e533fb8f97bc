// IMA ADPCM: each block starts, per channel, with the first sample and the
// step index; then come groups of four bytes per channel in turn, eight
// samples each, the low nibble of a byte first.
#include "audio/ima_adpcm.h"

#include <algorithm>
#include <array>

namespace vtl {

namespace {

constexpr std::array<int, 16> index_steps = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};
constexpr std::array<int32_t, 89> step_sizes = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,   253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,   876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749,  3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493,  10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

struct channel_state {
    int32_t sample;
    int index;
};

int16_t next_sample(channel_state &s, unsigned nibble) {
    int32_t step = step_sizes[s.index];
    int32_t delta = step >> 3;
    if (nibble & 4) delta += step;
    if (nibble & 2) delta += step >> 1;
    if (nibble & 1) delta += step >> 2;
    s.sample = std::clamp(nibble & 8 ? s.sample - delta : s.sample + delta, -32768, 32767);
    s.index = std::clamp(s.index + index_steps[nibble], 0, 88);
    return static_cast<int16_t>(s.sample);
}

} // namespace

int decode_ima_adpcm(const uint8_t *fmt, const uint8_t *data, uint64_t data_length, wav_sound &out) {
    uint32_t channels = fmt[2] | (fmt[3] << 8);
    uint32_t rate = fmt[4] | (fmt[5] << 8) | (fmt[6] << 16) | (static_cast<uint32_t>(fmt[7]) << 24);
    uint32_t block = fmt[12] | (fmt[13] << 8), per_block = fmt[18] | (fmt[19] << 8);
    if (channels < 1 || channels > 2 || block == 0 || per_block < 1) return -1;
    uint64_t blocks = data_length / block;
    if (blocks == 0) return -1;
    out.samples.assign(blocks * per_block * channels, 0);
    int16_t *to = out.samples.data();
    for (uint64_t b = 0; b < blocks; b++, to += per_block * channels) {
        const uint8_t *p = data + b * block;
        channel_state state[2] = {};
        for (uint32_t c = 0; c < channels; c++, p += 4) {
            state[c].sample = static_cast<int16_t>(p[0] | (p[1] << 8));
            state[c].index = std::min<int>(p[2], 88);
            to[c] = static_cast<int16_t>(state[c].sample);
        }
        // Frame 0 was the header; each group holds frames 8g+1 .. 8g+8.
        for (uint32_t group = 0; group * 8 + 1 < per_block; group++) {
            for (uint32_t c = 0; c < channels; c++, p += 4) {
                for (uint32_t i = 0; i < 8; i++) {
                    unsigned nibble = (p[i / 2] >> (i % 2 * 4)) & 15;
                    uint32_t frame = group * 8 + 1 + i;
                    to[frame * channels + c] = next_sample(state[c], nibble);
                }
            }
        }
    }
    out.channels = static_cast<int32_t>(channels);
    out.rate = rate;
    return 0;
}

} // namespace vtl
