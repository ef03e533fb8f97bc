// The two ADPCM encodings, block by block.
//
// IMA ADPCM: each block starts, per channel, with the first sample and the
// step index; then come groups of four bytes per channel in turn, eight
// samples each, the low nibble of a byte first.
//
// MS ADPCM: each block starts with, per channel, the number of its
// coefficient pair, then per channel the step, the second sample and the
// first (16-bit each), the two given samples coming out in that order; then
// two samples a byte, the high nibble first, the channels taking nibbles in
// turn.
#include "audio/adpcm.h"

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
constexpr std::array<int32_t, 16> ms_adaptation = {230, 230, 230, 230, 307, 409, 512, 614,
                                                   768, 614, 512, 409, 307, 230, 230, 230};

int32_t le16(const uint8_t *p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t *p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

struct ima_channel {
    int32_t sample;
    int index;
};

int16_t ima_next(ima_channel &s, unsigned nibble) {
    int32_t step = step_sizes[s.index];
    int32_t delta = step >> 3;
    if (nibble & 4) delta += step;
    if (nibble & 2) delta += step >> 1;
    if (nibble & 1) delta += step >> 2;
    s.sample = std::clamp(nibble & 8 ? s.sample - delta : s.sample + delta, -32768, 32767);
    s.index = std::clamp(s.index + index_steps[nibble], 0, 88);
    return static_cast<int16_t>(s.sample);
}

struct ms_channel {
    int32_t coefficient[2];
    int32_t step, sample1, sample2;
};

int16_t ms_next(ms_channel &c, unsigned nibble) {
    int32_t value = nibble & 8 ? static_cast<int32_t>(nibble) - 16 : static_cast<int32_t>(nibble);
    int32_t predicted = (c.sample1 * c.coefficient[0] + c.sample2 * c.coefficient[1]) / 256;
    int32_t sample = std::clamp(predicted + c.step * value, -32768, 32767);
    c.step = std::max(c.step * ms_adaptation[nibble] / 256, 16);
    c.sample2 = c.sample1;
    c.sample1 = sample;
    return static_cast<int16_t>(sample);
}

void decode_ima_block(const uint8_t *p, uint32_t channels, uint32_t per_block, int16_t *to) {
    ima_channel state[2] = {};
    for (uint32_t c = 0; c < channels; c++, p += 4) {
        state[c].sample = le16(p);
        state[c].index = std::min<int>(p[2], 88);
        to[c] = static_cast<int16_t>(state[c].sample);
    }
    // Frame 0 was the header; each group holds frames 8g+1 .. 8g+8.
    for (uint32_t group = 0; group * 8 + 1 < per_block; group++) {
        for (uint32_t c = 0; c < channels; c++, p += 4) {
            for (uint32_t i = 0; i < 8; i++) {
                unsigned nibble = (p[i / 2] >> (i % 2 * 4)) & 15;
                to[(group * 8 + 1 + i) * channels + c] = ima_next(state[c], nibble);
            }
        }
    }
}

void decode_ms_block(const uint8_t *fmt, const uint8_t *p, uint32_t channels, uint32_t per_block,
                     int16_t *to) {
    ms_channel state[2] = {};
    for (uint32_t c = 0; c < channels; c++) {
        const uint8_t *pair = fmt + 22 + 4 * std::min<uint32_t>(p[c], 6);
        state[c].coefficient[0] = le16(pair);
        state[c].coefficient[1] = le16(pair + 2);
        state[c].step = le16(p + channels + 2 * c);
        state[c].sample1 = le16(p + 3 * channels + 2 * c);
        state[c].sample2 = le16(p + 5 * channels + 2 * c);
        to[c] = static_cast<int16_t>(state[c].sample2);
        to[channels + c] = static_cast<int16_t>(state[c].sample1);
    }
    p += 7 * channels;
    uint32_t nibbles = (per_block - 2) * channels;
    for (uint32_t n = 0; n < nibbles; n++) {
        unsigned nibble = n % 2 ? p[n / 2] & 15 : p[n / 2] >> 4;
        to[2 * channels + n] = ms_next(state[n % channels], nibble);
    }
}

} // namespace

int decode_adpcm(const uint8_t *fmt, const uint8_t *data, uint64_t data_length, wav_sound &out) {
    uint32_t tag = fmt[0] | (fmt[1] << 8), channels = fmt[2] | (fmt[3] << 8);
    uint32_t block = fmt[12] | (fmt[13] << 8), per_block = fmt[18] | (fmt[19] << 8);
    bool ms = tag == 2;
    if ((tag != 0x11 && !ms) || channels < 1 || channels > 2 || block == 0 || per_block < (ms ? 2u : 1u))
        return -1;
    uint64_t blocks = data_length / block;
    if (blocks == 0) return -1;
    out.samples.assign(blocks * per_block * channels, 0);
    for (uint64_t b = 0; b < blocks; b++) {
        int16_t *to = out.samples.data() + b * per_block * channels;
        if (ms)
            decode_ms_block(fmt, data + b * block, channels, per_block, to);
        else
            decode_ima_block(data + b * block, channels, per_block, to);
    }
    out.channels = static_cast<int32_t>(channels);
    out.rate = le32(fmt + 4);
    return 0;
}

} // namespace vtl
