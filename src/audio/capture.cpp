// Capture: each advance of the virtual clock mixes exactly the frames that
// correspond to the new time. The file is written through the atomic
// writer: it appears complete under its name when the capture stops, or not
// at all. Every write is checked; after the first failure the mixing goes
// on and nothing more is written, and stopping reports the failure.
#include "audio/capture.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "audio/audio.h"
#include "audio/mixer.h"
#include "platform/atomic_write.h"

namespace vtl {

namespace {

bool following = false;
atomic_file capture{};
FILE *capture_file = nullptr; // capture.file while nothing has failed
int failure = 0;              // the errno of the first failed write
uint32_t start_ms = 0;
uint64_t frames_done = 0;
std::vector<int16_t> chunk;

// Keeps the first cause; the temporary file stays open until stop.
void fail_capture() {
    if (!failure) failure = errno ? errno : EIO;
    capture_file = nullptr;
}

void put_le(uint8_t *p, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; i++) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void write_header() {
    uint32_t rate = static_cast<uint32_t>(audio_state.output_rate);
    uint64_t data = frames_done * 4;
    uint32_t data_bytes = data > 0xFFFFFFD0u ? 0xFFFFFFD0u : static_cast<uint32_t>(data);
    uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    put_le(h + 4, data_bytes + 36, 4);
    put_le(h + 16, 16, 4);
    put_le(h + 20, 1, 2); // PCM
    put_le(h + 22, 2, 2); // stereo
    put_le(h + 24, rate, 4);
    put_le(h + 28, rate * 4, 4);
    put_le(h + 32, 4, 2);
    put_le(h + 34, 16, 2);
    h[36] = 'd', h[37] = 'a', h[38] = 't', h[39] = 'a';
    put_le(h + 40, data_bytes, 4);
    bool ok = std::fseek(capture_file, 0, SEEK_SET) == 0 &&
              std::fwrite(h, 1, sizeof h, capture_file) == sizeof h &&
              std::fseek(capture_file, 0, SEEK_END) == 0;
    if (!ok) fail_capture();
}

} // namespace

int start_capture(const char *path, uint32_t now_ms) {
    stop_capture();
    following = true;
    start_ms = now_ms;
    frames_done = 0;
    failure = 0;
    if (!path || !path[0]) return 0;
    int status = atomic_begin(capture, path);
    if (status != write_ok) {
        failure = status == write_not_regular ? EINVAL : errno;
        errno = failure;
        return -1;
    }
    capture_file = capture.file;
    write_header();
    if (!capture_file) {
        atomic_abandon(capture);
        errno = failure;
        return -1;
    }
    return 0;
}

std::string capture_error_text(int error_number) {
    return error_number == EINVAL ? "not a regular file" : std::strerror(error_number);
}

int stop_capture() {
    following = false;
    if (!capture.file) return 0; // nothing open: no capture, or one that never started
    if (capture_file) write_header();
    if (!capture_file) {
        atomic_abandon(capture);
        capture_file = nullptr;
        errno = failure;
        return -1;
    }
    capture_file = nullptr;
    if (atomic_finish(capture) != write_ok) {
        failure = errno ? errno : EIO;
        return -1;
    }
    return 0;
}

void audio_clock_advanced(uint32_t now_ms) {
    if (!following || now_ms < start_ms) return;
    uint64_t target = static_cast<uint64_t>(now_ms - start_ms) * static_cast<uint32_t>(audio_state.output_rate) / 1000;
    if (target <= frames_done) return;
    uint64_t due = target - frames_done;
    const int piece = 4096;
    chunk.resize(2 * piece);
    while (due > 0) {
        int frames = due < piece ? static_cast<int>(due) : piece;
        audio_render(chunk.data(), frames);
        if (capture_file &&
            std::fwrite(chunk.data(), sizeof(int16_t), 2 * frames, capture_file) != size_t(2 * frames))
            fail_capture();
        frames_done += frames;
        due -= frames;
    }
    if (capture_file) write_header();
}

} // namespace vtl
