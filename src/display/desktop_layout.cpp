// Desktop frame placement, pointer conversions and scaling.
#include "display/desktop_layout.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "display/graphics_state.h"

namespace vtl {

namespace {

// Works out where the 640 x 350 frame sits on a device, converts points both ways and copies
// pixels there. layout_for comes first, since the other functions rely on its rectangle and
// factor. A factor of 1 or more repeats pixels in whole blocks, while 0 means a shrunk frame,
// which desktop_scale_frame samples itself.
int floor_div(long a, long b) { return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b)); }

} // namespace

desktop_layout layout_for(int w, int h) {
    desktop_layout l{};
    // At least 1, so that an empty window still gives a usable layout.
    l.device_width = std::max(w, 1);
    l.device_height = std::max(h, 1);
    // 1920 x 1080 gives min(3, 3) = 3: a frame of 1920 x 1050 with y 15.
    l.factor = std::min(l.device_width / frame_width, l.device_height / frame_height);
    if (l.factor >= 1) {
        l.width = frame_width * l.factor;
        l.height = frame_height * l.factor;
    } else if (static_cast<long>(l.device_width) * frame_height <=
               static_cast<long>(l.device_height) * frame_width) {
        l.width = l.device_width;
        // A 320 x 300 device gives 320 x 175. The minimum of 1 matters because the conversions
        // divide by this height.
        l.height = std::max(1, l.device_width * frame_height / frame_width);
    } else {
        l.height = l.device_height;
        l.width = std::max(1, l.device_height * frame_width / frame_height);
    }
    l.x = (l.device_width - l.width) / 2;
    l.y = (l.device_height - l.height) / 2;
    return l;
}

void desktop_pixel_to_frame(const desktop_layout &l, int dx, int dy, int &fx, int &fy, int &min_x,
                            int &min_y, int &max_x, int &max_y) {
    // Rounds down, not towards zero: at factor 2, the pixel just left of the frame gives -640 /
    // 1280, which must be -1, as 0 would count it as inside.
    fx = floor_div(static_cast<long>(dx - l.x) * frame_width, l.width);
    fy = floor_div(static_cast<long>(dy - l.y) * frame_height, l.height);
    min_x = l.x;
    min_y = l.y;
    max_x = l.x + l.width - 1;
    max_y = l.y + l.height - 1;
}

void desktop_frame_to_pixel(const desktop_layout &l, int fx, int fy, int &dx, int &dy) {
    dx = l.x + static_cast<int>(static_cast<long>(fx) * l.width / frame_width);
    dy = l.y + static_cast<int>(static_cast<long>(fy) * l.height / frame_height);
}

void desktop_scale_area(const desktop_layout &l, const uint32_t *frame, uint8_t *device, long pitch, int x,
                        int y, int width, int height) {
    const int f = l.factor;
    if (f < 1) return;
    uint8_t *origin = device + l.y * pitch + l.x * 4L;
    for (int line = y; line < y + height; line++) {
        // The rectangle is not clipped, so callers must keep it within the frame.
        const uint32_t *src = frame + line * frame_width + x;
        uint8_t *first = origin + static_cast<long>(line) * f * pitch + x * f * 4L;
        if (f == 1) {
            std::memcpy(first, src, width * 4L);
            continue;
        }
        auto *out = reinterpret_cast<uint32_t *>(first);
        for (int i = 0; i < width; i++) std::fill(out + i * f, out + (i + 1) * f, src[i]);
        // Only the first device line of each frame line is widened; the f - 1 lines below are
        // copies of it.
        for (int k = 1; k < f; k++) std::memcpy(first + k * pitch, first, width * f * 4L);
    }
}

void desktop_scale_frame(const desktop_layout &l, const uint32_t *frame, uint8_t *device,
                         long pitch) {
    if (l.factor >= 1) {
        desktop_scale_area(l, frame, device, pitch, 0, 0, frame_width, frame_height);
        return;
    }
    uint8_t *origin = device + l.y * pitch + l.x * 4L;
    std::vector<int> columns(static_cast<size_t>(l.width));
    // The source column for each device column is worked out once for all lines. At width 320
    // these are 0, 2, 4 and so on: pixels are skipped, not blended.
    for (int x = 0; x < l.width; x++) columns[x] = x * frame_width / l.width;
    for (int y = 0; y < l.height; y++) {
        auto *line = reinterpret_cast<uint32_t *>(origin + y * pitch);
        const uint32_t *src = frame + (y * frame_height / l.height) * frame_width;
        for (int x = 0; x < l.width; x++) line[x] = src[columns[x]];
    }
}

} // namespace vtl
