// Headless sound: the mixer follows the virtual clock, and what it mixes can
// be written to a WAV file for tests and authors.
#pragma once

#include <cstdint>

namespace vtl {

// Starts following the clock from now_ms; path empty means mix and discard.
// 0, or -1 when the capture file cannot be written (the run goes on; the
// caller tells the user).
int start_capture(const char *path, uint32_t now_ms);
// Finishes the WAV header and closes the file.
void stop_capture();

} // namespace vtl
