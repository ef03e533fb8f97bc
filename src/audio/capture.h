// Headless sound: the mixer follows the virtual clock, and what it mixes can
// be written to a WAV file for tests and authors.
#pragma once

#include <cstdint>
#include <string>

namespace vtl {

// Starts following the clock from now_ms; path empty means mix and discard.
// 0, or -1 with errno when the capture file cannot be written (EINVAL: it
// is not a regular file; the run goes on, the caller tells the user).
// The file is a regular one, replaced only when the capture is complete.
int start_capture(const char *path, uint32_t now_ms);
// Finishes the WAV header and puts the file in place. 0, or -1 with errno
// when any write, the flush, the sync, the close or the rename of a started
// capture failed; the target is then left as it was.
int stop_capture();
// The text for a capture's errno ("not a regular file" for EINVAL).
std::string capture_error_text(int error_number);

} // namespace vtl
