// The script language: its command table, the parser, and the runner that
// feeds one command per poll into the platform's event queue.
#include "program/script.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <strings.h>
#include <unistd.h>

#include "counters/counter_dump.h"
#include "display/dumps.h"
#include "platform/atomic_write.h"
#include "platform/bounded_read.h"
#include "robots/robot_dump.h"
#include "platform/platform.h"
#include "input/event_pump.h"
#include "input/input_event.h"
#include "input/keycodes.h"
#include "program/recording.h"
#include "program/startup.h"
#include "world/board_dump.h"

namespace vtl {

// A parser checks the arguments and fills the op; a runner carries it out
// and returns how many polls it takes (0: the next command runs at once).
struct script_command {
    const char *name;
    const char *usage;
    // Null for the per-character command, whose ops script_parse builds itself without calling a
    // parser.
    bool (*parse)(const std::string &args, script_op &op, std::string &error);
    // Null for "type", which script_parse replaces with per-character ops, so no op carrying a
    // null runner reaches script_poll.
    int (*run)(const script_op &op);
};

namespace {

// ---- Argument helpers

std::vector<std::string> words(const std::string &s) {
    // Extraction skips runs of whitespace, so an empty or blank string gives an empty list and no
    // word is ever empty.
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

bool integer(const std::string &s, long lo, long hi, int &out) {
    if (s.empty()) return false;
    char *end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an older error would
    // otherwise reject a good number.
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    // The whole string must be consumed: "12x" stops at the x and is refused. The limits must lie
    // within int for the cast below, and out is written only on success.
    if (*end || errno || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

// "KEY" or "MOD+...+KEY"; the modifiers are pushed first and released last.
bool key_combo(const std::string &combo, script_op &op, std::string &error) {
    size_t start = 0;
    for (;;) {
        size_t plus = combo.find('+', start);
        // A lone "+" at the end is no key name of ours; keep it whole.
        std::string part = combo.substr(start, plus == std::string::npos ? plus : plus - start);
        static const struct {
            const char *name;
            int code;
        } modifiers[] = {{"shift", key_left_shift}, {"ctrl", key_left_ctrl}, {"alt", key_left_alt}};
        // The modifier names are compared after this lookup, ignoring case, and a match replaces
        // its result. "shift" therefore means the left Shift key whatever the lookup returned.
        int code = key_code_of_name(part.c_str());
        for (const auto &m : modifiers)
            if (strcasecmp(part.c_str(), m.name) == 0) code = m.code;
        if (code < 0) {
            error = "unknown key '" + part + "'";
            return false;
        }
        // Codes keep their written order: "ctrl+shift+a" stores Ctrl, Shift, then a. On a later
        // bad part the earlier codes stay in op, which script_parse then drops.
        op.numbers.push_back(code);
        if (plus == std::string::npos) return true;
        start = plus + 1;
    }
}

bool parse_key(const std::string &args, script_op &op, std::string &error) {
    auto w = words(args);
    if (w.size() != 1) {
        error = "expects one key name";
        return false;
    }
    return key_combo(w[0], op, error);
}

bool parse_numbers(const std::string &args, script_op &op, std::string &error,
                   std::initializer_list<std::pair<long, long>> ranges, const char *what) {
    auto w = words(args);
    // The counts must match before the loop, which indexes the words by range. The runners in turn
    // rely on numbers holding one value per range, in this order.
    if (w.size() != ranges.size()) {
        error = std::string("expects ") + what;
        return false;
    }
    size_t i = 0;
    for (auto [lo, hi] : ranges) {
        int v;
        if (!integer(w[i], lo, hi, v)) {
            error = "'" + w[i] + "' is not a number in " + std::to_string(lo) + ".." +
                    std::to_string(hi);
            return false;
        }
        op.numbers.push_back(v);
        i++;
    }
    return true;
}

bool parse_text(const std::string &args, script_op &op, std::string &error) {
    if (args.empty()) {
        error = "expects text";
        return false;
    }
    // Kept as written, inner and trailing blanks included; script_parse has already removed the
    // blanks before it.
    op.text = args;
    return true;
}

bool parse_nothing(const std::string &args, script_op &, std::string &error) {
    if (words(args).empty()) return true;
    error = "takes no arguments";
    return false;
}

// ---- Events

// The modifier keys and locks the script holds.
constexpr int mod_left_shift = 1, mod_right_shift = 2, mod_left_ctrl = 4, mod_right_ctrl = 8,
              mod_left_alt = 16, mod_right_alt = 32, mod_num_lock = 64, mod_caps_lock = 128;
constexpr int mod_shift = mod_left_shift | mod_right_shift;
constexpr int mod_ctrl = mod_left_ctrl | mod_right_ctrl;

// Set by press_combo, cleared or toggled by release_combo, and read when an event's text and Num
// Lock flag are worked out. Starting or stopping a script zeroes it.
int modifier_state = 0;

int modifier_bit(int code) {
    switch (code) {
    case key_left_shift: return mod_left_shift;
    case key_right_shift: return mod_right_shift;
    case key_left_ctrl: return mod_left_ctrl;
    case key_right_ctrl: return mod_right_ctrl;
    case key_left_alt: return mod_left_alt;
    case key_right_alt: return mod_right_alt;
    // Zero leaves the state unchanged both when it is or-ed in on a press and when its complement
    // is and-ed on a release.
    default: return 0;
    }
}

// The character a shifted key gives on a US keyboard; the key's own for
// keys that shift does not change.
int shifted_us(int code) {
    static constexpr char plain[] = "1234567890-=[]\\;',./`";
    static constexpr char shifted[] = "!@#$%^&*()_+{}|:\"<>?~";
    static_assert(sizeof plain == sizeof shifted);
    // The two strings are matched by position: '1' at index 0 gives '!', '/' gives '?'. The scan
    // stops at the terminator, so code 0 matches nothing.
    for (size_t i = 0; plain[i]; i++)
        if (plain[i] == code) return shifted[i];
    return code;
}

// The character a key gives, as the platform would report it for a US
// keyboard: shift and Caps Lock for letters, shift for the other keys, Num
// Lock for the keypad's digits and point.
uint16_t text_of_key(int code) {
    bool shift = modifier_state & mod_shift;
    bool num_lock = modifier_state & mod_num_lock;
    // A keyboard gives the control characters 1..26 for Ctrl with a letter.
    if (code >= 'a' && code <= 'z' && (modifier_state & mod_ctrl))
        return static_cast<uint16_t>(code - 'a' + 1);
    // Shift and Caps Lock cancel each other: exactly one of them gives the capital ('a' 97 - 32 =
    // 'A' 65), both or neither the small letter. Ctrl was handled before, so Ctrl with c gives 3
    // whatever the Shift state.
    if (code >= 'a' && code <= 'z')
        return static_cast<uint16_t>(shift != ((modifier_state & mod_caps_lock) != 0) ? code - 32 : code);
    // The ten digit codes must be consecutive: key_kp0 + 7 types '7' with Num Lock on and nothing
    // with it off.
    if (code >= key_kp0 && code <= key_kp0 + 9) return num_lock ? static_cast<uint16_t>('0' + code - key_kp0) : 0;
    if (code == key_kp_period) return num_lock ? '.' : 0;
    // The keypad's operators and Enter type whatever the locks.
    static constexpr struct {
        int code;
        char text;
    } keypad[] = {{267, '/'}, {268, '*'}, {269, '-'}, {270, '+'}, {key_kp_enter, '\r'}, {272, '='}};
    for (const auto &k : keypad)
        if (k.code == code) return static_cast<uint16_t>(k.text);
    // These key codes equal the control characters they type, so the code itself is the text.
    if (code == key_backspace || code == key_tab || code == key_return || code == key_escape)
        return static_cast<uint16_t>(code);
    // Letters have returned already; what remains here is digits, punctuation and space, which
    // ignore Caps Lock.
    if (code >= 32 && code < 127) return static_cast<uint16_t>(shift ? shifted_us(code) : code);
    return 0;
}

// The locks a key toggles; as on a keyboard, the lock's state changes when
// the key is let go, which is also when the input state counts it.
int lock_bit(int code) {
    if (code == key_num_lock) return mod_num_lock;
    if (code == 301) return mod_caps_lock; // capslock
    return 0;
}

void push_key(bool down, int symbol, uint16_t text) {
    input_event e;
    e.type = down ? input_event_type::key_down : input_event_type::key_up;
    e.symbol = symbol;
    // Only a press carries text, so a character is not delivered a second time on release.
    e.text = down ? text : 0;
    e.num_lock = (modifier_state & mod_num_lock) != 0;
    push_platform_event(e);
}

void press_combo(const std::vector<int> &keys) {
    for (int code : keys) {
        // The bit is set before the text is worked out, so each key sees the modifiers pressed
        // ahead of it: for "shift+a" Shift gives no text and then a gives 'A'.
        modifier_state |= modifier_bit(code);
        push_key(true, code, text_of_key(code));
    }
}

void release_combo(const std::vector<int> &keys) {
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        push_key(false, *it, 0);
        modifier_state &= ~modifier_bit(*it);
        // Toggled after the release event is pushed, so that event still carries the old lock
        // state. After a tap of Num Lock from off, the next key is the first to report it on.
        modifier_state ^= lock_bit(*it);
    }
}

// Keys of the last tap, which script_poll releases at the start of the next poll, before it counts
// a wait or runs a command.
std::vector<int> pending_release;

int run_press(const script_op &op) {
    press_combo(op.numbers);
    return 1;
}

int run_release(const script_op &op) {
    release_combo(op.numbers);
    return 1;
}

int run_tap(const script_op &op) {
    press_combo(op.numbers);
    // The press and the release fall in different polls, so the key is held for one poll in
    // between.
    pending_release = op.numbers;
    return 1;
}

// One character per poll: a press carrying the character, then its release.
int run_char(const script_op &op) {
    // script_parse has refused characters above 0xFFFF, so the cast loses nothing.
    uint16_t ch = static_cast<uint16_t>(op.numbers[0]);
    // The symbol names the key and the text carries the character: 'A' gives symbol 97 with text
    // 65, without a Shift event. Characters with no key of the same code, such as any from 128 up,
    // keep symbol 0 and arrive as text alone.
    int symbol = 0;
    if (ch >= 'A' && ch <= 'Z')
        symbol = ch + 32;
    else if (ch < 128 && key_code_of_symbol(ch) == ch)
        symbol = ch;
    push_key(true, symbol, ch);
    push_key(false, symbol, 0);
    return 1;
}

// The poll that runs the command counts as the first: "wait 3" lets the next command run three
// polls later, and "wait 0" lets it run at once.
int run_wait(const script_op &op) { return op.numbers[0]; }

// Random play for long unattended runs: each poll holds an arrow, shoots,
// taps a playing key or idles, drawn from a generator of the script's own
// (the game's random numbers stay as the world and the seed make them), so
// the same count and seed give the same input. Escape, Enter and the
// function keys are never pressed: their questions, menus and choosers would
// take the keys that follow as answers and typing.
struct random_play_state {
    int polls_left = 0;
    uint64_t state = 0;
    int held = 0;      // the arrow held down, or 0
    int hold_left = 0; // polls until the held arrow (or an idle spell) ends
} random_play;

uint32_t random_next(random_play_state &r) {
    r.state = r.state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(r.state >> 33);
}

void random_step(random_play_state &r) {
    static constexpr int arrows[] = {key_up, key_down, key_left, key_right};
    static constexpr int others[] = {key_delete, key_insert, 'a', 'b', 'e', 'p', key_space, '1'};
    r.polls_left--;
    if (r.hold_left > 0 && --r.hold_left > 0 && r.polls_left > 0) return;
    if (r.held) {
        release_combo({r.held});
        r.held = 0;
    }
    if (r.hold_left > 0 || r.polls_left <= 0) return;
    uint32_t roll = random_next(r) % 100;
    int arrow = arrows[random_next(r) % 4];
    int hold = 1 + static_cast<int>(random_next(r) % 40);
    if (roll < 55) {
        press_combo({arrow});
        r.held = arrow;
        r.hold_left = hold;
    } else if (roll < 75) {
        press_combo({key_space, arrow});
        pending_release = {key_space, arrow};
    } else if (roll < 85) {
        int key = others[random_next(r) % (sizeof others / sizeof others[0])];
        press_combo({key});
        pending_release = {key};
    } else {
        r.hold_left = hold;
    }
}

int run_random_play(const script_op &op) {
    if (op.numbers[0] == 0) return 0;
    random_play = random_play_state{};
    random_play.polls_left = op.numbers[0];
    random_play.state = static_cast<uint32_t>(op.numbers[1]) * 2654435761ULL + 1;
    random_step(random_play);
    return 1;
}

int run_pad_button(const script_op &op, bool down) {
    input_event e;
    e.type = down ? input_event_type::pad_button_down : input_event_type::pad_button_up;
    // Scripts count pads, buttons and axes from 1, events from 0: "pad_press 1 2" becomes pad 0,
    // button 1. Mouse buttons are passed on unshifted.
    e.pad = op.numbers[0] - 1;
    e.button = op.numbers[1] - 1;
    push_platform_event(e);
    return 1;
}
int run_pad_press(const script_op &op) { return run_pad_button(op, true); }
int run_pad_release(const script_op &op) { return run_pad_button(op, false); }

int run_pad_axis(const script_op &op) {
    input_event e;
    e.type = input_event_type::pad_axis;
    e.pad = op.numbers[0] - 1;
    e.axis = op.numbers[1] - 1;
    e.value = op.numbers[2];
    push_platform_event(e);
    return 1;
}

// The last position a script moved to. Button events carry it, since mouse_press and mouse_release
// take no coordinates.
int mouse_x = 0, mouse_y = 0;

int run_mouse_move(const script_op &op) {
    input_event e;
    e.type = input_event_type::mouse_motion;
    mouse_x = op.numbers[0];
    mouse_y = op.numbers[1];
    e.x = mouse_x;
    e.y = mouse_y;
    push_platform_event(e);
    return 1;
}

int run_mouse_button(const script_op &op, bool down) {
    input_event e;
    e.type = down ? input_event_type::mouse_button_down : input_event_type::mouse_button_up;
    e.button = op.numbers[0];
    e.x = mouse_x;
    e.y = mouse_y;
    push_platform_event(e);
    return 1;
}
int run_mouse_press(const script_op &op) { return run_mouse_button(op, true); }
int run_mouse_release(const script_op &op) { return run_mouse_button(op, false); }

int run_log(const script_op &op) {
    std::printf("[%u] %s\n", ticks_ms(), op.text.c_str());
    // Flushed at once, so the line is out even if output goes to a file or pipe and the run ends
    // abruptly.
    std::fflush(stdout);
    // Taking no poll, the log line appears in the same poll as the command that follows it.
    return 0;
}

// There is no return value because platform_quit ends the process.
int run_quit(const script_op &) { platform_quit(0); }

// Dumps name their file relative to the directory the player started in, so
// that a world changing the working directory does not move them.
// Dumps go through the atomic writer, which refuses anything but a regular
// file (or a link to one) with EINVAL.
int run_dump(const script_op &op, int (*write)(const char *)) {
    errno = 0;
    if (write(op.text.c_str()) == 0) return 0;
    int saved = errno;
    std::string why = saved == EINVAL ? "not a regular file"
                      : saved == 0   ? "no board is loaded"
                                     : std::strerror(saved);
    std::fprintf(stderr, "vantorel: script line %d: cannot write '%s': %s\n", op.line,
                 op.text.c_str(), why.c_str());
    return 0;
}
int run_screen(const script_op &op) { return run_dump(op, write_screen_text); }
int run_screenshot(const script_op &op) { return run_dump(op, write_screenshot); }
int run_framebuffer(const script_op &op) { return run_dump(op, write_framebuffer_png); }
int write_game_board(const char *path) {
    if (!game || !game->active_board) {
        errno = 0; // the message says no board is loaded
        return -1;
    }
    return write_board_dump(*game, path);
}
int write_game_counters(const char *path) { return game ? write_counters_dump(*game, path) : -1; }
int run_board(const script_op &op) { return run_dump(op, write_game_board); }
int run_counters(const script_op &op) { return run_dump(op, write_game_counters); }
int write_game_robots(const char *path) { return game ? write_robots_dump(*game, path) : -1; }
int run_robots(const script_op &op) { return run_dump(op, write_game_robots); }

// An author's edit made from the script: the source of a world played from
// its text can be changed at a known moment, and the reload tested.
int run_copy(const script_op &op) {
    size_t split = op.text.find('\n');
    std::string from = op.text.substr(0, split), to = op.text.substr(split + 1);
    std::vector<uint8_t> data;
    const size_t limit = size_t(64) << 20;
    int status = read_regular_file(from.c_str(), limit, data);
    if (status != file_ok) {
        int saved = errno;
        std::fprintf(stderr, "vantorel: script line %d: cannot read '%s': %s\n", op.line, from.c_str(),
                     file_status_text(status, limit, saved).c_str());
        return 0;
    }
    errno = 0;
    if (write_file_atomically(to.c_str(), data.data(), data.size()) != write_ok) {
        int saved = errno;
        std::fprintf(stderr, "vantorel: script line %d: cannot write '%s': %s\n", op.line, to.c_str(),
                     saved == EINVAL || saved == 0 ? "not a regular file" : std::strerror(saved));
    }
    return 0;
}

// Starting a recording names its file (none: the next free name, as the
// record key picks it); "stop" ends it.
int run_record(const script_op &op) {
    if (op.numbers.empty()) {
        stop_recording(game);
        return 0;
    }
    errno = 0;
    if (!start_recording(game, op.text.empty() ? nullptr : op.text.c_str())) {
        int saved = errno;
        std::fprintf(stderr, "vantorel: script line %d: cannot record: %s\n", op.line,
                     saved == ENOTSUP ? "recording is not available in this build"
                     : saved == EINVAL ? "not a regular file"
                                       : std::strerror(saved));
    }
    return 0;
}

// ---- Parsers needing ranges

bool parse_wait(const std::string &a, script_op &op, std::string &e) {
    // The upper limit is what an int holds, as run_wait returns the number unchanged.
    return parse_numbers(a, op, e, {{0, INT_MAX}}, "a number of polls");
}
bool parse_pad_button(const std::string &a, script_op &op, std::string &e) {
    return parse_numbers(a, op, e, {{1, 16}, {1, 256}}, "a pad number and a button number");
}
bool parse_pad_axis(const std::string &a, script_op &op, std::string &e) {
    return parse_numbers(a, op, e, {{1, 16}, {1, 16}, {-32768, 32767}},
                         "a pad number, an axis number and a value");
}
bool parse_mouse_move(const std::string &a, script_op &op, std::string &e) {
    return parse_numbers(a, op, e, {{0, 65535}, {0, 65535}}, "device x and y");
}
// A file name: the rest of the line, which may hold spaces.
bool parse_file(const std::string &args, script_op &op, std::string &error) {
    if (args.empty()) {
        error = "expects a file name";
        return false;
    }
    op.text = args;
    char cwd[4096];
    // The path is made absolute while parsing, not when the dump runs. If the directory cannot be
    // read, the name stays relative.
    if (op.text[0] != '/' && ::getcwd(cwd, sizeof cwd)) op.text = std::string(cwd) + "/" + op.text;
    return true;
}

// Two file names without spaces, held in the text one a line.
bool parse_copy(const std::string &args, script_op &op, std::string &error) {
    std::istringstream in(args);
    std::string names[2], extra;
    if (!(in >> names[0] >> names[1]) || (in >> extra)) {
        error = "expects two file names (without spaces): FROM TO";
        return false;
    }
    char cwd[4096];
    bool here = ::getcwd(cwd, sizeof cwd) != nullptr;
    for (std::string &n : names)
        if (n[0] != '/' && here) n = std::string(cwd) + "/" + n;
    op.text = names[0] + "\n" + names[1];
    return true;
}

bool parse_record(const std::string &args, script_op &op, std::string &error) {
    if (args == "stop") return true;
    op.numbers = {1};
    return args.empty() || parse_file(args, op, error);
}

bool parse_random_play(const std::string &a, script_op &op, std::string &e) {
    return parse_numbers(a, op, e, {{0, INT_MAX}, {0, INT_MAX}}, "a number of polls and a seed");
}

bool parse_mouse_button(const std::string &a, script_op &op, std::string &e) {
    return parse_numbers(a, op, e, {{1, 5}}, "a button number 1..5");
}

constexpr script_command commands[] = {
    {"wait", "wait N", parse_wait, run_wait},
    {"press", "press KEY", parse_key, run_press},
    {"release", "release KEY", parse_key, run_release},
    {"tap", "tap KEY", parse_key, run_tap},
    {"type", "type TEXT", parse_text, nullptr},
    {"pad_press", "pad_press PAD BUTTON", parse_pad_button, run_pad_press},
    {"pad_release", "pad_release PAD BUTTON", parse_pad_button, run_pad_release},
    {"pad_axis", "pad_axis PAD AXIS VALUE", parse_pad_axis, run_pad_axis},
    {"mouse_move", "mouse_move X Y", parse_mouse_move, run_mouse_move},
    {"mouse_press", "mouse_press BUTTON", parse_mouse_button, run_mouse_press},
    {"mouse_release", "mouse_release BUTTON", parse_mouse_button, run_mouse_release},
    {"random_play", "random_play N SEED", parse_random_play, run_random_play},
    {"log", "log TEXT", parse_text, run_log},
    {"screen", "screen FILE", parse_file, run_screen},
    {"screenshot", "screenshot FILE", parse_file, run_screenshot},
    {"framebuffer", "framebuffer FILE", parse_file, run_framebuffer},
    {"board", "board FILE", parse_file, run_board},
    {"counters", "counters FILE", parse_file, run_counters},
    {"robots", "robots FILE", parse_file, run_robots},
    {"copy", "copy FROM TO", parse_copy, run_copy},
    {"record", "record [FILE | stop]", parse_record, run_record},
    {"quit", "quit", parse_nothing, run_quit},
};

// "type" becomes one of these per character.
constexpr script_command char_command = {"char", "", nullptr, run_char};

const script_command *find_command(const std::string &name) {
    // The match is exact and case-sensitive, so "Tap" is unknown. The pointer stays valid for the
    // whole run, which lets each op keep it.
    for (const auto &c : commands)
        if (name == c.name) return &c;
    return nullptr;
}

// Decodes UTF-8 text into characters; false on a malformed sequence.
bool decode_utf8(const std::string &s, std::vector<int> &out) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The first byte gives the number of continuation bytes that follow, or -1 if it cannot
        // start a character.
        int n = c < 0x80             ? 0
                : (c & 0xE0) == 0xC0 ? 1
                : (c & 0xF0) == 0xE0 ? 2
                : (c & 0xF8) == 0xF0 ? 3
                                     : -1;
        // Checked before the loop reads ahead, so a sequence cut off at the end of the text is
        // refused.
        if (n < 0 || i + n >= s.size()) return false;
        int cp = n == 0 ? c : n == 1 ? c & 0x1F : n == 2 ? c & 0x0F : c & 0x07;
        for (int k = 1; k <= n; k++) {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: C3 A9 gives 3 * 64 + 41 = 233.
            cp = (cp << 6) | (d & 0x3F);
        }
        out.push_back(cp);
        i += n + 1;
    }
    return true;
}

// Text from a script (or its name) as a message shows it: printable
// characters as they are, UTF-8 ones included; every other byte, and the
// backslash, escaped, so a binary file given as a script cannot write
// control sequences to the terminal.
std::string shown_text(const std::string &s) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
            i++;
            continue;
        }
        if (c >= 0xC2 && c < 0xF5) {
            // The length must be known first so that exactly one character is cut out and decoded.
            // Results below 0xA0 are escaped because 0x80..0x9F are control characters, and
            // surrogates and values above 0x10FFFF are escaped as well.
            size_t n = c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
            std::vector<int> cp;
            if (i + n < s.size() && decode_utf8(s.substr(i, n + 1), cp) &&
                cp.size() == 1 && cp[0] >= 0xA0 && (cp[0] < 0xD800 || cp[0] > 0xDFFF) && cp[0] <= 0x10FFFF) {
                out += s.substr(i, n + 1);
                i += n + 1;
                continue;
            }
        }
        // Only one byte is consumed, so after a bad sequence the scan resumes at the very next
        // byte. An escape byte 0x1B shows as \x1b.
        out += c == '\\' ? std::string("\\\\") : std::string("\\x") + hex[c >> 4] + hex[c & 15];
        i++;
    }
    return out;
}

