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

template <int mode>
inline int32_t interpolate(const int16_t *f, int ch, int32_t t) {
    // f points at frame i of one channel; neighbours are ch samples apart.
    if constexpr (mode == 1) {
        int32_t s0 = f[0], s1 = f[ch];
        return s0 + (((s1 - s0) * t) >> rate_fraction_bits);
    } else if constexpr (mode == 2) {
        int64_t p0 = f[-ch], p1 = f[0], p2 = f[ch], p3 = f[2 * ch];
        int64_t a = (3 * (p1 - p2) - p0 + p3) / 2;
        int64_t b = 2 * p2 + p0 - (5 * p1 + p3) / 2;
        int64_t c = (p2 - p0) / 2;
        int64_t v = ((((a * t) >> rate_fraction_bits) + b) * t) >> rate_fraction_bits;
        return static_cast<int32_t>(p1 + (((v + c) * t) >> rate_fraction_bits));
    } else {
        return f[0];
    }
}

// One loop per mode and channel count keeps the per-frame work to the
// arithmetic itself.
template <int mode, int ch>
void resample_loop(const int16_t *buf, int32_t *mix, int frames, uint64_t pos, uint64_t step) {
    for (int j = 0; j < frames; j++, pos += step) {
        const int16_t *f = buf + (pos >> rate_fraction_bits) * ch;
        int32_t t = static_cast<int32_t>(pos & fraction_mask);
        int32_t left = interpolate<mode>(f, ch, t);
        mix[2 * j] += left;
        mix[2 * j + 1] += ch == 2 ? interpolate<mode>(f + 1, ch, t) : left;
    }
}

// The plain per-sample loops below run in pieces of a fixed length so that
// the compiler turns each piece into vector instructions at the project's
// optimisation level, which leaves loops of unknown length scalar.
constexpr int piece = 16;

void scale_block(int16_t *block, int count, int32_t gain) {
    int k = 0;
    for (; k + piece <= count; k += piece)
        for (int i = 0; i < piece; i++) block[k + i] = static_cast<int16_t>(block[k + i] * gain / 256);
    for (; k < count; k++) block[k] = static_cast<int16_t>(block[k] * gain / 256);
}

// A stream below full volume is scaled as its samples are added, in the
// one pass over them (sample * gain / 256, towards zero: what scaling the
// decoded block first gives).
template <bool scaled> inline int32_t gained(int16_t v, int32_t gain) {
    if constexpr (scaled)
        return v * gain / 256;
    else
        return (void)gain, v;
}

template <bool scaled> void add_stereo(int32_t *mix, const int16_t *src, int samples, int32_t gain) {
    int k = 0;
    for (; k + piece <= samples; k += piece)
        for (int i = 0; i < piece; i++) mix[k + i] += gained<scaled>(src[k + i], gain);
    for (; k < samples; k++) mix[k] += gained<scaled>(src[k], gain);
}

template <bool scaled> void add_mono(int32_t *mix, const int16_t *src, int frames, int32_t gain) {
    int j = 0;
    for (; j + piece <= frames; j += piece)
        for (int i = 0; i < piece; i++) {
            int32_t v = gained<scaled>(src[j + i], gain);
            mix[2 * (j + i)] += v;
            mix[2 * (j + i) + 1] += v;
        }
    for (; j < frames; j++) {
        int32_t v = gained<scaled>(src[j], gain);
        mix[2 * j] += v;
        mix[2 * j + 1] += v;
    }
}

template <bool scaled> void add_frames(int32_t *mix, const int16_t *src, int ch, int frames, int32_t gain) {
    if (ch == 2)
        add_stereo<scaled>(mix, src, 2 * frames, gain);
    else
        add_mono<scaled>(mix, src, frames, gain);
}

// One for one: output frame j is buffer frame 1 + j, the same frame the
// interpolating path starts from. The first few frames are the prologue's,
// scaled when their own block was added; the rest are the new block's.
void add_one_for_one(int32_t *mix, const int16_t *buf, int ch, int frames, bool scale, int32_t gain) {
    int from_prologue = std::min(frames, prologue_frames - 1);
    add_frames<false>(mix, buf + ch, ch, from_prologue, 0);
    mix += 2 * from_prologue;
    buf += (1 + from_prologue) * ch;
    if (scale)
        add_frames<true>(mix, buf, ch, frames - from_prologue, gain);
    else
        add_frames<false>(mix, buf, ch, frames - from_prologue, 0);
}

template <int mode>
void resample_mode(const int16_t *buf, int ch, int32_t *mix, int frames, uint64_t pos, uint64_t step) {
    if (ch == 2)
        resample_loop<mode, 2>(buf, mix, frames, pos, step);
    else
        resample_loop<mode, 1>(buf, mix, frames, pos, step);
}

} // namespace

void resampler_set_rate(resampled_stream *stream, uint32_t rate) {
    uint32_t out_rate = static_cast<uint32_t>(audio_state.output_rate);
    // A hostile rate (a robot's "mod_frequency" of two thousand million)
    // would make each buffer decode millions of frames and stall the mixer;
    // 64 times the output covers every period a sample note can give.
    rate = std::min<uint32_t>(rate, 64 * out_rate);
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
    if (got < fresh && !stream->source_ended) {
        stream->source_ended = true;
        stream->sound_end = prologue_frames + got;
    }
    std::memset(block + got * ch, 0, sizeof(int16_t) * (fresh - got) * ch);
    // Gain never exceeds 256, so a scaled value stays in 16 bits.
    const bool scale = stream->apply_volume && stream->gain != 256;
    const int32_t gain = std::clamp(stream->gain, 0, 256);
    if (copy) {
        add_one_for_one(mix, buf, ch, frames, scale, gain);
    } else {
        // Interpolation reads each decoded frame two to four times, so the
        // frames are scaled once, before it, rather than at every read.
        if (scale) scale_block(block, got * ch, gain);
        switch (audio_state.resample_mode) {
        case 1: resample_mode<1>(buf, ch, mix, frames, start, stream->rate_step); break;
        case 2: resample_mode<2>(buf, ch, mix, frames, start, stream->rate_step); break;
        default: resample_mode<0>(buf, ch, mix, frames, start, stream->rate_step); break;
        }
    }
    // The last frames become the next prologue; the position keeps its
    // fraction.
    std::memmove(buf, buf + fresh * ch, sizeof(int16_t) * prologue_frames * ch);
    // The new prologue's frames from the block one for one were added scaled
    // but are still unscaled in the buffer: they are scaled now, as the
    // interpolating path's are.
    if (copy && scale) scale_block(buf + std::max(0, prologue_frames - fresh) * ch,
                                   std::min(fresh, prologue_frames) * ch, gain);
    stream->read_index = end - (static_cast<uint64_t>(fresh) << rate_fraction_bits);
    if (stream->source_ended) stream->sound_end -= fresh;
}

bool resampler_drained(const resampled_stream *stream) {
    // The next output frame starts at the read position's whole frame.
    return stream->source_ended &&
           static_cast<int64_t>(stream->read_index >> rate_fraction_bits) >= stream->sound_end;
}

} // namespace vtl
