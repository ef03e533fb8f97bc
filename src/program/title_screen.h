// The two top-level loops: the title screen, which runs the startup world's
// title board as a demonstration, and the play loop of one game.
#pragma once

#include <cstddef>

namespace vtl {

struct world;

// Runs until the user confirms leaving.
void title_screen(world &w);
// Runs one game until the user quits it (or a restore fails).
void play_game(world &w, int fade_in);
// 0, or 1 when the world could not be loaded (the error was shown).
int title_load_world(world &w, const char *path);
void choose_title_world(world &w);
void settings_dialog(world &w);

// How a game is entered from the title screen.
enum enter_kind { enter_play = 0, enter_restore = 1, enter_quickload = 2 };
// Starts or restores the game, plays it and brings the title world back.
void enter_game_common(world &w, enter_kind kind, const char *file);

// Whether the world may be saved where the player stands.
bool saving_allowed(const world &w);
// What the active board says of saving where the player stands: always,
// never, or only on a sensor.
bool board_lets_save(const world &w);
// True when a file (or directory) of that name exists.
bool path_exists(const char *path);
// Where the quicksave of the current world is written and looked for: the
// save name itself, or inside the user's folder of an installed world.
bool quicksave_path(char *out, size_t size);
// Reads a settings file from the program's directory, coming back to the
// working directory afterwards.
void read_program_settings(world &w, const char *name);

// The two menu screens, shown until Enter.
void show_main_menu();
void show_game_menu(world &w);

} // namespace vtl
