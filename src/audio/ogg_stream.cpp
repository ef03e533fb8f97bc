// The Ogg stream: an open decoder read block by block, rewound at the end
// when it loops.
#include "audio/ogg_stream.h"

#include <tremor/ivorbisfile.h>

#include "audio/resampler.h"

namespace vtl {

namespace {

// Plays an Ogg file as a mixer stream by decoding it on demand into the resampler. open_ogg_stream
// opens the decoder, checks the format and fills in the operations and the decode callback. On
// each mix, ogg_mix runs the resampler, which draws blocks through decode_ogg; that rewinds a
// looping file or sets ran_out at the end. Once ran_out is set and the resampler is drained,
// ogg_mix returns 1 and the mixer frees the stream, decoder included.
struct ogg_stream : resampled_stream {
    OggVorbis_File file{};
    uint32_t natural_rate = 0;
    bool ran_out = false;
};

ogg_stream *as_ogg(sound_stream *s) { return static_cast<ogg_stream *>(s); }

int decode_ogg(resampled_stream *s, int16_t *out, int frames) {
    ogg_stream *o = static_cast<ogg_stream *>(s);
    const int frame_bytes = 2 * o->channel_count;
    char *bytes = reinterpret_cast<char *>(out);
    // Counted in bytes of 16-bit samples: 128 stereo frames are 512 bytes. ov_read may return less
    // than asked, hence the loop.
    int want = frames * frame_bytes, have = 0;
    bool rewound_empty = false; // a rewind that gave nothing: the file has no sound
    while (have < want) {
        int bitstream = 0;
        long got = ov_read(&o->file, bytes + have, want - have, &bitstream);
        // A gap in the data is not the end; the next read carries on after it.
        if (got == OV_HOLE) continue;
        if (got > 0) {
            have += static_cast<int>(got);
            rewound_empty = false;
            continue;
        }
        // End of file and decoding errors both arrive here. A second rewind with no sound between
        // ends the stream, which would otherwise loop forever.
        if (!o->loop_flag || rewound_empty || ov_raw_seek(&o->file, 0) != 0) {
            o->ran_out = true;
            break;
        }
        rewound_empty = true;
    }
    return have / frame_bytes;
}

int ogg_mix(sound_stream *s, int32_t *mix, int frames) {
    ogg_stream *o = as_ogg(s);
    resample_into(o, mix, frames);
    // Waits for the resampler to empty, so the last decoded frames are still heard.
    return o->ran_out && resampler_drained(o) ? 1 : 0;
}

// Maps 0..255 to a gain where 256 is full volume.
void ogg_volume(sound_stream *s, int volume) { s->gain = volume * 256 / 255; }
void ogg_looping(sound_stream *s, int loop) { s->loop_flag = loop; }
void ogg_seek(sound_stream *s, int position) { ov_pcm_seek(&as_ogg(s)->file, position); }
int ogg_position(sound_stream *s) { return static_cast<int>(ov_pcm_tell(&as_ogg(s)->file)); }
void ogg_free(sound_stream *s) {
    ov_clear(&as_ogg(s)->file);
    delete as_ogg(s);
}
void ogg_set_rate(sound_stream *s, uint32_t rate) {
    ogg_stream *o = as_ogg(s);
    resampler_set_rate(o, rate ? rate : o->natural_rate);
}
uint32_t ogg_rate(sound_stream *s) { return as_ogg(s)->rate; }

constexpr stream_ops ogg_ops = {ogg_mix,  ogg_volume,   ogg_looping, nullptr,      ogg_seek,
                                nullptr,  ogg_position, ogg_free,    ogg_set_rate, ogg_rate};

} // namespace

sound_stream *open_ogg_stream(FILE *file, unsigned rate) {
    auto *o = new ogg_stream;
    if (ov_open(file, &o->file, nullptr, 0) != 0) {
        std::fclose(file); // the decoder leaves the file to us when it fails
        delete o;
        return nullptr;
    }
    vorbis_info *info = ov_info(&o->file, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0) {
        // After a successful open the decoder owns the file, so ov_clear closes it too.
        ov_clear(&o->file);
        delete o;
        return nullptr;
    }
    o->ops = &ogg_ops;
    o->channel_count = info->channels;
    // Must be set before ogg_set_rate below, which falls back on it when rate is 0.
    o->natural_rate = static_cast<uint32_t>(info->rate);
    o->apply_volume = 1;
    o->decode = decode_ogg;
    ogg_set_rate(o, rate);
    return o;
}

} // namespace vtl
