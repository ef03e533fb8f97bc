// Recording the screen as an animated GIF: frames rendered from the cells as
// the screenshot renders them (no cursor, pointer or marks of the device),
// each written only where it differs from what a viewer already shows, with
// a colour table of its own when its palette is not the first frame's. The
// file is written through the atomic writer and never grows past its limit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/graphics_state.h"
#include "platform/atomic_write.h"

namespace vtl {

// False in a build made without giflib: nothing can be recorded there.
bool recording_built();

enum record_result {
    record_going = 0,
    record_full = 1,    // the next frame would pass the limit: stop and keep the file
    record_failed = -1, // writing failed (errno in `saved_errno`): nothing is kept
};

struct gif_picture {
    std::vector<uint8_t> pixels; // frame_width x frame_height palette indices
    palette_entry palette[palette_size];
    int palette_count = 0;
};

struct gif_recorder {
    bool on = false;
    atomic_file file;
    void *encoder = nullptr; // giflib's, made with the first frame written
    int64_t limit = 0;       // bytes the whole file may take
    int64_t written = 0;     // bytes already in the file
    std::vector<uint8_t> encoded; // what the encoder produced since the last frame went out
    gif_picture first;       // its palette is the global colour table
    gif_picture shown;       // what a viewer shows after the frames written
    bool any_written = false;
    // The newest frame is held until the next one shows how long it lasts;
    // an identical next frame only lengthens it.
    gif_picture held, incoming;
    bool holding = false;
    int64_t held_start_ms = 0, held_ms = 0; // from the start of the recording
    int frames = 0; // frames written to the file
    int saved_errno = 0;
};

// Opens the recording at path; 0, or -1 with errno set (ENOTSUP in a build
// without giflib).
int record_begin(gif_recorder &r, const char *path, int64_t limit_bytes);
// The current screen as the next frame, shown for ms milliseconds.
int record_screen(gif_recorder &r, int ms);
// A frame of palette indices with its palette (count 2..256), shown for ms.
int record_frame(gif_recorder &r, const uint8_t *pixels, const palette_entry *palette, int count,
                 int ms);
// Writes the held frame and finishes the file: 0; 1 when there was no frame
// to write; -1 (errno set) when it could not be written. Nothing is kept
// unless 0.
int record_end(gif_recorder &r);
// Drops the recording and its file.
void record_abandon(gif_recorder &r);

} // namespace vtl
