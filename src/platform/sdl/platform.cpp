// Start and shutdown of the platform library, the clock (real, or virtual in
// headless runs), sleeping, the pointer and joysticks.
#include "platform/platform.h"

#include <ctime>

#include <SDL.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/config.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace vtl {

namespace {

// Holds the platform's process-wide state: which clock runs, who hears it advance, and what runs
// at shutdown. Start-up picks the virtual clock for headless runs, and from then on reading ticks,
// sleeping and the time of day all follow that one flag. Shutdown runs the hooks, stops the
// library, then becomes the menu program or exits.
bool virtual_clock = false;
uint32_t virtual_now = 0;
void (*clock_listener)(uint32_t) = nullptr;
void (*quit_hooks[8])() = {};
int quit_hook_count = 0;

volatile std::sig_atomic_t quit_signal = 0;
int failure_status = 0;

// The video library would turn these signals into a quit request, which
// the loops answer with a confirmation box: a terminal's Ctrl-C or a
// service manager's stop must end the program instead. The handler only
// notes the signal; the next poll ends the program cleanly. It resets to
// the default action, so a second signal ends a program that no longer
// polls.
void note_quit_signal(int signal_number) { quit_signal = signal_number; }

void catch_quit_signals() {
    struct sigaction action {};
    action.sa_handler = note_quit_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

constexpr const char *menu_dir = "/usr/gp2x";
constexpr const char *menu_program = "/usr/gp2x/gp2xmenu";

bool has_display() {
#ifdef __EMSCRIPTEN__
    return true; // the page's canvas
#else
    if (std::getenv("SDL_VIDEODRIVER")) return true;
    if (std::getenv("DISPLAY")) return true;
    struct stat st;
    return ::stat("/dev/fb0", &st) == 0;
#endif
}

// Drivers that draw pictures with letters on the terminal are no display.
bool text_art_driver() {
    char name[32] = "";
    if (!SDL_VideoDriverName(name, sizeof name)) return false;
    return std::strcmp(name, "caca") == 0 || std::strcmp(name, "aalib") == 0;
}

constexpr const char *no_display_message =
    "vantorel: no display to show the game on (DISPLAY is not set and there is no "
    "framebuffer); run with headless=1 to play without one\n";

// A page whose script never returns to the browser shows nothing and
// stores nothing, so a run on the virtual clock still hands control back
// now and then; how often follows the wall clock, which the virtual time
// never sees.
void yield_to_page() {
#ifdef __EMSCRIPTEN__
    static double last = 0;
    double now = emscripten_get_now();
    if (now - last < 15) return;
    emscripten_sleep(0);
    last = emscripten_get_now();
#endif
}

} // namespace

int platform_init(const config_record &config) {
    bool headless = config.automation.headless != 0;
    if (headless) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        virtual_clock = true;
    } else if (!has_display()) {
        std::fputs(no_display_message, stderr);
        std::exit(1);
    }
    Uint32 systems = SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_NOPARACHUTE;
    if (SDL_Init(systems) != 0) {
        std::fprintf(stderr, "vantorel: the video library did not start: %s\n", SDL_GetError());
        std::exit(1);
    }
    if (!headless && text_art_driver()) {
        SDL_Quit();
        std::fputs(no_display_message, stderr);
        std::exit(1);
    }
    catch_quit_signals();
#ifdef __EMSCRIPTEN__
    // The browser's file system starts with a umask that takes every
    // permission off new files; saves must stay readable and writable.
    ::umask(022);
    // The packed resources and startup world sit at the root, which lives
    // only in memory: marked read-only, it sends a world's saves and files
    // to the user's folder, which the browser keeps.
    ::chmod("/", 0555);
#endif
    // A machine without a sound device plays silently.
    if (!headless) SDL_InitSubSystem(SDL_INIT_AUDIO);
    SDL_EnableUNICODE(1);
    return 1;
}

void platform_on_quit(void (*hook)()) {
    if (quit_hook_count < 8) quit_hooks[quit_hook_count++] = hook;
}

bool quit_requested_by_signal() { return quit_signal != 0; }

void honour_quit_signal() {
    if (quit_signal) platform_quit(0);
}

bool window_close_pending() {
    if (virtual_clock || !platform_window_open()) return false;
    SDL_PumpEvents();
    SDL_Event e;
    return SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_QUITMASK) > 0;
}

void platform_note_failure(int status) {
    if (failure_status == 0) failure_status = status;
}

int platform_failure_status() { return failure_status; }

void platform_quit(int status) {
    for (int i = quit_hook_count - 1; i >= 0; i--) quit_hooks[i]();
    quit_hook_count = 0;
    // A failure noted during the run (a world that would not load, a
    // capture that could not be written) is the status of a normal end.
    if (status == 0) status = failure_status;
    SDL_Quit();
    std::fflush(stdout);
    if (::access(menu_program, X_OK) == 0 && ::chdir(menu_dir) == 0)
        ::execl(menu_program, menu_program, static_cast<char *>(nullptr));
    std::exit(status);
}

uint32_t ticks_ms() { return virtual_clock ? virtual_now : SDL_GetTicks(); }

void advance_virtual_clock(uint32_t ms) {
    if (!virtual_clock) return;
    virtual_now += ms;
    // The listener gets the new total, not the step, and runs before the sleeping caller
    // continues.
    if (clock_listener) clock_listener(virtual_now);
}

void sleep_ms(uint32_t ms) {
    if (virtual_clock) {
        advance_virtual_clock(ms);
        yield_to_page();
    } else {
        SDL_Delay(ms);
    }
}

bool clock_is_virtual() { return virtual_clock; }

void wall_clock(std::tm &out) {
    if (virtual_clock) {
        // Whole seconds only: 61500 virtual ms give 00:01:01. Using gmtime_r keeps the result
        // independent of the machine's time zone.
        std::time_t t = 946684800 + static_cast<std::time_t>(virtual_now / 1000);
        gmtime_r(&t, &out);
        return;
    }
    std::time_t t = std::time(nullptr);
    localtime_r(&t, &out);
}
void set_virtual_clock(bool on) { virtual_clock = on; }
void set_clock_listener(void (*listener)(uint32_t now_ms)) { clock_listener = listener; }

bool platform_window_open() { return SDL_GetVideoSurface() != nullptr; }

void move_pointer_to(int x, int y) {
    if (SDL_GetVideoSurface()) SDL_WarpMouse(static_cast<Uint16>(x), static_cast<Uint16>(y));
}

void open_joysticks() {
    int count = SDL_NumJoysticks();
    // SDL sends events only for joysticks that have been opened; those past the sixteenth stay
    // silent.
    for (int i = 0; i < count && i < 16; i++) SDL_JoystickOpen(i);
    SDL_JoystickEventState(SDL_ENABLE);
}

uint32_t video_flags(int depth, int fullscreen, int resizable) {
    // Fullscreen wins over resizable, and only 8-bit depth asks for a hardware palette.
    if (fullscreen) return SDL_FULLSCREEN | (depth == 8 ? SDL_HWPALETTE : 0);
    return resizable ? SDL_RESIZABLE : 0;
}

} // namespace vtl
