// Where a world's own writes go. A world whose directory the player may
// write to keeps its saves, screenshots and robot files beside it; an
// installed world (a directory the player cannot write) gets a folder of
// the user's own instead, under the user's data directory. Also the user's
// settings file.
#pragma once

#include <cstddef>

namespace vtl {

// The user's data and settings directories: $XDG_DATA_HOME (else
// ~/.local/share) and $XDG_CONFIG_HOME (else ~/.config), each with
// "/vantorel" added. False when neither the variable nor HOME is set, or the
// result does not fit.
bool user_data_dir(char *out, size_t size);
bool user_config_dir(char *out, size_t size);

// True when new files can be made in the directory. The write bits are
// honoured even for a user the system would let through (root), so that a
// tree made read-only with chmod stays untouched by every user.
bool directory_writable(const char *dir);

// Decides, after the working directory became the world's, where the
// world's writes go: nowhere special when the world's directory is writable,
// else the user's folder for this world (created when missing). `world_path`
// names the world or save file; its base name without extension names the
// folder. When that folder cannot be made, writes stay in the world's
// directory (and fail there as they would have).
void choose_user_files(const char *world_path);
// Forgets the choice: writes go to the working directory again.
void clear_user_files();

// The user's folder for the current world, or null when writes go to the
// world's directory.
const char *user_files_dir();

// True when the file named (by a path with a directory part) lies directly
// in the user's folder in use for the current world.
bool in_user_files_dir(const char *path);

// The name a write of the relative name `name` goes to: itself when there is
// no user's folder, else that folder joined with it. Absolute names are kept.
// False when the result does not fit.
bool user_file_name(const char *name, char *out, size_t size);

} // namespace vtl
