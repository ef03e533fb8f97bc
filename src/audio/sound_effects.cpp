// The play notation's interpreter and the effect tables.
#include "audio/sound_effects.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <mutex>

#include "audio/audio.h"
#include "audio/mixer.h"
#include "audio/speaker.h"

namespace vtl {

namespace {

// Octave 6, semitones C (1) to B (12); index 0 is unused.
constexpr std::array<int, 13> tone_table = {0,    2032, 2152, 2280, 2416, 2560, 2712,
                                            2880, 3048, 3232, 3424, 3624, 3840};
// Octave 0, indexed like tone_table. Periods fall as pitch rises and halve with each octave:
// semitone 1 gives 3424 in octave 0 and 428 in octave 3.
constexpr std::array<int, 13> period_table = {0,    3424, 3232, 3048, 2880, 2712, 2560,
                                              2416, 2280, 2152, 2032, 1920, 1812};
// Semitones of the note letters A..G.
constexpr std::array<int, 7> letter_semitone = {10, 12, 1, 3, 5, 6, 8};

// The index is the effect number callers pass, so reordering entries changes which sound they get.
constexpr std::array<const char *, effect_count> builtin_effects = {
    "5c-gec-gec",
    "5c-gec-gec",
    "cge-zcge",
    "-c+c+c-g-g-g",
    "6a#a#zx",
    "-cegeg+c-g+cecegeg+c",
    "-cc#dd#e",
    "cc#dd#e",
    "4gec-g+ec-ge+c-gec",
    "-gc#-a#a",
    "ceg+c-eg+ce-g+ceg",
    "s1a#z+a#-a#x",
    "-a-a+e-e+c-c",
    "zax",
    "0a#+a#-a#b+b-b",
    "0a+a-a+a-a",
    "-g+g-g+g+g-g+g-g-g+g-g-tg+g",
    "sc-cqxsg-g+a#-a#xx+g-g+a#-a#",
    "sc-cqxsg-g+f-f+d#-d#+c-ca#-a#2c-c",
    "0g+g-gd#+d#-d#",
    "0g+gd#+d#",
    "c-zgd#c-gd#c",
    "a#e-a#e-a#e-a#e",
    "+c-gd#cd#c-gd#gd#c-g+c-gd#cd#c-gd#gd#c",
    "ic1c+ca#+c1c+cx+d#1c+ca#+c1c+cx+c1c+ca#+c1c+cx+d#1c+c+fc1c+cx",
    "0c+c-c+c-c",
    "1d#x",
    "2c+c+c2d#+d#+d#2g+g+g3cd#g",
    "z+c-c",
    "1a+a+a",
    "-af#-f#a",
    "+f#",
    "s-d-d-d",
    "c-aec-a",
    "+c-aec-a",
    "+g-ege-ege",
    "1c+c0d#+d#-g+g-c#",
    "2cg+e+c2c#g#+f+c#2da+f#+d2d#a#+g+d#",
    "cge+c-g+ecge+c-g+ec",
    "zcd#gd#cd#gd#cd#gd#cd#gd#cfg#fcfg#fcfg#fcfg#fcga#gcga#gcga#gcga#gs+c",
    "z-a-a-aa-aa",
    "1c+c-c#+c#-d+d-d#+d#-e+e-ec",
    "c-gd#c-zd#gd#c",
    "zc-d#g-cd#",
    "cd#g+cd#g",
    "z1d#+d#+d#",
    "z0ca#f+d#cf#",
    "cg+c-eda+d-f#eb+e-g#",
    "1c+c+c+c+c",
    "",
};

// Evaluated at compile time, so a built-in string too long for a world's slot of 68 characters and
// a NUL stops the build.
constexpr bool effects_fit() {
    for (const char *e : builtin_effects)
        if (std::char_traits<char>::length(e) > effect_size - 1) return false;
    return true;
}
static_assert(effects_fit(), "an effect string is longer than its slot");

// Borrowed from the world and not copied: the block must outlive its use here. The flag is set
// only along with a non-null pointer.
const char (*world_effects)[effect_size] = nullptr;
bool world_effects_on = false;

constexpr int sample_name_size = 256;

// Expects upper case. Lengths are in units of 2 ms, each half the one before; -1 tells play_tune
// that the character is no duration.
int duration_of_letter(char c) {
    switch (c) {
    case 'W': return 576;
    case 'H': return 288;
    case 'Q': return 144;
    case 'I': return 72;
    case 'S': return 36;
    case 'T': return 18;
    case 'Z': return 9;
    default: return -1;
    }
}

// Durations grow with "." and are held well inside 32 bits.
constexpr int longest_duration = 1 << 30;

} // namespace

const char *builtin_effect(int n) {
    if (n < 0 || n >= effect_count) return nullptr;
    return builtin_effects[n];
}

void set_world_effects(const char (*effects)[effect_size], bool present) {
    world_effects = effects;
    world_effects_on = present && effects;
}

// Out-of-range arguments are clamped, which keeps the index and the shift valid. Semitone 10 in
// octave 3 gives 3424 >> 3 = 428 Hz.
int tone_frequency(int semitone, int octave) {
    return tone_table[std::clamp(semitone, 1, 12)] >> (6 - std::clamp(octave, 0, 6));
}

// Shifts the opposite way from tone_frequency, since a higher octave means a shorter period.
int sample_period(int semitone, int octave) {
    return period_table[std::clamp(semitone, 1, 12)] >> std::clamp(octave, 0, 6);
}

void play_effect(int n) {
    if (n < 0 || n >= effect_count) return;
    if (!world_effects_on) {
        play_tune(builtin_effects[n], 1);
        return;
    }
    // A world's slot may lack its NUL; it is read as at most 68 characters.
    char text[effect_size];
    std::memcpy(text, world_effects[n], effect_size - 1);
    text[effect_size - 1] = 0;
    play_tune(text, 1);
}

// Walks the text once, keeping octave, duration and any named sample as state. Notes go into the
// speaker queue; a sample takes its pitch from the note after its name and ends the tune.
void play_tune(const char *text, int only_if_idle) {
    bool skip_notes;
    bool music;
    {
        // Both answers are taken once, before the first note is queued; asked again per note, the
        // tune's own notes would count as playing and block the rest. The lock must be free again
        // by then, because queue_note takes it.
        std::lock_guard<std::mutex> hold(audio_state.audio_lock);
        skip_notes = !audio_state.pc_speaker_on || (notes_playing_locked() && only_if_idle);
        music = audio_state.music_on != 0;
    }
    // A tune starts in octave 3 with the length of "T". No semitone is 0, so the first note never
    // counts as a repeat.
    int octave = 3, duration = 18, previous = 0;
    char sample[sample_name_size] = "";
    bool pending = false;

    for (const char *p = text; *p; p++) {
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
        if (c == '-') {
            if (octave > 0) octave--;
        } else if (c == '+') {
            if (octave < 6) octave++;
        } else if (c == 'X') {
            // Frequency 1 marks a rest. The previous note is kept, so in "cxc" the second C still
            // counts as a repeat.
            if (!skip_notes) queue_note(1, duration);
        } else if (c >= '0' && c <= '6') {
            octave = c - '0';
        } else if (c == '.') {
            // Adds half, rounded down: 18 becomes 27, then 40.
            duration = std::min(duration + duration / 2, longest_duration);
        } else if (c == '!') {
            duration /= 3;
        } else if (c >= 'A' && c <= 'G') {
            // Working copies: a sharp or flat that crosses an octave affects this note only.
            int s = letter_semitone[c - 'A'], k = octave;
            if (p[1] == '#') {
                p++;
                // B sharp becomes C of the next octave up, as C flat below becomes B of the octave
                // beneath.
                if (++s == 13) {
                    s = 1;
                    if (k < 6) k++;
                }
            } else if (p[1] == '$') {
                p++;
                if (--s == 0) {
                    s = 12;
                    if (k > 0) k--;
                }
            }
            // Tested before skip_notes, so a sample can start while notes are playing or with the
            // speaker off. "&boom&c" starts it with period 428, and the rest of the text is
            // ignored.
            if (pending) {
                if (music) {
                    start_sample(sample_period(s, k), sample);
                    return;
                }
                // The sample stays pending, so later notes are dropped too until "_" brings in the
                // notes meant to replace it.
                continue; // no music: the sample's note is dropped
            }
            if (skip_notes) continue;
            // Only the semitone is compared, so "c+c" gets the rest as well.
            if (s == previous) {
                // Repeats of a note are kept apart by a short rest.
                int gap = duration <= 9 ? 1 : 2;
                // The rest comes out of the note's own time: 18 is queued as 2 of rest and 16 of
                // tone, and 9 as 1 and 8.
                queue_note(1, gap);
                queue_tone(s, k, duration - gap);
            } else {
                queue_tone(s, k, duration);
                previous = s;
            }
        } else if (duration_of_letter(c) > 0) {
            duration = duration_of_letter(c);
        } else if (c == '&') {
            // A lone "&" at the very end cancels a sample named before it.
            if (!p[1]) return;
            const char *start = p + 1;
            // Without a closing "&" the name runs to the end of the text.
            const char *close = std::strchr(start, '&');
            size_t length = close ? static_cast<size_t>(close - start) : std::strlen(start);
            // Only the stored name is cut to 255 characters; the scan still resumes at the real
            // closing "&".
            size_t kept = std::min(length, sizeof sample - 1);
            std::memcpy(sample, start, kept);
            sample[kept] = 0;
            pending = true;
            if (!close) break;
            // The loop's own step then passes the closing "&", which would otherwise open another
            // name.
            p = close;
        } else if (c == '_') {
            // Divides a sample from its substitute notes: with music on the text ends here, with
            // music off the sample is forgotten and the notes after it are queued.
            if (music) break;
            pending = false;
        }
    }
    // A sample still pending here was given no period by a note, so 0 is passed.
    if (pending) start_sample(0, sample);
}

} // namespace vtl
