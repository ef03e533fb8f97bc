// The settings dialog: game speed, music and speaker switches, and the
// three volumes, applied in a fixed order on OK.
#include "program/title_screen.h"

#include "audio/audio.h"
#include "ui/dialog.h"
#include "ui/screen_stack.h"
#include "world/world.h"

namespace vtl {

namespace {

constexpr int settings_help_context = 92;

struct settings_values {
    // The numbers are positions in the radio lists, where the first choice is on; the switch
    // functions use the opposite sense.
    int speed, music, speaker; // music and speaker: 0 on, 1 off
    int music_volume, sample_volume, speaker_volume;
};

void apply_settings(world &w, const settings_values &old, const settings_values &v) {
    set_speaker_level(v.speaker_volume);
    if (v.music_volume != old.music_volume) {
        set_music_level(v.music_volume);
        // The board's module volume is applied again after the overall level has changed.
        if (w.loaded && w.active_board) set_module_volume(w.active_board->mod_volume);
    }
    if (v.sample_volume != old.sample_volume) set_sample_level(v.sample_volume);
    set_speaker_switch(v.speaker == 0);
    if (old.music == 0 && v.music == 1 && w.loaded) stop_module();
    if (old.music == 1 && v.music == 0 && w.loaded && w.active_board) {
        copy_field(w.playing_mod, sizeof w.playing_mod, w.active_board->mod_name);
        // Switched on before the module is started; line order matters here, as the final setting
        // comes only after this block.
        set_music_switch(1);
        start_module(w.playing_mod);
    }
    set_music_switch(v.music == 0);
    w.config.music_on = v.music == 0;
    // When the speed is locked the dialog has no speed field, so v.speed still equals the old
    // value and nothing changes.
    w.speed = v.speed;
}

} // namespace

void settings_dialog(world &w) {
    settings_values old{w.speed, music_switch() ? 0 : 1, speaker_switch() ? 0 : 1,
                        music_level(), sample_level(), speaker_level()};
    // The dialog's elements write into v through pointers, while old keeps the starting values for
    // comparison and for Cancel.
    settings_values v = old;
    static const char *const music_choices[] = {"Digitized music on", "Digitized music off"};
    static const char *const speaker_choices[] = {"PC speaker SFX on", "PC speaker SFX off"};
    bool with_speed = w.speed_locked == 0;
    // The speed field takes two rows, so everything below it moves down by two and the box grows
    // from 16 to 18 rows.
    int d = with_speed ? 2 : 0;
    // Room for the fullest form: speed, two radio lists, a heading, three volumes and two buttons.
    // Without speed, eight are used.
    element *elements[9];
    int n = 0;
    if (with_speed) elements[n++] = make_number(5, 2, "Speed- ", 1, 9, false, &v.speed);
    elements[n++] = make_radio(4, d + 2, music_choices, 2, 19, &v.music);
    elements[n++] = make_radio(4, d + 5, speaker_choices, 2, 18, &v.speaker);
    elements[n++] = make_text(3, d + 8, "Audio volumes-");
    elements[n++] = make_number(3, d + 9, "Overall volume- ", 1, 8, false, &v.music_volume);
    elements[n++] = make_number(3, d + 10, "SoundFX volume- ", 1, 8, false, &v.sample_volume);
    elements[n++] = make_number(3, d + 11, "PC Speaker SFX- ", 1, 8, false, &v.speaker_volume);
    elements[n++] = make_button(7, d + 13, "OK", 0);
    elements[n++] = make_button(16, d + 13, "Cancel", 1);
    dialog dlg;
    make_dialog(dlg, 25, with_speed ? 3 : 4, 30, with_speed ? 18 : 16, "Game Settings", elements, n,
                0);
    push_context(settings_help_context);
    int result = run_dialog(&w, dlg);
    pop_context();
    free_dialog(dlg);
    // OK returns 0 and Cancel 1; any nonzero result drops the edits. v is a local, so it outlives
    // the freed dialog.
    if (result == 0) apply_settings(w, old, v);
}

} // namespace vtl
