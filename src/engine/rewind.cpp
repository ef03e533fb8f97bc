// Rewind's snapshots: the save's bytes of the game as it stands (written
// without tidying the boards, so that taking one changes nothing), deflated,
// with the run-time state a save leaves out; and putting one back.
#include "engine/rewind.h"

#include <algorithm>
#include <zlib.h>

#include "audio/audio.h"
#include "display/palette.h"
#include "engine/player.h"
#include "engine/world_effects.h"
#include "platform/random.h"
#include "world/world_file.h"

namespace vtl {

namespace {

// Keeps a queue of compressed game states, oldest at the front, and restores the newest on
// request. rewind_before_cycle decides when one is due; rewind_take saves the world to memory,
// packs it, adds the run-time state and makes room in the queue. rewind_step_back does the
// reverse, loading the world first and then laying numbering, run state, music and fade over it.
// Throughout, s.used must equal the summed cost() of the queued snapshots.
void drop_oldest(rewind_store &s) {
    s.used -= s.snapshots.front().cost();
    s.snapshots.pop_front();
}

bool pack(const std::vector<uint8_t> &bytes, rewind_snapshot &snap) {
    // compressBound gives the worst-case size, so the buffer is large enough even for bytes that
    // do not compress. compress2 then sets size to what was really written.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    snap.packed.resize(size);
    if (compress2(snap.packed.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), Z_BEST_SPEED) != Z_OK)
        return false;
    snap.packed.resize(size);
    // cost() counts capacity, so leftover slack would be charged against the budget.
    snap.packed.shrink_to_fit();
    snap.unpacked_size = static_cast<uint32_t>(bytes.size());
    return true;
}

bool unpack(const rewind_snapshot &snap, std::vector<uint8_t> &bytes) {
    bytes.resize(snap.unpacked_size);
    uLongf size = snap.unpacked_size;
    // Unpacking to fewer bytes than recorded counts as failure too, so a partial game is not
    // passed to the loader.
    return uncompress(bytes.data(), &size, snap.packed.data(), static_cast<uLong>(snap.packed.size())) == Z_OK &&
           size == snap.unpacked_size;
}

// Each field kept here needs its counterpart in put_back_run_state, put_back_music, put_back_fade
// or rewind_step_back, or it will not return on a rewind.
void keep_run_state(const world &w, int fade_in, rewind_snapshot &snap) {
    snap.random = random_state();
    snap.slow_tick = w.slow_tick;
    snap.clock_tick = clock_tick;
    snap.time_stopped = time_stopped;
    snap.shot_cooldown = shot_cooldown;
    snap.mod_change_pending = mod_change_pending;
    snap.game_over = w.game_over;
    snap.player_restarted = w.player_restarted;
    snap.bomb_strength = w.bomb_strength;
    snap.pending_action = w.pending_action;
    snap.speed = w.speed;
    snap.speed_locked = w.speed_locked;
    snap.active_sprite = w.active_sprite;
    snap.expression_last = w.expression_last;
    snap.memory_error_reported = w.memory_error_reported;
    std::copy(std::begin(w.move_repeat), std::end(w.move_repeat), snap.move_repeat);
    snap.scroll_flash_color = w.scroll_flash_color;
    snap.faded = is_faded() ? 1 : 0;
    snap.fade_in = fade_in;
    snap.music_playing = module_is_playing();
    snap.music = w.playing_mod;
    snap.music_position = get_module_position();
    snap.music_frequency = get_module_frequency();
}

// Must run after the world has been loaded, since it overwrites what the load left in these
// fields.
void put_back_run_state(world &w, const rewind_snapshot &snap) {
    random_set_seed(snap.random);
    w.slow_tick = snap.slow_tick;
    clock_tick = snap.clock_tick;
    time_stopped = snap.time_stopped;
    shot_cooldown = snap.shot_cooldown;
    mod_change_pending = snap.mod_change_pending;
    w.game_over = snap.game_over;
    w.player_restarted = snap.player_restarted;
    w.bomb_strength = snap.bomb_strength;
    w.pending_action = snap.pending_action;
    w.speed = snap.speed;
    w.speed_locked = snap.speed_locked;
    w.active_sprite = snap.active_sprite;
    w.expression_last = snap.expression_last;
    w.memory_error_reported = snap.memory_error_reported;
    std::copy(std::begin(snap.move_repeat), std::end(snap.move_repeat), w.move_repeat);
    w.scroll_flash_color = snap.scroll_flash_color;
    copy_field(w.playing_mod, sizeof w.playing_mod, snap.music.c_str());
}

// The music goes on from where it stood; the same piece is not started
// again, only moved.
void put_back_music(const world &w, const rewind_snapshot &snap, const std::string &playing_before) {
    if (!snap.music_playing) {
        stop_module();
        return;
    }
    // playing_before is the name from before the load; w.playing_mod already holds the snapshot's
    // name by now and would always seem to match.
    if (!module_is_playing() || playing_before != snap.music) {
        start_module(snap.music.c_str());
        if (w.active_board) set_module_volume(w.active_board->mod_volume);
    }
    set_module_position(snap.music_position);
    if (snap.music_frequency > 0 && snap.music_frequency != get_module_frequency())
        set_module_frequency(snap.music_frequency);
}

void put_back_fade(const rewind_snapshot &snap) {
    if (snap.faded == (is_faded() ? 1 : 0)) return;
    if (snap.faded)
        fade_out_instant();
    else
        fade_in_instant();
}

} // namespace

