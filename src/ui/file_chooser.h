// The full-screen file chooser for worlds, saved games and save names.
#pragma once

namespace vtl {

struct world;

enum chooser_mode { chooser_open = 0, chooser_save = 1 };

constexpr int chooser_name_size = 512;

// Lists the working directory's files with one of the extensions (a
// null-terminated list) and, when wanted, its sub-directories, and lets the
// user pick, type, create, rename and delete. name (512 bytes) holds the
// starting text and receives the result. 0 chosen, -1 cancelled (the name is
// then empty and the working directory as before). With keep_directory the
// working directory stays where the chosen file is; otherwise it returns,
// and a name in another directory gets that directory's path in front.
int choose_file(world *w, const char *const *extensions, char *name, const char *title,
                bool show_directories, int mode, bool keep_directory);
int choose_file_to_open(world *w, const char *const *extensions, char *name, const char *title,
                        bool show_directories);
int choose_file_to_save(world *w, const char *const *extensions, char *name, const char *title,
                        bool show_directories);

// The save and restore choosers: as choose_file_to_save / choose_file_to_open,
// starting in the user's folder of an installed world where there is one.
// The chosen name is then absolute, and the working directory the world's.
int choose_game_to_save(world *w, const char *const *extensions, char *name, const char *title);
int choose_game_to_restore(world *w, const char *const *extensions, char *name, const char *title);

} // namespace vtl
