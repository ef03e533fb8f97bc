// Presents a number of frames of the busy screen, for counting instructions
// under the emulator where the benchmark library is missing: the cost of a
// frame is the difference between two runs of different lengths, so that
// start-up cancels out.
//
//   present_frames OUTPUT FRAMES ONE_IN    (ONE_IN: 1 every cell changes,
//                                           7 a seventh, 0 none)
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "present_screens.h"
#include "display/palette.h"
#include "display/text_screen.h"
#include "display/video.h"
#include "platform/config.h"
#include "platform/platform.h"

int main(int argc, char **argv) {
    using namespace vtl;
    if (argc != 4) {
        std::fputs("usage: present_frames gp2x|desktop FRAMES ONE_IN\n", stderr);
        return 2;
    }
    static config_record config;
    config_defaults(config);
    config.automation.headless = 1;
    std::snprintf(config.video_output, sizeof config.video_output, "%s", argv[1]);
    if (!platform_init(config) || !start_video(config)) {
        std::fputs("present_frames: no video\n", stderr);
        return 1;
    }
    fade_in_instant();
    set_cursor_shape(cursor_hidden);
    vtl_bench::fill_busy_screen(graphics_state);
    present_screen();
    int frames = std::atoi(argv[2]), one_in = std::atoi(argv[3]);
    uint32_t seed = 4242;
    for (int f = 0; f < frames; f++) {
        if (one_in > 0) vtl_bench::change_cells(graphics_state, one_in, seed);
        present_screen();
    }
    stop_video();
    return 0;
}