// Worked out again when a snapshot leaves the queue, so a stored one must not be changed, or
// s.used would drift.
size_t rewind_snapshot::cost() const {
    size_t n = sizeof *this + packed.capacity() + music.capacity();
    for (const board_numbering &b : numbering)
        n += sizeof b + b.robots.capacity() + b.scrolls.capacity() + b.sensors.capacity();
    return n;
}

void rewind_reset(rewind_store &s, size_t budget) {
    s.snapshots.clear();
    s.budget = budget;
    s.used = 0;
    s.cycles_since = 0;
    // Makes the first allowed cycle take a snapshot at once, whatever the count.
    s.started = false;
}

int rewind_cycles_apart(int speed) {
    int cycle_ms = std::max(1, speed - 1) * 16;
    // Rounds up, so snapshots are never less than the interval apart. Speed 4 gives 48 ms cycles
    // and (1000 + 47) / 48 = 21; speed 1 gives 16 ms and 63.
    return (rewind_interval_ms + cycle_ms - 1) / cycle_ms;
}

void rewind_before_cycle(rewind_store &s, world &w, int fade_in, bool allowed) {
    // While not allowed the count keeps growing, so an overdue snapshot is taken on the first
    // allowed cycle. The result of rewind_take is ignored: after a failure the next try waits a
    // full interval.
    if (allowed && (!s.started || s.cycles_since >= rewind_cycles_apart(w.speed))) {
        rewind_take(s, w, fade_in);
        s.started = true;
        s.cycles_since = 0;
    }
    s.cycles_since++;
}

bool rewind_take(rewind_store &s, world &w, int fade_in) {
    rewind_snapshot snap;
    // The display's tables go into the save through w.graphics, which
    // nothing else reads in play; it is left as it was all the same.
    world_graphics graphics = w.graphics;
    world_capture_graphics(w);
    std::vector<uint8_t> bytes;
    std::string why;
    bool stored = world_save_memory_as_is(w, is_faded() ? 1 : 0, bytes, why);
    // Put back before the failure check, so that a failed save leaves the world's graphics
    // unchanged as well.
    w.graphics = graphics;
    if (!stored || !pack(bytes, snap)) return false;
    // Stored in board order; rewind_step_back matches the entries to the loaded boards by index.
    for (int i = 0; i < w.board_count; i++) snap.numbering.push_back(board_numbering_of(*w.boards[i]));
    keep_run_state(w, fade_in, snap);

    size_t cost = snap.cost();
    if (cost > s.budget) {
        // Older snapshots would rewind past this moment's gap.
        while (!s.snapshots.empty()) drop_oldest(s);
        return false;
    }
    // One snapshot fits the budget by now, so this ends at the latest with an empty queue.
    // Stopping below the total leaves room for the one pushed next.
    while (!s.snapshots.empty() &&
           (s.used + cost > s.budget || s.snapshots.size() >= static_cast<size_t>(rewind_snapshot_total)))
        drop_oldest(s);
    s.used += cost;
    s.snapshots.push_back(std::move(snap));
    return true;
}

int rewind_step_back(rewind_store &s, world &w, int &fade_in) {
    if (s.snapshots.empty()) return 1;
    // Taken off the queue before anything can fail, so a snapshot that will not load is not met
    // again on the next step back.
    rewind_snapshot snap = std::move(s.snapshots.back());
    s.used -= snap.cost();
    s.snapshots.pop_back();

    std::vector<uint8_t> bytes;
    if (!unpack(snap, bytes)) return -1;
    load_options options;
    options.change_directory = false;
    options.read_settings = false;
    options.place_player = false;
    options.report = false;
    // A copy, because the load and put_back_run_state both come before put_back_music needs the
    // old name.
    const std::string playing_before = w.playing_mod;
    if (world_load_memory(&w, bytes.data(), bytes.size(), "", 1, nullptr, options) != 0) return -1;
    world_take_effect(w, nullptr, 1, options);
    for (int i = 0; i < w.board_count && i < static_cast<int>(snap.numbering.size()); i++)
        board_renumber(*w.boards[i], snap.numbering[i]);
    put_back_run_state(w, snap);
    put_back_music(w, snap, playing_before);
    put_back_fade(snap);
    fade_in = snap.fade_in;
    // The next snapshot comes a full interval after the restored moment, so stepping back again
    // before then reaches an older one.
    s.cycles_since = 0;
    return 0;
}

} // namespace vtl
