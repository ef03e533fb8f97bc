// The event pump: the loops' one way to take the platform's events into the
// input state, and the seam through which scripted runs feed their own.
#pragma once

namespace vtl {

struct input_event;
struct input_services;

// Handles every pending event, then the key-repeat step; never waits.
int update_events();
// Like update_events, but first blocks until one event arrives.
int wait_for_event();
// update_events, then sleeps so that paced calls are at least 30 ms apart.
int update_events_paced();

// Hands the input state the platform's pointer and raw waits, with the
// display's operations (any of which may be null).
void install_platform_input_services(const input_services &display);

// A source of events that runs before the platform's queue is read: the input
// script of repeatable runs. While it is active, every poll first lets it
// push its events into the platform's queue.
struct event_source {
    bool (*active)();
    void (*poll)();
};
void set_event_source(const event_source &source);
// Puts an event on the platform's queue as if the platform had delivered it,
// so that what a source pushes takes the player's own path. Keys, pointer and
// pad events only.
void push_platform_event(const input_event &event);
// True while an installed source is active: keys can come without a window.
bool event_source_active();

} // namespace vtl
