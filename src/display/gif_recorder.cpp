// The GIF recorder: frame timing (centiseconds with the rounding carried, so
// a long recording keeps time), frame differences and the size limit here;
// the encoding itself is giflib's.
#include "display/gif_recorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "display/dumps.h"
#include "display/palette.h"

#if VTL_RECORD
#include <gif_lib.h>
#endif

namespace vtl {

namespace {

constexpr size_t frame_bytes = size_t(frame_width) * frame_height;

#if VTL_RECORD

// Viewers show a frame given less than 2 centiseconds for far longer, so
// such a frame gives its time to the next one instead.
constexpr int shortest_delay_cs = 2;

int64_t centiseconds(int64_t ms) { return (ms + 5) / 10; }

bool same_palette(const gif_picture &a, const gif_picture &b) {
    if (a.palette_count != b.palette_count) return false;
    for (int i = 0; i < a.palette_count; i++)
        if (a.palette[i].r != b.palette[i].r || a.palette[i].g != b.palette[i].g ||
            a.palette[i].b != b.palette[i].b)
            return false;
    return true;
}

bool same_picture(const gif_picture &a, const gif_picture &b) {
    return same_palette(a, b) && a.pixels == b.pixels;
}

struct rectangle {
    int x = 0, y = 0, width = frame_width, height = frame_height;
};

// The smallest rectangle holding every pixel that differs; a single pixel
// when none does, since a frame must hold at least one.
rectangle changed_area(const gif_picture &now, const gif_picture &before) {
    int x0 = frame_width, y0 = frame_height, x1 = -1, y1 = -1;
    for (int y = 0; y < frame_height; y++) {
        const uint8_t *a = now.pixels.data() + y * frame_width;
        const uint8_t *b = before.pixels.data() + y * frame_width;
        if (std::memcmp(a, b, frame_width) == 0) continue;
        int first = 0, last = frame_width - 1;
        while (a[first] == b[first]) first++;
        while (a[last] == b[last]) last--;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        y0 = std::min(y0, y);
        y1 = y;
    }
    if (x1 < 0) return {0, 0, 1, 1};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

GifFileType *encoder_of(gif_recorder &r) { return static_cast<GifFileType *>(r.encoder); }

int collect(GifFileType *gif, const GifByteType *bytes, int count) {
    auto &r = *static_cast<gif_recorder *>(gif->UserData);
    r.encoded.insert(r.encoded.end(), bytes, bytes + count);
    return count;
}

// A colour table must hold a power of two entries; the rest stay black.
ColorMapObject *color_map(const gif_picture &p) {
    int size = 2;
    while (size < p.palette_count) size *= 2;
    GifColorType colors[palette_size] = {};
    for (int i = 0; i < p.palette_count; i++)
        colors[i] = {p.palette[i].r, p.palette[i].g, p.palette[i].b};
    return GifMakeMapObject(size, colors);
}

bool open_encoder(gif_recorder &r, const gif_picture &first) {
    int error = 0;
    GifFileType *gif = EGifOpen(&r, collect, &error);
    if (!gif) return false;
    r.encoder = gif;
    EGifSetGifVersion(gif, true);
    ColorMapObject *map = color_map(first);
    bool ok = map && EGifPutScreenDesc(gif, frame_width, frame_height, 8, 0, map) == GIF_OK;
    GifFreeMapObject(map);
    // The looping extension: viewers play the recording over and over.
    static const GifByteType loop_name[] = "NETSCAPE2.0";
    static const GifByteType loop_forever[] = {1, 0, 0};
    ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, loop_name) == GIF_OK &&
         EGifPutExtensionBlock(gif, 3, loop_forever) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
    r.first = first;
    return ok;
}

bool encode(gif_recorder &r, const gif_picture &p, int delay_cs) {
    if (!r.encoder && !open_encoder(r, p)) return false;
    GifFileType *gif = encoder_of(r);
    rectangle area;
    if (r.any_written && same_palette(p, r.shown)) area = changed_area(p, r.shown);
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = delay_cs;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_OK) return false;
    ColorMapObject *local = same_palette(p, r.first) ? nullptr : color_map(p);
    bool ok = EGifPutImageDesc(gif, area.x, area.y, area.width, area.height, false, local) == GIF_OK;
    GifFreeMapObject(local);
    for (int y = 0; ok && y < area.height; y++) {
        auto *row = const_cast<GifPixelType *>(p.pixels.data() + (area.y + y) * frame_width + area.x);
        ok = EGifPutLine(gif, row, area.width) == GIF_OK;
    }
    // The encoder keeps a copy of the local table, and drops it unfreed when
    // the next image has none: free it once the image is written.
    if (gif->Image.ColorMap) {
        GifFreeMapObject(gif->Image.ColorMap);
        gif->Image.ColorMap = nullptr;
    }
    return ok;
}

bool flush(gif_recorder &r) {
    size_t n = r.encoded.size();
    bool ok = n == 0 || std::fwrite(r.encoded.data(), 1, n, r.file.file) == n;
    if (!ok) r.saved_errno = errno ? errno : EIO;
    r.written += static_cast<int64_t>(n);
    r.encoded.clear();
    return ok;
}

// Ends the file with what was written so far: the encoder's trailer, then
// the atomic rename. 1 when no frame was written: nothing is kept then.
int close_file(gif_recorder &r) {
    if (!r.any_written) {
        record_abandon(r);
        return 1;
    }
    r.on = false;
    bool ok = true;
    if (r.encoder) {
        int error = 0;
        ok = EGifCloseFile(encoder_of(r), &error) == GIF_OK;
        r.encoder = nullptr;
    }
    ok = ok && flush(r);
    if (!ok) {
        if (!r.saved_errno) r.saved_errno = EIO;
        atomic_abandon(r.file);
        errno = r.saved_errno;
        return -1;
    }
    errno = 0;
    if (atomic_finish(r.file) != write_ok) {
        r.saved_errno = errno ? errno : EIO;
        return -1;
    }
    return 0;
}

// Writes the held frame; a frame whose bytes would take the file past its
// limit (with room left for the trailer) is not written, and the file ends.
int write_held(gif_recorder &r, int delay_cs) {
    if (!encode(r, r.held, delay_cs)) {
        r.saved_errno = EIO;
        record_abandon(r);
        return record_failed;
    }
    if (r.any_written && r.written + static_cast<int64_t>(r.encoded.size()) + 1 > r.limit) {
        r.encoded.clear();
        r.holding = false;
        return close_file(r) == 0 ? record_full : record_failed;
    }
    if (!flush(r)) {
        record_abandon(r);
        return record_failed;
    }
    r.any_written = true;
    r.frames++;
    std::swap(r.shown, r.held);
    return record_going;
}

#endif

} // namespace