// The one running script. Starting or stopping assigns a fresh value, so no position or wait
// carries over from an earlier script.
struct script_runner {
    std::vector<script_op> ops;
    size_t next = 0;
    // Polls still to pass before the next command, not counting the one that ran the last command.
    int polls_left = 0;
    // Stays true after the last command has run, which is why later polls reach the end action
    // again.
    bool active = false;
} runner;

void quit_program() { platform_quit(0); }
// Never null, since script_set_end_action replaces a null with quit_program; script_poll calls it
// unchecked.
void (*end_action)() = quit_program;

} // namespace

bool script_parse(const char *name, const std::string &text, std::vector<script_op> &ops,
                  std::string &message) {
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank lines and comments are counted too, so messages give the line number an editor
        // shows.
        number++;
        // getline leaves the carriage return of a CRLF file in place, where it would become part
        // of a key or file name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        // A # starts a comment only as the first character after blanks; "log #1" prints it.
        if (first == std::string::npos || line[first] == '#') continue;
        size_t gap = line.find_first_of(" \t", first);
        std::string word = line.substr(first, gap == std::string::npos ? gap : gap - first);
        std::string args;
        if (gap != std::string::npos) {
            size_t a = line.find_first_not_of(" \t", gap);
            if (a != std::string::npos) args = line.substr(a);
        }
        // Escapes the whole message, because the name, the command word and the arguments can all
        // hold odd bytes. It returns false so that callers can return its result directly.
        auto fail = [&](const std::string &why) {
            message = shown_text(std::string(name) + ":" + std::to_string(number) + ": " + why);
            return false;
        };
        const script_command *command = find_command(word);
        if (!command) return fail("unknown command '" + word + "'");
        script_op op;
        op.command = command;
        op.line = number;
        std::string error;
        if (!command->parse(args, op, error)) return fail(word + " " + error + " (" +
                                                          command->usage + ")");
        if (std::strcmp(command->name, "type") == 0) {
            std::vector<int> chars;
            // The text is decoded here so that a bad character stops the script from loading
            // instead of failing midway through a run.
            if (!decode_utf8(op.text, chars)) return fail("type text is not valid UTF-8");
            for (int ch : chars) {
                if (ch > 0xFFFF) return fail("type text holds a character beyond 16 bits");
                script_op c;
                c.command = &char_command;
                c.line = number;
                c.numbers = {ch};
                // One op per character, each with the source line's number: "type Hi" adds two ops
                // and takes two polls. The "type" op itself is not added.
                ops.push_back(c);
            }
            continue;
        }
        ops.push_back(std::move(op));
    }
    return true;
}

