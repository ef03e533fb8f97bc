// Raw SAM sound (signed 8-bit mono at 8363 Hz) rewritten as an unsigned
// 8-bit PCM WAV file.
#include <cstdio>
#include <string>
#include <vector>

#include "audio/wav_stream.h"
#include "platform/atomic_write.h"
#include "platform/bounded_read.h"

namespace vtl {

namespace {

constexpr uint32_t sam_rate = 8363;

void put_word(std::vector<uint8_t> &out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put_dword(std::vector<uint8_t> &out, uint32_t v) {
    put_word(out, v & 0xFFFF);
    put_word(out, v >> 16);
}

void put_tag(std::vector<uint8_t> &out, const char *tag) { out.insert(out.end(), tag, tag + 4); }

} // namespace

int convert_sam(const char *sam_path, const char *wav_path) {
    std::vector<uint8_t> raw;
    // An empty file holds no sound: a WAV made of it would only be refused.
    if (read_regular_file(sam_path, max_sound_file_bytes - 44, raw) != file_ok || raw.empty()) return -1;
    uint32_t length = static_cast<uint32_t>(raw.size());
    std::vector<uint8_t> wav;
    wav.reserve(44 + raw.size());
    put_tag(wav, "RIFF");
    put_dword(wav, length + 36);
    put_tag(wav, "WAVE");
    put_tag(wav, "fmt ");
    put_dword(wav, 16);
    put_word(wav, 1);        // PCM
    put_word(wav, 1);        // mono
    put_dword(wav, sam_rate);
    put_dword(wav, sam_rate); // bytes a second
    put_word(wav, 1);        // bytes a frame
    put_word(wav, 8);        // bits
    put_tag(wav, "data");
    put_dword(wav, length);
    for (uint8_t b : raw) wav.push_back(static_cast<uint8_t>(b - 0x80));

    // Only a complete file takes the name the next start looks for.
    if (write_file_atomically(wav_path, wav.data(), wav.size()) != write_ok) return -1;
    return 0;
}

} // namespace vtl
