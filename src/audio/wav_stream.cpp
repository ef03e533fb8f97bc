// The WAV reader, the fallback to the platform's loader for compressed
// encodings, and the WAV stream itself.
#include "audio/wav_stream.h"

#include <SDL.h>
#include <algorithm>
#include <cstring>

#include "audio/adpcm.h"
#include "audio/resampler.h"

namespace vtl {

namespace {

uint32_t dword_at(const uint8_t *p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint32_t word_at(const uint8_t *p) { return p[0] | (p[1] << 8); }

void take_u8(const uint8_t *data, size_t count, std::vector<int16_t> &out) {
    out.resize(count);
    for (size_t i = 0; i < count; i++) out[i] = static_cast<int16_t>((data[i] - 128) * 256);
}

[[maybe_unused]] void take_s8(const uint8_t *data, size_t count, std::vector<int16_t> &out) {
    out.resize(count);
    for (size_t i = 0; i < count; i++) out[i] = static_cast<int16_t>(static_cast<int8_t>(data[i]) * 256);
}

void take_s16(const uint8_t *data, size_t count, std::vector<int16_t> &out) {
    out.resize(count);
    for (size_t i = 0; i < count; i++)
        out[i] = static_cast<int16_t>(data[2 * i] | (data[2 * i + 1] << 8));
}

#ifndef __EMSCRIPTEN__
// Encodings other than PCM (the two ADPCM) go to the platform loader.
int platform_wav(const std::vector<uint8_t> &file, wav_sound &out) {
    SDL_RWops *rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    if (!rw) return -1;
    SDL_AudioSpec format;
    Uint8 *buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &format, &buffer, &length)) return -1;
    int result = -1;
    int channels = format.channels;
    if ((channels == 1 || channels == 2) && format.freq > 0) {
        int bytes = format.format == AUDIO_S16LSB ? 2 : 1;
        size_t count = length / (bytes * channels) * channels;
        if (count > 0) {
            result = 0;
            if (format.format == AUDIO_U8)
                take_u8(buffer, count, out.samples);
            else if (format.format == AUDIO_S8)
                take_s8(buffer, count, out.samples);
            else if (format.format == AUDIO_S16LSB)
                take_s16(buffer, count, out.samples);
            else
                result = -1;
            out.channels = channels;
            out.rate = static_cast<uint32_t>(format.freq);
        }
    }
    SDL_FreeWAV(buffer);
    return result;
}
#endif

constexpr uint32_t ms_adpcm = 2, ima_adpcm = 0x11;
// The most a compressed sound may decode to: a sound file of the largest
// size we read, at four times its bytes.
constexpr uint64_t max_decoded_bytes = 512ull << 20;

// The platform's loader trusts the format chunk: it divides by the block
// size and the channel count, indexes its tables by what the blocks say,
// and writes as many samples as each block claims into a buffer sized by
// another field, and on some failures keeps the data it read. So only the
// two compressed encodings it decodes go to it, and only when every field
// it uses agrees with the others and with the data.
bool fallback_can_decode(const uint8_t *fmt, uint64_t fmt_length, const uint8_t *data,
                         uint64_t data_length) {
    uint32_t tag = word_at(fmt), channels = word_at(fmt + 2), rate = dword_at(fmt + 4);
    uint32_t block = word_at(fmt + 12), bits = word_at(fmt + 14);
    if ((tag != ms_adpcm && tag != ima_adpcm) || channels < 1 || channels > 2 || rate == 0 || bits != 4)
        return false;
    if (!data || block == 0 || data_length < block) return false;
    uint32_t per_block = 0; // sample frames in each block
    if (tag == ima_adpcm) {
        // Four header bytes per channel, then groups of eight samples per
        // channel in four bytes each.
        if (fmt_length < 20) return false;
        per_block = word_at(fmt + 18);
        if (per_block < 1 || (per_block - 1) % 8 != 0) return false;
        if (block < 4 * channels * (1 + (per_block - 1) / 8)) return false;
    } else {
        // Seven header bytes per channel, then two samples per byte; the
        // seven coefficient pairs follow the samples-per-block field.
        if (fmt_length < 22 + 7 * 4) return false;
        per_block = word_at(fmt + 18);
        if (word_at(fmt + 20) != 7) return false;
        if (per_block < 2 || (channels == 1 && per_block % 2 != 0)) return false;
        uint32_t used = 7 * channels + (per_block - 2) * channels / 2;
        if (block < used) return false;
        // Each block names a coefficient pair per channel by its first bytes.
        // The loader counts whole blocks but steps through the data by the
        // bytes a block's samples use, not by the block size, so its k-th
        // block starts k * used bytes in; a bad name there makes it fail
        // after allocating its output, which it then never frees.
        uint64_t blocks = data_length / block;
        for (uint64_t k = 0; k < blocks; k++)
            for (uint32_t c = 0; c < channels; c++)
                if (data[k * used + c] > 6) return false;
    }
    uint64_t decoded = data_length / block * per_block * channels * 2;
    return decoded > 0 && decoded <= max_decoded_bytes;
}

// What the platform loader is given: the format chunk and the data chunk
// alone, each with the length the file really holds. It reads chunks one
// after another until it meets the data, taking lengths past the end as
// they come and knowing nothing of pad bytes, so anything else could send
// it walking off the end of the image.
[[maybe_unused]] std::vector<uint8_t> loader_image(const uint8_t *fmt, uint32_t fmt_length, const uint8_t *data,
                                  uint32_t data_length) {
    std::vector<uint8_t> out;
    auto put_dword = [&](uint32_t v) {
        for (int i = 0; i < 4; i++) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put_chunk = [&](const char *tag, const uint8_t *body, uint32_t length) {
        out.insert(out.end(), tag, tag + 4);
        put_dword(length);
        out.insert(out.end(), body, body + length);
    };
    out.insert(out.end(), {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
    put_chunk("fmt ", fmt, fmt_length);
    put_chunk("data", data, data_length);
    uint32_t riff = static_cast<uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; i++) out[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
    return out;
}

struct wav_stream : resampled_stream {
    wav_sound sound;
    size_t frame_count = 0;
    size_t index = 0; // next frame
    bool ran_out = false;
};

wav_stream *as_wav(sound_stream *s) { return static_cast<wav_stream *>(s); }

int decode_wav(resampled_stream *s, int16_t *out, int frames) {
    wav_stream *w = static_cast<wav_stream *>(s);
    int ch = w->channel_count, done = 0;
    while (done < frames) {
        if (w->index >= w->frame_count) {
            if (!w->loop_flag || w->frame_count == 0) {
                w->ran_out = true;
                break;
            }
            w->index = 0;
        }
        size_t take = std::min<size_t>(frames - done, w->frame_count - w->index);
        std::memcpy(out + done * ch, w->sound.samples.data() + w->index * ch,
                    sizeof(int16_t) * take * ch);
        w->index += take;
        done += static_cast<int>(take);
    }
    return done;
}

int wav_mix(sound_stream *s, int32_t *mix, int frames) {
    wav_stream *w = as_wav(s);
    resample_into(w, mix, frames);
    return w->ran_out && resampler_drained(w) ? 1 : 0;
}

void wav_volume(sound_stream *s, int volume) { s->gain = volume * 256 / 255; }
void wav_looping(sound_stream *s, int loop) { s->loop_flag = loop; }
void wav_seek(sound_stream *s, int position) {
    wav_stream *w = as_wav(s);
    if (position >= 0 && static_cast<size_t>(position) < w->frame_count) w->index = position;
}
int wav_position(sound_stream *s) { return static_cast<int>(as_wav(s)->index); }
void wav_free(sound_stream *s) { delete as_wav(s); }
void wav_set_rate(sound_stream *s, uint32_t rate) {
    wav_stream *w = as_wav(s);
    resampler_set_rate(w, rate ? rate : w->sound.rate);
}
uint32_t wav_rate(sound_stream *s) { return as_wav(s)->rate; }

constexpr stream_ops wav_ops = {wav_mix,      wav_volume, wav_looping, nullptr,      wav_seek,
                                nullptr,      wav_position, wav_free,  wav_set_rate, wav_rate};

} // namespace

int parse_wav(const std::vector<uint8_t> &file, wav_sound &out) {
    if (file.size() < 12) return -1;
    const uint8_t *d = file.data();
    if (std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) return -1;
    uint64_t usable = std::min<uint64_t>(uint64_t(dword_at(d + 4)) + 8, file.size());

    const uint8_t *fmt = nullptr, *data = nullptr;
    uint64_t fmt_length = 0, data_length = 0;
    for (uint64_t pos = 12; pos + 8 <= usable;) {
        uint64_t length = std::min<uint64_t>(dword_at(d + pos + 4), usable - pos - 8);
        const uint8_t *body = d + pos + 8;
        if (std::memcmp(d + pos, "fmt ", 4) == 0 && !fmt) {
            if (length < 16) return -1;
            fmt = body;
            fmt_length = length;
        } else if (std::memcmp(d + pos, "data", 4) == 0 && !data) {
            data = body;
            data_length = length;
        }
        // Chunks of odd length are followed by a pad byte.
        pos += 8 + length + (length & 1);
    }
    if (!fmt) return -1;
    // Both lengths came from 32-bit fields and were only ever cut.
    if (word_at(fmt) != 1) {
        if (!fallback_can_decode(fmt, fmt_length, data, data_length)) return -1;
#ifdef __EMSCRIPTEN__
        // The browser's port of the platform library has no WAV loader.
        return decode_adpcm(fmt, data, data_length, out);
#else
        return platform_wav(loader_image(fmt, static_cast<uint32_t>(fmt_length), data,
                                         static_cast<uint32_t>(data_length)),
                            out);
#endif
    }

    uint32_t channels = word_at(fmt + 2), rate = dword_at(fmt + 4);
    uint32_t bytes = (word_at(fmt + 14) + 7) / 8;
    if (channels < 1 || channels > 2 || bytes < 1 || bytes > 2 || rate == 0) return -1;
    size_t count = data_length / (bytes * channels) * channels;
    if (!data || count == 0) return -1;
    if (bytes == 1)
        take_u8(data, count, out.samples);
    else
        take_s16(data, count, out.samples);
    out.channels = static_cast<int32_t>(channels);
    out.rate = rate;
    return 0;
}

sound_stream *make_wav_stream(wav_sound &&sound, uint32_t rate) {
    auto *w = new wav_stream;
    w->ops = &wav_ops;
    w->channel_count = sound.channels;
    w->apply_volume = 1;
    w->decode = decode_wav;
    w->frame_count = sound.samples.size() / sound.channels;
    w->sound = std::move(sound);
    wav_set_rate(w, rate);
    return w;
}

} // namespace vtl
