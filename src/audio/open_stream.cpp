// The opener: WAV and SAM, then Ogg, then the module loaders, each by the
// file's extension and found with the case-insensitive path search.
#include "audio/open_stream.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "audio/module_stream.h"
#include "audio/ogg_stream.h"
#include "audio/wav_stream.h"
#include "platform/bounded_read.h"
#include "platform/paths.h"

namespace vtl {

namespace {

// Turns a sound file's name into a stream on the mixer's list: the extension picks the decoder,
// locate finds the file, and add applies volume and repeat. Reading files, converting a SAM and
// parsing WAV or Ogg are done before audio_lock is taken; only the module loader runs under it.
// The table also holds .ogg and .wav, so a file its own decoder refuses is tried as a module,
// while a failed .sam ends there.
constexpr const char *module_extensions[] = {".xm",  ".s3m", ".mod", ".med", ".mtm", ".stm",
                                             ".it",  ".669", ".ult", ".wav", ".dsm", ".far",
                                             ".okt", ".amf", ".ogg", ".gdm"};
static_assert(sizeof module_extensions / sizeof module_extensions[0] == 16);

bool same_text(const char *a, const char *b) {
    for (; *a && *b; a++, b++)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    // Both texts must end together: ".xm" against ".xmz" leaves the loop with a NUL facing 'z' and
    // is unequal.
    return *a == *b;
}

bool read_path(const char *path, std::vector<uint8_t> &out) {
    return read_regular_file(path, max_sound_file_bytes, out) == file_ok;
}

// Where a name leads: a world's names only inside the working directory; an
// author's own path, when it is no such name, as it stands. Only regular
// files are opened either way.
int locate(const char *name, bool own_path, char *out) {
    int found = resolve_path(name, out);
    // A name of max_path characters or more would be cut by the copy below, and stat, which checks
    // the uncut name, would then vouch for a different path.
    if (found == 0 || !own_path || std::strlen(name) >= static_cast<size_t>(max_path)) return found;
    std::snprintf(out, max_path, "%s", name);
    struct stat st;
    return ::stat(name, &st) == 0 ? 0 : -1;
}

bool read_resolved(const char *name, bool own_path, std::vector<uint8_t> &out) {
    char path[max_path];
    return locate(name, own_path, path) == 0 && read_path(path, out);
}

long resolved_size(const char *path) {
    FILE *f = open_regular_file(path, "rb");
    if (!f) return -1;
    long length = file_length(f);
    std::fclose(f);
    return length;
}

// The WAV a name stands for: itself, or for a SAM the WAV beside it,
// written first when it is missing or empty.
bool wav_for(const char *name, bool is_sam, bool own_path, std::vector<uint8_t> &file) {
    if (!is_sam) return read_resolved(name, own_path, file);
    // The caller sets is_sam only when the name ends in a four-character extension, so the
    // subtraction cannot wrap.
    std::string base(name, std::strlen(name) - 4);
    std::string wav_name = base + ".wav";
    char wav_path[max_path];
    int found = locate(wav_name.c_str(), own_path, wav_path);
    // A WAV that already holds bytes is used without a look at the SAM. A size of -1, for a file
    // that will not open, counts as missing.
    if (found != 0 || resolved_size(wav_path) <= 0) {
        char sam_path[max_path];
        if (locate(name, own_path, sam_path) != 0) return false;
        // An empty WAV that was found keeps its located path and is written over; otherwise four
        // characters replace four, so the new path fits wherever sam_path did.
        if (found != 0) {
            // Beside the SAM file as found, with the SAM's own spelling.
            std::snprintf(wav_path, sizeof wav_path, "%.*s.wav",
                          static_cast<int>(std::strlen(sam_path) - 4), sam_path);
        }
        if (convert_sam(sam_path, wav_path) != 0) return false;
    }
    return read_path(wav_path, file);
}

bool music_allowed() {
    std::lock_guard<std::mutex> hold(audio_state.audio_lock);
    return audio_state.music_on != 0;
}

// Call with audio_lock held, so that no other holder of the lock sees the stream listed before
// keep_as points to it.
bool add(sound_stream *stream, int volume, int repeat, sound_stream **keep_as) {
    append_stream(stream, volume, repeat);
    if (keep_as) *keep_as = stream;
    return true;
}

} // namespace

// The result keeps its dot and its case: "tune.IT" gives ".IT", and "a.flac" gives "" because its
// dot is five characters from the end.
void sound_extension(const char *name, char (&out)[5]) {
    out[0] = 0;
    size_t n = std::strlen(name);
    if (n >= 4 && name[n - 4] == '.')
        std::snprintf(out, sizeof out, "%s", name + n - 4);
    else if (n >= 3 && name[n - 3] == '.')
        std::snprintf(out, sizeof out, "%s", name + n - 3);
}

bool open_stream(const char *name, uint32_t frequency, int volume, int repeat,
                 sound_stream **keep_as, bool as_music, bool own_path) {
    if (!music_allowed()) return false;
    char ext[5];
    sound_extension(name, ext);
    if (!ext[0]) return false;

    if (same_text(ext, ".ogg")) {
        char path[max_path];
        FILE *f = locate(name, own_path, path) == 0 ? open_regular_file(path, "rb") : nullptr;
        if (f) {
            // A refused file is already closed by open_ogg_stream, so the module path below reads
            // it afresh by name.
            if (sound_stream *s = open_ogg_stream(f, frequency)) {
                std::lock_guard<std::mutex> hold(audio_state.audio_lock);
                return add(s, volume, repeat, keep_as);
            }
        }
    } else if (same_text(ext, ".wav") || same_text(ext, ".sam")) {
        std::vector<uint8_t> file;
        wav_sound sound;
        if (wav_for(name, same_text(ext, ".sam"), own_path, file) && parse_wav(file, sound) == 0) {
            sound_stream *s = make_wav_stream(std::move(sound), frequency);
            std::lock_guard<std::mutex> hold(audio_state.audio_lock);
            return add(s, volume, repeat, keep_as);
        }
    }

    bool module_kind = false;
    for (const char *m : module_extensions) module_kind = module_kind || same_text(ext, m);
    if (!module_kind) return false;
    std::vector<uint8_t> data;
    if (!read_resolved(name, own_path, data)) return false;
    std::lock_guard<std::mutex> hold(audio_state.audio_lock);
    // This must come before open_module_stream, which gives null while another module plays. As
    // the file has been read by now, a missing one does not stop the module playing.
    if (as_music)
        if (sound_stream *other = playing_module_stream()) close_stream(other);
    sound_stream *s = open_module_stream(std::move(data));
    if (!s) return false;
    // A frequency of 0 leaves the rate the module stream was opened with.
    if (frequency) s->ops->set_rate(s, frequency);
    return add(s, volume, repeat, keep_as);
}

} // namespace vtl
