// The help viewer: the keys of the screen it was opened on, in the scroll
// window, from the help file (help.txt among the resources).
#pragma once

#include <string>

namespace vtl {

struct config_record;

// Screens with a help page of their own.
constexpr const char *help_title_screen = "title";
constexpr const char *help_play_screen = "play";
constexpr const char *help_dialog_screen = "dialog";
constexpr const char *help_chooser_screen = "chooser";
constexpr const char *help_error_screen = "error";

// Shows the page of the screen for the current help-context number (or the
// screen's own page), until Esc, Enter or the help key; the screen is as it
// was afterwards. A missing or damaged file shows why instead. Nothing
// happens when the screen stack has no room left for the window.
void show_help(const char *screen);
// The same with the help file named (the tests' way in).
void show_help_from(const std::string &help_file, const char *screen);
// Keeps the help key of the settings (help_key) from the world's robots;
// none when it is 0.
void reserve_help_key(const config_record &config);
// Opens help when the help key was pressed since the last look; true then.
bool offer_help(const char *screen);

} // namespace vtl