#if VTL_RECORD

bool recording_built() { return true; }

int record_begin(gif_recorder &r, const char *path, int64_t limit_bytes) {
    record_abandon(r);
    r = gif_recorder{};
    errno = 0;
    int status = atomic_begin(r.file, path);
    if (status != write_ok) {
        if (status == write_not_regular) errno = EINVAL;
        return -1;
    }
    r.on = true;
    r.limit = limit_bytes;
    return 0;
}

int record_frame(gif_recorder &r, const uint8_t *pixels, const palette_entry *palette, int count,
                 int ms) {
    if (!r.on) return record_failed;
    gif_picture &in = r.incoming;
    if (pixels != in.pixels.data()) in.pixels.assign(pixels, pixels + frame_bytes);
    in.palette_count = std::clamp(count, 2, palette_size);
    std::copy(palette, palette + in.palette_count, in.palette);
    if (r.holding && same_picture(in, r.held)) {
        r.held_ms += ms;
        return record_going;
    }
    if (r.holding) {
        int64_t start = centiseconds(r.held_start_ms);
        int64_t delay = centiseconds(r.held_start_ms + r.held_ms) - start;
        if (delay >= shortest_delay_cs) {
            int result = write_held(r, static_cast<int>(delay));
            if (result != record_going) return result;
            r.held_start_ms += r.held_ms;
            r.held_ms = 0;
        }
        // Otherwise the held frame is dropped and the new one takes its time.
    }
    std::swap(r.held, r.incoming);
    r.holding = true;
    r.held_ms += ms;
    return record_going;
}

int record_end(gif_recorder &r) {
    if (!r.on) return -1;
    if (r.holding) {
        int64_t start = centiseconds(r.held_start_ms);
        int64_t delay = centiseconds(r.held_start_ms + r.held_ms) - start;
        int result = write_held(r, static_cast<int>(std::max<int64_t>(delay, shortest_delay_cs)));
        r.holding = false;
        if (result == record_full) return 0;
        if (result == record_failed) {
            errno = r.saved_errno;
            return -1;
        }
    }
    return close_file(r);
}

void record_abandon(gif_recorder &r) {
    if (r.encoder) {
        int error = 0;
        EGifCloseFile(encoder_of(r), &error);
        r.encoder = nullptr;
    }
    if (r.file.file) atomic_abandon(r.file);
    r.on = false;
    r.holding = false;
}

#else

bool recording_built() { return false; }

int record_begin(gif_recorder &, const char *, int64_t) {
    errno = ENOTSUP;
    return -1;
}
int record_frame(gif_recorder &, const uint8_t *, const palette_entry *, int, int) {
    return record_failed;
}
int record_end(gif_recorder &) { return -1; }
void record_abandon(gif_recorder &r) { r.on = false; }

#endif

int record_screen(gif_recorder &r, int ms) {
    if (!r.on) return record_failed;
    std::vector<uint8_t> &frame = r.incoming.pixels;
    frame.resize(frame_bytes);
    render_indexed_frame(graphics_state, frame.data());
    palette_entry palette[palette_size];
    int count = build_output_palette(palette);
    return record_frame(r, frame.data(), palette, count, ms);
}

} // namespace vtl
