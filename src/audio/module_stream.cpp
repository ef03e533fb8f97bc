// The module stream: the file lives in memory, libmikmod reads it through a
// reader of ours and renders it with VC_WriteBytes into the resampler.
#include "audio/module_stream.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <mikmod.h>

#include "audio/resampler.h"

namespace vtl {

namespace {

bool player_ready = false;
bool loaders_registered = false;
int32_t player_rate = 0; // what libmikmod renders at
sound_stream *live_module = nullptr;

// libmikmod keeps its rate in 16 bits: above that it renders at an even
// fraction of the output and the resampler makes up the rest, so a module
// keeps its pitch and tempo at 88.2 or 96 kHz.
int32_t rendering_rate(int32_t output_rate) {
    while (output_rate > 65535) output_rate /= 2;
    return output_rate;
}

// libmikmod's reader must come first: it hands back the MREADER pointer.
struct memory_reader {
    MREADER core;
    const uint8_t *data;
    long length;
    long position;
};
static_assert(offsetof(memory_reader, core) == 0);

memory_reader *as_reader(MREADER *r) { return reinterpret_cast<memory_reader *>(r); }

int reader_seek(MREADER *r, long offset, int whence) {
    memory_reader *m = as_reader(r);
    long target;
    if (whence == SEEK_SET)
        target = offset + r->iobase;
    else if (whence == SEEK_CUR)
        target = m->position + offset;
    else
        target = m->length + offset;
    if (target < 0) return -1;
    m->position = target;
    return 0;
}

long reader_tell(MREADER *r) { return as_reader(r)->position - r->iobase; }

BOOL reader_read(MREADER *r, void *out, size_t size) {
    memory_reader *m = as_reader(r);
    long left = m->position < m->length ? m->length - m->position : 0;
    size_t take = size < static_cast<size_t>(left) ? size : static_cast<size_t>(left);
    if (take) std::memcpy(out, m->data + m->position, take);
    if (take < size) std::memset(static_cast<uint8_t *>(out) + take, 0, size - take);
    m->position += static_cast<long>(take);
    return take == size;
}

int reader_get(MREADER *r) {
    memory_reader *m = as_reader(r);
    if (m->position < 0 || m->position >= m->length) return EOF;
    return m->data[m->position++];
}

BOOL reader_eof(MREADER *r) {
    memory_reader *m = as_reader(r);
    return m->position >= m->length;
}

struct module_stream : resampled_stream {
    MODULE *module = nullptr;
    uint32_t frequency = 44100; // what current_rate reports; 44100 is normal speed
};

module_stream *as_module(sound_stream *s) { return static_cast<module_stream *>(s); }

int decode_module(resampled_stream *s, int16_t *out, int frames) {
    (void)s;
    if (frames > 0) VC_WriteBytes(reinterpret_cast<SBYTE *>(out), static_cast<ULONG>(frames) * 4);
    return frames;
}

int module_mix(sound_stream *s, int32_t *mix, int frames) {
    resample_into(as_module(s), mix, frames);
    return 0; // a module plays on (silently once a song without wrap ends)
}

void module_volume(sound_stream *, int volume) { Player_SetVolume(static_cast<SWORD>(volume / 2)); }
void module_looping(sound_stream *s, int loop) { as_module(s)->module->wrap = loop != 0; }
void module_jump(sound_stream *, int order) { Player_SetPosition(static_cast<UWORD>(order)); }
int module_order(sound_stream *s) { return as_module(s)->module->sngpos; }

void module_free(sound_stream *s) {
    module_stream *m = as_module(s);
    Player_Stop();
    Player_Free(m->module);
    if (live_module == s) live_module = nullptr;
    delete m;
}

void module_set_rate(sound_stream *s, uint32_t frequency) {
    module_stream *m = as_module(s);
    if (frequency == 0) frequency = 44100;
    m->frequency = frequency;
    uint64_t rate = static_cast<uint64_t>(player_rate) * frequency / 44100;
    resampler_set_rate(m, static_cast<uint32_t>(std::min<uint64_t>(rate, UINT32_MAX)));
}

uint32_t module_rate(sound_stream *s) { return as_module(s)->frequency; }

constexpr stream_ops module_ops = {module_mix,  module_volume, module_looping,
                                   module_jump, module_jump,   module_order,
                                   module_order, module_free,  module_set_rate,
                                   module_rate};

} // namespace

bool start_module_player(int32_t output_rate) {
    int32_t rate = rendering_rate(output_rate);
    if (loaders_registered) {
        if (player_ready && rate != player_rate) {
            md_mixfreq = static_cast<UWORD>(rate);
            player_ready = MikMod_Reset("") == 0;
            player_rate = rate;
        }
        return player_ready;
    }
    md_mixfreq = static_cast<UWORD>(rate);
    md_mode = DMODE_16BITS | DMODE_STEREO | DMODE_SOFT_MUSIC | DMODE_SURROUND;
    md_volume = 128;
    md_musicvolume = 128;
    md_sndfxvolume = 96;
    md_pansep = 128;
    md_reverb = 0;
    md_device = 0;
    MikMod_RegisterDriver(&drv_nos);
    // Every module kind the player names by extension but MTM; a second
    // registration would hang the next load, hence the flag. The library's
    // MTM loader leaves a damaged file's module in a state its mixer reads
    // out of bounds with; after two mends a third such crash was found, so
    // MTM files are not played at all (they play silently).
    for (MLOADER *loader : {&load_gdm, &load_s3m, &load_mod, &load_med, &load_stm, &load_it,
                            &load_669, &load_ult, &load_dsm, &load_far, &load_okt, &load_xm,
                            &load_amf})
        MikMod_RegisterLoader(loader);
    loaders_registered = true;
    player_rate = rate;
    if (MikMod_Init("") != 0) {
        std::fprintf(stderr, "MikMod Init failed: %s\n", MikMod_strerror(MikMod_errno));
        player_ready = false;
        return false;
    }
    player_ready = true;
    return true;
}

sound_stream *open_module_stream(std::vector<uint8_t> &&data) {
    if (!player_ready || live_module || data.empty()) return nullptr;
    memory_reader reader{};
    reader.core.Seek = reader_seek;
    reader.core.Tell = reader_tell;
    reader.core.Read = reader_read;
    reader.core.Get = reader_get;
    reader.core.Eof = reader_eof;
    reader.data = data.data();
    reader.length = static_cast<long>(data.size());
    MODULE *module = Player_LoadGeneric(&reader.core, 64, 0);
    if (!module) return nullptr;
    auto *m = new module_stream;
    m->ops = &module_ops;
    m->module = module;
    m->channel_count = 2;
    m->apply_volume = 0;
    m->decode = decode_module;
    module_set_rate(m, 0);
    Player_Start(module);
    live_module = m;
    return m;
}

sound_stream *playing_module_stream() { return live_module; }

} // namespace vtl
