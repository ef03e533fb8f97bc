// The two menu screens: the title screen's main menu and the play loop's
// game menu with the player's supplies, keys and effects.
#include "program/title_screen.h"

#include <cstdio>

#include "counters/counters.h"
#include "display/text_screen.h"
#include "input/input_state.h"
#include "input/event_pump.h"
#include "platform/platform.h"
#include "ui/help_viewer.h"
#include "ui/screen_stack.h"
#include "ui/window.h"
#include "world/world.h"

namespace vtl {

namespace {

constexpr const char *main_menu_text =
    "Enter- Menu\nEsc  - Exit to DOS\nF1/H - Help\nF2/S - Settings\nF3/L - Load world\n"
    "F4/R - Restore game\nF5/P - Play world\n\nF10  - Quickload\n";

constexpr const char *game_menu_text =
    "F1    - Help\nEnter - Menu/status\nEsc   - Exit to title\nF2    - Settings\n"
    "F3    - Save game\nF4    - Restore game\nF5/Ins- Toggle bomb type\n\nF9    - Quicksave\n"
    "F10   - Quickload\nArrows- Move\nSpace - Shoot (w/dir)\nDelete- Bomb";

// The menus name the help key: it opens the page of the screen below them.
void wait_for_enter(const char *help_screen) {
    // The callers have only drawn the menu so far; without this it would first appear after a
    // round of event handling.
    present_screen();
    show_pointer();
    // Events are handled before each key is read, and Enter alone ends the loop: the other keys
    // the menu lists are not carried out here.
    do {
        update_events_paced();
        offer_help(help_screen);
        present_screen();
    } while (read_key(1) != key_return);
}

// The label starts at column 39 and the value at 55. Sixteen bytes hold any 32-bit number, as
// "-2147483648" needs twelve with its terminator.
void counter_line(world &w, const char *name, int y) {
    draw_text_ui(name, 39, y, 27, false);
    char value[16];
    std::snprintf(value, sizeof value, "%d", counter_get(w, name, 0));
    draw_text_ui(value, 55, y, 31, false);
}

void draw_keys(const world &w) {
    draw_text_ui("Keys", 39, 13, 27, false);
    for (int slot = 0; slot < 16; slot++) {
        int key = w.keys[slot];
        // 127 marks an empty slot, which leaves a gap so that the other keys keep their places.
        if (key == 127) continue;
        // Two rows of eight: slots 0 to 7 take columns 55 to 62, and slot 8 gives 47 + 8 = 55
        // again, one row down.
        int x = slot < 8 ? 55 + slot : 47 + slot;
        draw_cell(12, key + 16, x, slot < 8 ? 13 : 14, ui_char_offset, ui_color_offset);
    }
}

void draw_effects(const world &w) {
    struct mark {
        int32_t time;
        const char *text;
        int x, color;
    };
    // Firewalk and wind share the text "-W-"; only column and colour tell them apart. Columns lie
    // four apart, so three-letter marks never touch.
    const mark marks[] = {{w.firewalk_time, "-W-", 43, 28}, {w.freeze_time, "-F-", 47, 27},
                          {w.slow_time, "-S-", 51, 30},     {w.wind_time, "-W-", 55, 31},
                          {w.blind_time, "-B-", 59, 25}};
    // Row 21 is the window's bottom edge, so the marks must be drawn after the window or its frame
    // would cover them.
    for (const mark &m : marks)
        if (m.time > 0) draw_text_ui(m.text, m.x, 21, m.color, false);
}

} // namespace

void show_main_menu() {
    push_screen();
    draw_window(30, 4, 52, 16, 25, 16, 24, true, true);
    draw_text_ui(main_menu_text, 32, 5, 31, false);
    draw_text_ui(" Main Menu ", 36, 4, 30, false);
    wait_for_enter(help_title_screen);
    pop_screen();
    // Popping comes before presenting, so that the screen saved by push_screen is what gets shown.
    // The game menu leaves this presenting to its caller.
    present_screen();
    update_events();
}

void show_game_menu(world &w) {
    push_screen();
    draw_window(8, 4, 35, 18, 25, 16, 24, true, true);
    draw_text_ui(game_menu_text, 10, 5, 31, false);
    draw_text_ui(" Game Menu ", 14, 4, 30, false);
    draw_window(37, 4, 67, 21, 25, 16, 24, true, true);
    const char *supplies[] = {"Gems", "Ammo", "Health", "Lives", "Lobombs", "Hibombs", "Coins"};
    // Fills rows 5 to 11; the score follows on 12 and the keys on 13 and 14, so another supply
    // would collide with the score.
    for (int i = 0; i < 7; i++) counter_line(w, supplies[i], 5 + i);
    for (int i = 0; i < status_counter_total; i++) {
        const char *name = w.status_counters[i];
        // Unnamed and zero counters are skipped, but the row follows the slot: slot 2 is on row 17
        // even when slots 0 and 1 are hidden.
        if (name[0] && counter_get(w, name, 0) != 0) counter_line(w, name, 15 + i);
    }
    draw_text_ui("Score", 39, 12, 27, false);
    char score[16];
    std::snprintf(score, sizeof score, "%d", w.score);
    draw_text_ui(score, 55, 12, 31, false);
    draw_keys(w);
    // Marks the bomb type in use: strength 0 lands on row 9 beside Lobombs, 1 on row 10 beside
    // Hibombs. This depends on their places in supplies.
    draw_text_ui("(cur.)", 48, 9 + w.bomb_strength, 25, false);
    draw_effects(w);
    wait_for_enter(help_play_screen);
    pop_screen();
}

} // namespace vtl
