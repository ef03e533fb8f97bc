// The thin layer between the program and the platform library: start and
// shutdown, the clock and sleeping, the pointer, joysticks. The event pump
// that reads the platform's queue is the input layer's (input/event_pump.h).
// Every other subsystem reaches the platform through these.
#pragma once

#include <cstdint>
#include <ctime>

namespace vtl {

struct config_record;

// Starts the platform library (video, audio, joysticks; Unicode key text).
// A headless run selects the dummy video driver and the virtual clock.
int platform_init(const config_record &config);
// Shuts the platform down and hands over to the handheld's menu program;
// where there is none, ends the process with the given status.
[[noreturn]] void platform_quit(int status = 0);

// SIGTERM and SIGINT, caught from platform_init on: true once one came.
// Code that can run for long without polling events (a long robot cycle)
// asks this and stops early; honour_quit_signal then ends the program
// cleanly, as leaving the title screen does, without any confirmation.
// The event pump calls honour_quit_signal at every poll.
bool quit_requested_by_signal();
void honour_quit_signal();
// Whether the window's close button was pressed and the event waits in the
// queue, looked at without taking it (so the next poll still answers it with
// its confirmation). Never true without a window; it pumps the platform's
// queue, so long loops ask it only now and then.
bool window_close_pending();

// Notes that the run failed: a later normal end (status 0) ends with this
// status instead. The first failure noted is kept.
void platform_note_failure(int status = 1);
int platform_failure_status();

// True once a video mode is set: a window (or the framebuffer) is on screen.
bool platform_window_open();
void move_pointer_to(int x, int y);
uint32_t ticks_ms();
void sleep_ms(uint32_t ms);
void open_joysticks();
uint32_t video_flags(int depth, int fullscreen, int resizable);

// The virtual clock of headless runs: ticks advance only by sleeping and
// polling, so identical inputs give identical runs.
bool clock_is_virtual();
void set_virtual_clock(bool on);
void advance_virtual_clock(uint32_t ms);
// The time of day robots read, broken down into local time. Under the
// virtual clock it is 2000-01-01 00:00:00 plus the virtual time, so runs
// repeat exactly.
void wall_clock(std::tm &out);
// Called with the new time whenever the virtual clock advances (audio
// capture mixes exactly that much sound).
void set_clock_listener(void (*listener)(uint32_t now_ms));

// Runs before the platform shuts down, last registered first (at most 8).
void platform_on_quit(void (*hook)());

} // namespace vtl
