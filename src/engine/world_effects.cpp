// Putting a loaded world into effect and taking the display's tables back
// for a save.
#include "engine/world_effects.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "audio/sound_effects.h"
#include "counters/counters.h"
#include "display/palette.h"
#include "display/screen_mode.h"
#include "engine/world_graphics.h"
#include "platform/config.h"
#include "platform/confined_files.h"
#include "platform/paths.h"
#include "platform/user_files.h"
#include "world/world.h"
#include "world/world_file.h"

namespace vtl {

namespace {

// The world's settings file: the path as given with its last four
// characters replaced by ".cnf".
void read_world_settings(world &w, const char *path) {
    size_t n = std::strlen(path);
    if (n < 4 || n + 1 > static_cast<size_t>(max_path)) return;
    std::string name(path, n - 4);
    name += ".cnf";
    char found[max_path];
    if (name[0] != '/' && resolve_path(name.c_str(), found) == 0)
        config_read_file(w.config, found);
    else
        config_read_file(w.config, name.c_str());
}

void change_to_world_dir(const char *path) {
    char dir[max_path];
    dir_part(path, dir, sizeof dir);
    if (!dir[0]) return;
    char here[max_path];
    if (::getcwd(here, sizeof here) && std::strcmp(here, dir) == 0) return;
    if (::chdir(dir) == 0) return;
    // The file was found by a lookup that ignores letter case, so its
    // directory may be spelled otherwise on disk.
    char found[max_path];
    if (resolve_path(dir, found) == 0 && ::chdir(found) == 0) return;
    // A directory that vanished since the file was read leaves us where we
    // are; the world then finds its files relative to the old directory.
}

void install_save_display(const world_graphics &g) {
    for (int i = 0; i < 16; i++) set_intensity(i, g.intensity[i]);
    if (g.screen_mode == 2) set_svtl_palette_loaded(true);
    select_screen_mode(g.screen_mode);
    if (g.screen_mode >= 2)
        for (int i = 0; i < 256; i++)
            set_color_rgb(i, g.full_palette[3 * i], g.full_palette[3 * i + 1], g.full_palette[3 * i + 2]);
    refresh_palette();
}

// Files that no longer open, or that a name in the save would reach outside
// the world's directory, are simply not reopened.
void reopen_robot_files(world &w) {
    if (w.read_file_name[0] && !w.read_file) {
        w.read_file = open_confined(w.read_file_name, "rb");
        if (w.read_file) std::fseek(w.read_file, w.read_file_position, SEEK_SET);
    }
    if (w.write_file_name[0] && !w.write_file) {
        // The save does not say how the file was opened. Opened for update
        // it writes where it stood, as a file opened to be written or
        // appended to (which stood at its end) and one opened to be modified
        // all did; a file no longer there is made anew for appending.
        w.write_file = open_confined(w.write_file_name, "r+b");
        if (!w.write_file) w.write_file = open_confined(w.write_file_name, "ab");
        if (w.write_file) std::fseek(w.write_file, w.write_file_position, SEEK_SET);
    }
}

} // namespace

void world_take_effect(world &w, const char *path, int is_save, const load_options &options) {
    if (options.read_settings && path) read_world_settings(w, path);
    // A save kept in the user's folder of the world in play is that world's:
    // the world's directory stays the working one, so the music, sounds and
    // files the world came with are still found, and the folder goes on
    // taking what the player and robots write.
    bool kept_in_user_folder = is_save && path && in_user_files_dir(path);
    if (options.change_directory && path && !kept_in_user_folder) {
        change_to_world_dir(path);
        choose_user_files(path);
    }
    set_world_effects(w.world_sfx, w.world_sfx_on != 0);
    if (options.install_graphics) {
        world_install_charset(w.graphics.charset);
        world_install_palette(w.graphics.palette);
        if (is_save) install_save_display(w.graphics);
    }
    if (is_save) {
        reopen_robot_files(w);
        // Hooks are not stored, so a restored list would otherwise let the
        // player's counters run without their limits.
        install_counter_hooks(w);
    }
    if (options.place_player) world_place_player(w);
}

void world_capture_graphics(world &w) {
    world_graphics &g = w.graphics;
    world_fetch_charset(g.charset);
    world_fetch_palette(g.palette);
    for (int i = 0; i < 16; i++) g.intensity[i] = static_cast<uint8_t>(get_intensity(i));
    g.screen_mode = current_screen_mode();
    for (int i = 0; i < 256; i++) {
        int r, gr, b;
        get_color_rgb(i, r, gr, b);
        g.full_palette[3 * i] = static_cast<uint8_t>(r);
        g.full_palette[3 * i + 1] = static_cast<uint8_t>(gr);
        g.full_palette[3 * i + 2] = static_cast<uint8_t>(b);
    }
}

} // namespace vtl
