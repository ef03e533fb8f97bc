// The mixer's own record and the stream interface every sound source fills
// in: the list the device callback walks, and the lock it shares with the
// game thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace vtl {

struct sound_stream;

// Operations of one kind of stream. Order and position operations may be
// null; the rate operations exist only for resampled streams.
struct stream_ops {
    // Adds frames of stereo output into mix; 1 when the stream has finished.
    int (*mix_into)(sound_stream *stream, int32_t *mix, int frames);
    void (*set_stream_volume)(sound_stream *stream, int volume); // 0..255
    void (*set_looping)(sound_stream *stream, int loop);
    void (*jump_to_order)(sound_stream *stream, int order);
    void (*seek_position)(sound_stream *stream, int position);
    int (*current_order)(sound_stream *stream);
    int (*current_position)(sound_stream *stream);
    void (*free_stream)(sound_stream *stream); // releases what it owns and itself
    void (*set_rate)(sound_stream *stream, uint32_t rate);
    uint32_t (*current_rate)(sound_stream *stream);
};

struct sound_stream {
    sound_stream *next_stream = nullptr;
    sound_stream *prev_stream = nullptr;
    int32_t gain = 256;
    int32_t loop_flag = 0;
    const stream_ops *ops = nullptr;
};

struct audio_state_record {
    std::vector<int32_t> accumulator; // one entry per output sample, 2 per frame
    uint32_t buffer_frames = 128;
    int32_t output_rate = 44100;
    int32_t resample_mode = 0; // 0 none, 1 linear, 2 cubic
    sound_stream *module_stream = nullptr;
    sound_stream *speaker_stream = nullptr;
    sound_stream *stream_head = nullptr;
    sound_stream *stream_tail = nullptr;
    std::mutex audio_lock;
    int32_t music_on = 1, pc_speaker_on = 1;
    int32_t music_volume = 8, sample_volume = 8, pc_speaker_volume = 8;
    // False until start-up, and in a desktop run whose sound device could not
    // be opened: then nothing ever drains the note queue.
    bool output_running = false;
};

extern audio_state_record audio_state;

// These expect audio_lock to be held.
void append_stream(sound_stream *stream, int volume, int loop);
void close_stream(sound_stream *stream); // unlinks and frees
void close_all_streams();
void mix_locked(int16_t *out, int frames);

} // namespace vtl
