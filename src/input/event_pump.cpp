// The event pump: takes the platform's events (after the input script, when
// one runs, has pushed its own), turns each into the system's input event
// and hands it to the input state.
#include "input/event_pump.h"

#include <SDL.h>

#include "input/input_state.h"
#include "platform/platform.h"

namespace vtl {

namespace {

// Carries input between SDL's queue and the input state, translating SDL events to input_event
// and, for scripted input, back again. A poll advances the virtual clock, lets the active source
// push events into SDL's queue, then drains that queue through translate and handle_event, so
// scripted and real input share one path. The waiting form handles a single event, and both finish
// with the key-repeat step. The source held here is shared by all of these and decides whether
// waiting polls or blocks.
event_source source{};

input_event translate(const SDL_Event &e) {
    input_event out;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out.type = e.type == SDL_KEYDOWN ? input_event_type::key_down : input_event_type::key_up;
        out.symbol = e.key.keysym.sym;
        out.text = e.key.keysym.unicode;
        out.num_lock = (e.key.keysym.mod & KMOD_NUM) != 0;
        break;
    case SDL_MOUSEMOTION:
        out.type = input_event_type::mouse_motion;
        out.x = e.motion.x;
        out.y = e.motion.y;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        out.type = e.type == SDL_MOUSEBUTTONDOWN ? input_event_type::mouse_button_down
                                                 : input_event_type::mouse_button_up;
        out.button = e.button.button;
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        out.type = e.type == SDL_JOYBUTTONDOWN ? input_event_type::pad_button_down
                                               : input_event_type::pad_button_up;
        out.pad = e.jbutton.which;
        out.button = e.jbutton.button;
        break;
    case SDL_JOYAXISMOTION:
        out.type = input_event_type::pad_axis;
        out.pad = e.jaxis.which;
        out.axis = e.jaxis.axis;
        out.value = e.jaxis.value;
        break;
    case SDL_QUIT: out.type = input_event_type::quit; break;
    case SDL_VIDEORESIZE:
        out.type = input_event_type::resize;
        out.x = e.resize.w;
        out.y = e.resize.h;
        break;
    case SDL_VIDEOEXPOSE: out.type = input_event_type::exposed; break;
    case SDL_ACTIVEEVENT:
        out.type = input_event_type::activity;
        out.gain = e.active.gain;
        out.activity = (e.active.state & SDL_APPMOUSEFOCUS ? activity_mouse_focus : 0) |
                       (e.active.state & SDL_APPINPUTFOCUS ? activity_input_focus : 0) |
                       (e.active.state & SDL_APPACTIVE ? activity_visible : 0);
        break;
    default: break;
    }
    return out;
}

// Each poll is one step of the script and, on the virtual clock, one
// millisecond, so that loops which poll without sleeping still see time pass.
void begin_poll() {
    honour_quit_signal();
    advance_virtual_clock(1);
    if (event_source_active()) source.poll();
}

bool wait_raw(input_event &event) {
    SDL_Event e;
    // Events already queued come first: a script steps only when the program
    // finds nothing to handle, or a one-event wait would fall behind it.
    if (event_source_active() && SDL_PollEvent(&e)) {
        event = translate(e);
        return true;
    }
    for (;;) {
        if (event_source_active()) {
            begin_poll();
            if (SDL_PollEvent(&e)) break;
            if (!clock_is_virtual()) SDL_Delay(1);
            continue;
        }
        // Waiting in steps, as the library's own wait does, so that a
        // signal is seen while nothing else happens.
        honour_quit_signal();
        if (SDL_PollEvent(&e)) break;
        SDL_Delay(10);
    }
    event = translate(e);
    return true;
}

} // namespace

void set_event_source(const event_source &s) { source = s; }

// The reverse of translate for keys, mouse and pad: a field added to one for these must be added
// to the other, or scripted input will differ from real input.
void push_platform_event(const input_event &in) {
    // Zeroed so that fields the cases don't set, such as the scan code or relative motion, hold no
    // leftover values.
    SDL_Event e{};
    bool down = in.type == input_event_type::key_down ||
                in.type == input_event_type::mouse_button_down ||
                in.type == input_event_type::pad_button_down;
    switch (in.type) {
    case input_event_type::key_down:
    case input_event_type::key_up:
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = static_cast<SDLKey>(in.symbol);
        e.key.keysym.mod = in.num_lock ? KMOD_NUM : KMOD_NONE;
        e.key.keysym.unicode = in.text;
        break;
    case input_event_type::mouse_motion:
        e.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<Uint16>(in.x);
        e.motion.y = static_cast<Uint16>(in.y);
        break;
    case input_event_type::mouse_button_down:
    case input_event_type::mouse_button_up:
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = static_cast<Uint8>(in.button);
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<Uint16>(in.x);
        e.button.y = static_cast<Uint16>(in.y);
        break;
    case input_event_type::pad_button_down:
    case input_event_type::pad_button_up:
        e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
        e.jbutton.which = static_cast<Uint8>(in.pad);
        e.jbutton.button = static_cast<Uint8>(in.button);
        e.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        break;
    case input_event_type::pad_axis:
        e.type = SDL_JOYAXISMOTION;
        e.jaxis.which = static_cast<Uint8>(in.pad);
        e.jaxis.axis = static_cast<Uint8>(in.axis);
        e.jaxis.value = static_cast<Sint16>(in.value);
        break;
    // Quit, resize and activity events are not pushed; they return here before reaching the queue.
    default: return;
    }
    SDL_PushEvent(&e);
}

// The source starts out empty, so the pointer is tested before it is called.
bool event_source_active() { return source.active && source.active(); }

void install_platform_input_services(const input_services &display) {
    // Works on a copy: the display's services are kept except the two this layer supplies itself.
    input_services s = display;
    s.move_pointer_to = move_pointer_to;
    s.wait_raw_event = wait_raw;
    set_input_services(s);
}

int update_events() {
    input_begin_update();
    // Runs before the queue is drained, so events the script pushes in this step are handled in
    // the same call.
    begin_poll();
    int result = 0;
    SDL_Event e;
    while (SDL_PollEvent(&e)) result |= handle_event(translate(e), ticks_ms());
    // Repeats are worked out after the queue is empty, from the key state those events left.
    return result | repeat_step(ticks_ms());
}

int wait_for_event() {
    input_begin_update();
    input_event event;
    int result = 0;
    // Takes one event and leaves the others queued. If the wait fails, the repeat step still runs.
    if (wait_raw(event)) result = handle_event(event, ticks_ms());
    return result | repeat_step(ticks_ms());
}

int update_events_paced() {
    int result = update_events();
    uint32_t now = ticks_ms();
    // The first call has no earlier mark to measure from, so it sets one and returns without
    // sleeping.
    if (!input_state.pace_started) {
        input_state.pace_started = true;
        input_state.pace_time = now;
        return result;
    }
    // The mark is the time after sleeping, so that every pair of successive
    // calls is 30 ms apart, not only every other pair.
    uint32_t since = now - input_state.pace_time;
    // With the mark at 1000 and now at 1012, 18 ms are slept and the mark becomes 1030. At 1050
    // there is no sleep and the mark becomes 1050, so lost time is not caught up.
    uint32_t pause = since < 30 ? 30 - since : 0;
    input_state.pace_time = now + pause;
    if (pause) sleep_ms(pause);
    return result;
}

} // namespace vtl