bool script_load(const char *path, std::string &message) {
    // Scripts are small; a device that never ends, a pipe, or a wrong name
    // pointing at some huge file is refused instead of being read.
    constexpr size_t max_script_bytes = 16 << 20;
    std::string text;
    int status = read_regular_file(path, max_script_bytes, text);
    if (status != file_ok) {
        // Saved first, since building the message may change errno.
        int saved = errno;
        message = shown_text(path) + ": cannot be read: " + file_status_text(status, max_script_bytes, saved);
        return false;
    }
    // Parsed into a local list, so a script with an error replaces nothing; script_start runs only
    // after every line has passed.
    std::vector<script_op> ops;
    if (!script_parse(path, text, ops, message)) return false;
    script_start(std::move(ops));
    return true;
}

void script_start(std::vector<script_op> ops) {
    runner = script_runner{};
    runner.ops = std::move(ops);
    runner.active = true;
    random_play = random_play_state{};
    pending_release.clear();
    modifier_state = 0;
    set_event_source({script_active, script_poll});
}

bool script_active() { return runner.active; }

void script_stop() {
    runner = script_runner{};
    random_play = random_play_state{};
    pending_release.clear();
    modifier_state = 0;
}

void script_poll() {
    if (!runner.active) return;
    if (!pending_release.empty()) {
        release_combo(pending_release);
        pending_release.clear();
    }
    if (runner.polls_left > 0) {
        runner.polls_left--;
        return;
    }
    if (random_play.polls_left > 0) {
        random_step(random_play);
        return;
    }
    while (runner.next < runner.ops.size()) {
        const script_op &op = runner.ops[runner.next++];
        int polls = op.command->run(op);
        if (polls > 0) {
            runner.polls_left = polls - 1;
            return;
        }
    }
    end_action();
}

void script_set_end_action(void (*action)()) { end_action = action ? action : quit_program; }


} // namespace vtl
