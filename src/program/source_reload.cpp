// Playing a world straight from its text source: the check at start-up, the
// watch for changes to the source, and the reload from play.
#include "program/source_reload.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "audio/audio.h"
#include "counters/counters.h"
#include "engine/movement.h"
#include "engine/world_game.h"
#include "input/input_state.h"
#include "input/keycodes.h"
#include "robots/messages.h"
#include "world/world.h"
#include "world/world_text.h"

namespace vtl {

namespace {

// What tells an edited file from the one loaded. An editor that saves by
// renaming a new file into place changes the inode even when the size and
// the second stay the same.
struct file_signature {
    bool present = false;
    long long modified_ns = 0;
    long long size = 0;
    unsigned long long inode = 0;
    bool operator==(const file_signature &) const = default;
};

file_signature signature_of(const std::string &file) {
    file_signature s;
    struct stat st;
    if (file.empty() || ::stat(file.c_str(), &st) != 0) return s;
    s.present = true;
    s.modified_ns = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    s.size = st.st_size;
    s.inode = st.st_ino;
    return s;
}

file_signature loaded_source;

} // namespace

bool check_startup_source(const char *path) {
    if (world_source_file(path).empty()) return true;
    std::vector<uint8_t> bytes;
    std::string message;
    if (world_build_source(path, bytes, message) == 0) return true;
    std::fprintf(stderr, "vantorel: %s\n", message.c_str());
    return false;
}

void note_source_loaded(const char *path) { loaded_source = signature_of(world_source_file(path)); }

bool source_changed(const world &w, const char *path) {
    if (!w.config.automation.reload_on_change) return false;
    std::string file = world_source_file(path);
    // A source half way through being saved may be missing for a moment:
    // that is no change to act on yet.
    if (file.empty()) return false;
    return signature_of(file) != loaded_source;
}

void reserve_reload_key(const world &w, const char *path) {
    bool on = w.config.automation.reload_on_change && !world_source_file(path).empty();
    reserve_key(on ? key_f1 + w.config.automation.reload_key - 1 : 0);
}

void reload_in_play(world &w, const char *path) {
    int board = w.active_board_id;
    note_source_loaded(path); // a source that fails is not retried until it changes again
    // A source that does not build leaves the game as it was.
    if (world_start_game(w, path, nullptr) != 0 || !w.active_board) return;
    if (board >= 0 && board < w.board_count && board < static_cast<int>(w.boards.size()) && w.boards[board]) {
        w.active_board_id = board;
        w.active_board = w.boards[board];
    }
    raise_builtin(w, 0, msg_justentered);
    raise_builtin(w, 0, msg_justloaded);
    start_module(w.active_board->mod_name);
    copy_field(w.playing_mod, sizeof w.playing_mod, w.active_board->mod_name);
    counter_set(w, "TIME", w.active_board->board_time_limit, 0);
    locate_player(w);
    w.restart_x = w.player_x;
    w.restart_y = w.player_y;
}

} // namespace vtl
