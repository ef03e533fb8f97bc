// The thin layer between the program and the platform library: start and
// shutdown, the event pump, the clock and sleeping, the pointer, joysticks.
// Every other subsystem reaches the platform through these.
#pragma once

#include <cstdint>

namespace vtl {

struct config_record;

// Starts the platform library (video, audio, joysticks; Unicode key text).
// A headless run selects the dummy video driver and the virtual clock.
int platform_init(const config_record &config);
// Shuts the platform down and hands over to the handheld's menu program;
// where there is none, ends the process with the given status.
[[noreturn]] void platform_quit(int status = 0);

// Handles every pending event, then the key-repeat step; never waits.
int update_events();
// Like update_events, but first blocks until one event arrives.
int wait_for_event();

void move_pointer_to(int x, int y);
uint32_t ticks_ms();
void sleep_ms(uint32_t ms);
void open_joysticks();
uint32_t video_flags(int depth, int fullscreen, int resizable);

// The virtual clock of headless runs: ticks advance only by sleeping and
// polling, so identical inputs give identical runs.
bool clock_is_virtual();

} // namespace vtl
