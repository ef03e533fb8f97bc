// Resampling in 13-bit fixed point: the block prologue carries the last
// frames over, so the three modes (nearest, linear, cubic) read only the
// current block.
#include "audio/resampler.h"

#include <algorithm>
#include <cstring>

namespace vtl {

namespace {

constexpr uint64_t one = uint64_t(1) << rate_fraction_bits;
constexpr int32_t fraction_mask = (1 << rate_fraction_bits) - 1;

int32_t interpolate(const int16_t *frames, int channels, int64_t i, int32_t t, int ch) {
    auto at = [&](int64_t k) { return static_cast<int64_t>(frames[k * channels + ch]); };
    switch (audio_state.resample_mode) {
    case 1: {
        int64_t s0 = at(i), s1 = at(i + 1);
        return static_cast<int32_t>(s0 + (((s1 - s0) * t) >> rate_fraction_bits));
    }
    case 2: {
        int64_t p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        int64_t a = (3 * (p1 - p2) - p0 + p3) / 2;
        int64_t b = 2 * p2 + p0 - (5 * p1 + p3) / 2;
        int64_t c = (p2 - p0) / 2;
        int64_t v = ((((a * t) >> rate_fraction_bits) + b) * t) >> rate_fraction_bits;
        return static_cast<int32_t>(p1 + (((v + c) * t) >> rate_fraction_bits));
    }
    default:
        return static_cast<int32_t>(at(i));
    }
}

} // namespace

void resampler_set_rate(resampled_stream *stream, uint32_t rate) {
    uint32_t out_rate = static_cast<uint32_t>(audio_state.output_rate);
    stream->rate = rate;
    stream->rate_step = (static_cast<uint64_t>(rate) << rate_fraction_bits) / out_rate;
    // The most new frames one call can need: the whole step of a buffer
    // plus the carried fraction.
    uint64_t most = ((static_cast<uint64_t>(audio_state.buffer_frames) * stream->rate_step) >>
                     rate_fraction_bits) + 2;
    most = std::max<uint64_t>(most, audio_state.buffer_frames);
    size_t samples = (prologue_frames + most) * static_cast<size_t>(stream->channel_count);
    // Resizing keeps the prologue, so a rate change does not click.
    if (stream->pcm_data.size() < samples) stream->pcm_data.resize(samples, 0);
    if (stream->read_index < one || stream->read_index >= 2 * one) stream->read_index = one;
}

void resample_into(resampled_stream *stream, int32_t *mix, int frames) {
    const int ch = stream->channel_count;
    int16_t *buf = stream->pcm_data.data();
    bool copy = stream->rate == static_cast<uint32_t>(audio_state.output_rate);
    uint64_t start = copy ? one : stream->read_index;
    uint64_t end = start + static_cast<uint64_t>(frames) * (copy ? one : stream->rate_step);
    int fresh = static_cast<int>((end >> rate_fraction_bits) - 1);

    int16_t *block = buf + prologue_frames * ch;
    int got = stream->decode(stream, block, fresh);
    got = std::clamp(got, 0, fresh);
    std::memset(block + got * ch, 0, sizeof(int16_t) * (fresh - got) * ch);
    if (stream->apply_volume && stream->gain != 256) {
        int32_t g = stream->gain;
        for (int k = 0; k < got * ch; k++) block[k] = static_cast<int16_t>(std::clamp(
                                                 block[k] * g / 256, -32768, 32767));
    }

    if (copy) {
        // One for one: output frame j is buffer frame 1 + j, the same frame
        // the interpolating path starts from.
        const int16_t *src = buf + ch;
        if (ch == 2)
            for (int k = 0; k < 2 * frames; k++) mix[k] += src[k];
        else
            for (int j = 0; j < frames; j++) {
                mix[2 * j] += src[j];
                mix[2 * j + 1] += src[j];
            }
    } else {
        uint64_t pos = start;
        for (int j = 0; j < frames; j++, pos += stream->rate_step) {
            int64_t i = static_cast<int64_t>(pos >> rate_fraction_bits);
            int32_t t = static_cast<int32_t>(pos & fraction_mask);
            int32_t left = interpolate(buf, ch, i, t, 0);
            mix[2 * j] += left;
            mix[2 * j + 1] += ch == 2 ? interpolate(buf, ch, i, t, 1) : left;
        }
    }
    // The last frames become the next prologue; the position keeps its
    // fraction.
    std::memmove(buf, buf + fresh * ch, sizeof(int16_t) * prologue_frames * ch);
    stream->read_index = end - (static_cast<uint64_t>(fresh) << rate_fraction_bits);
}

} // namespace vtl
