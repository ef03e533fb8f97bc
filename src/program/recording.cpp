// Recording play: one recorder for the run, started and stopped by the
// record key or the script, fed a frame after every game cycle of play and
// finished whenever play ends or the program quits.
#include "program/recording.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "display/gif_recorder.h"
#include "engine/player.h"
#include "input/input_state.h"
#include "input/keycodes.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/user_files.h"
#include "program/title_screen.h"
#include "world/world.h"

namespace vtl {

namespace {

gif_recorder recorder;
std::string shown_name; // the file's name as the message line gives it
bool quit_hook_set = false;

constexpr int largest_record_number = 99998;
constexpr int unpaced_cycle_ms = 16;

void tell(world *w, const std::string &text) {
    if (w && w->active_board) set_bottom_message(*w->active_board, text.c_str());
}

void set_mark(bool on) { graphics_state.recording_mark = on; }

// The cycle length the game runs at; an unpaced game (speed 1) is timed as
// the fastest paced one.
int cycle_ms(const world &w) { return w.speed <= 1 ? unpaced_cycle_ms : (w.speed - 1) * 16; }

std::string base_name(const char *path) {
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// The program can end from inside any loop; what was recorded is kept.
void finish_at_quit() {
    if (recorder.on) record_end(recorder);
    set_mark(false);
}

// The next free "record%d.gif" where the world's screenshots go.
bool next_free_name(char *path, size_t size, std::string &name) {
    for (int n = 0;; n++) {
        name = "record" + std::to_string(n) + ".gif";
        if (!user_file_name(name.c_str(), path, size)) return false;
        if (n >= largest_record_number || !path_exists(path)) return true;
    }
}

int record_key_code(const world &w) {
    int n = w.config.automation.record_key;
    return n >= 1 && n <= 12 ? key_f1 + n - 1 : 0;
}

} // namespace

void reserve_record_key(const world &w) { reserve_key(record_key_code(w), reserved_record); }

void take_record_key(world &w) {
    if (!take_reserved_key(reserved_record)) return;
    if (!recording_built()) {
        tell(&w, "Recording is not available in this build");
        return;
    }
    if (recorder.on)
        stop_recording(&w);
    else
        start_recording(&w, nullptr);
}

bool start_recording(world *w, const char *path) {
    if (recorder.on) return true;
    char chosen[max_path];
    if (!path) {
        if (!next_free_name(chosen, sizeof chosen, shown_name)) {
            tell(w, "Recording failed: no name for the file");
            return false;
        }
        path = chosen;
    } else {
        shown_name = base_name(path);
    }
    int64_t limit = int64_t{w ? w->config.automation.record_limit : 64} << 20;
    if (record_begin(recorder, path, limit) != 0) {
        tell(w, recording_built() ? "Recording failed: " + std::string(std::strerror(errno))
                                  : std::string("Recording is not available in this build"));
        return false;
    }
    if (!quit_hook_set) {
        platform_on_quit(finish_at_quit);
        quit_hook_set = true;
    }
    set_mark(true);
    return true;
}

void stop_recording(world *w) {
    if (!recorder.on) return;
    set_mark(false);
    int result = record_end(recorder);
    if (result == 0)
        tell(w, "Recording saved: " + shown_name);
    else if (result == 1)
        tell(w, "Nothing was recorded");
    else
        tell(w, "Recording failed: " + std::string(std::strerror(recorder.saved_errno)));
}

bool recording_now() { return recorder.on; }

void record_cycle(world &w) {
    if (!recorder.on) return;
    int result = record_screen(recorder, cycle_ms(w));
    if (result == record_going) return;
    set_mark(false);
    if (result == record_full)
        tell(&w, "Recording stopped at its size limit: " + shown_name);
    else
        tell(&w, "Recording failed: " + std::string(std::strerror(recorder.saved_errno)));
}

} // namespace vtl
