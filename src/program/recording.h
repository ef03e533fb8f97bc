// Recording play as an animated GIF: the record key, the script's command,
// a frame after every game cycle of play, and what the player is told on
// the message line.
#pragma once

namespace vtl {

struct world;

// Reserves the record key for play while it is set (record_key not 0);
// the world's robots then never see it.
void reserve_record_key(const world &w);
// Starts or stops the recording when the record key was pressed.
void take_record_key(world &w);
// Starts recording into path, or, when path is null, into the next free
// "record%d.gif" where the screenshots go. False (and a message, when w
// has a board to show it on) when it cannot start.
bool start_recording(world *w, const char *path);
// Writes the recording and says so on w's message line (w may be null).
void stop_recording(world *w);
bool recording_now();
// After each game cycle of play: the screen as the recording's next frame,
// lasting as long as a cycle of the speed the game runs at.
void record_cycle(world &w);

} // namespace vtl
