// The play notation, the note queue, effects by number and the speaker's
// square wave.
#include "audio_support.h"

#include <cstring>

#include "audio/sound_effects.h"
#include "audio/speaker.h"

namespace vtl::test {
namespace {

using effects_test = audio_test;

// Copies the notes still waiting without taking them, so a test can call it again and see the same
// queue. The vector starts at full capacity and is then cut to the number of notes copied.
std::vector<queued_note> queued() {
    std::vector<queued_note> out(note_queue_size);
    out.resize(copy_queued_notes(out.data(), note_queue_size));
    return out;
}

// One text and the notes it must queue, in order. Frequency 1 marks a rest, and a duration unit is
// 2 ms.
struct tune_case {
    const char *text;
    std::vector<std::pair<int, int>> notes; // {duration, frequency}
};

// GoogleTest finds this by argument-dependent lookup and prints the text of a failing case instead
// of the raw bytes of the struct.
void PrintTo(const tune_case &c, std::ostream *os) { *os << '"' << c.text << '"'; }

class notation_test : public effects_test, public ::testing::WithParamInterface<tune_case> {};

TEST_P(notation_test, QueuesTheNotesTheTextGives) {
    play_tune(GetParam().text, 0);
    std::vector<std::pair<int, int>> got;
    for (queued_note n : queued()) got.push_back({n.duration, n.frequency});
    EXPECT_EQ(got, GetParam().notes);
}

// A note on the same semitone as the last one, whatever its octave, gives up part of its length to
// a rest: "cc" queues 18, then 2 of rest and 16 of c. An "x" between them does not lift this.
// Sharps and flats cross into the next octave, so b# is 508 and c$ is 240, except at the ends: 6b#
// stays at 2032 and 0c$ at 60. Each dot multiplies the length by 1.5 (144, 216, 324) and "!"
// divides it by 3 (576 to 192).
INSTANTIATE_TEST_SUITE_P(
    texts, notation_test,
    ::testing::Values(
        tune_case{"c", {{18, 254}}},
        tune_case{"cc", {{18, 254}, {2, 1}, {16, 254}}},
        tune_case{"zcc", {{9, 254}, {1, 1}, {8, 254}}},
        tune_case{"c+c", {{18, 254}, {2, 1}, {16, 508}}},
        tune_case{"c#d$", {{18, 269}, {2, 1}, {16, 269}}},
        tune_case{"cxc", {{18, 254}, {18, 1}, {2, 1}, {16, 254}}},
        tune_case{"cdc", {{18, 254}, {18, 285}, {18, 254}}},
        tune_case{"b#d", {{18, 508}, {18, 285}}},
        tune_case{"6b#", {{18, 2032}}},
        tune_case{"c$", {{18, 240}}},
        tune_case{"0c$", {{18, 60}}},
        tune_case{"6e#f$", {{18, 2712}, {18, 2560}}},
        tune_case{"6e#f", {{18, 2712}, {2, 1}, {16, 2712}}},
        tune_case{"q.cq..d", {{216, 254}, {324, 285}}},
        tune_case{"w!c", {{192, 254}}},
        tune_case{"x", {{18, 1}}},
        tune_case{"Q-C+++++++++D", {{144, 127}, {144, 2280}}},
        tune_case{"7c9d", {{18, 254}, {18, 285}}},
        tune_case{"hc, ?*~g", {{288, 254}, {288, 381}}},
        tune_case{"", {}}),
    [](const ::testing::TestParamInfo<tune_case> &info) { return "case" + std::to_string(info.index); });

// Growing by half with each dot, a whole note of 576 would pass the range of a signed 32-bit
// integer at the 38th dot, and this text has more.
TEST_F(effects_test, DotsCannotOverflowTheDuration) {
    play_tune("w...................................................................c", 0);
    std::vector<queued_note> q = queued();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_GT(q[0].duration, 576);
}

TEST_F(effects_test, SpeakerOffQueuesNothingButSamplesStillPlay) {
    write_file("boom.wav", wav_image(8363, 1, 16, constant(500, 8363)));
    set_speaker_switch(0);
    play_tune("cdefg", 0);
    EXPECT_EQ(notes_playing(), 0);
    EXPECT_TRUE(queued().empty());
    play_tune("&boom.wav&", 0);
    // The count is 1 with no sample playing, so 2 means the sample started.
    EXPECT_EQ(audio_stream_count(), 2);
}

TEST_F(effects_test, EffectWhilePlayingQueuesNothingButRobotPlayAppends) {
    play_effect(13); // "zax": 9 of A, then a rest
    // Nothing is rendered in this test, so no note leaves the queue and its size changes only
    // through the play calls.
    size_t first = queued().size();
    ASSERT_EQ(first, 2u);
    play_effect(2);
    EXPECT_EQ(queued().size(), first);
    play_tune("c", 0);
    EXPECT_EQ(queued().size(), first + 1);
}

TEST_F(effects_test, EmptyAndOutOfRangeEffectsPlayNothing) {
    for (int n : {49, -1, 50, 1000}) play_effect(n);
    EXPECT_EQ(notes_playing(), 0);
    EXPECT_EQ(builtin_effect(50), nullptr);
    EXPECT_STREQ(builtin_effect(0), "5c-gec-gec");
}

TEST_F(effects_test, WorldEffectsReplaceTheBuiltInOnes) {
    char effects[effect_count][effect_size] = {};
    std::strcpy(effects[3], "w6c");
    std::memset(effects[4], 'd', effect_size); // no NUL: read as 68 characters
    set_world_effects(effects, true);
    play_effect(3);
    ASSERT_EQ(queued().size(), 1u);
    EXPECT_EQ(queued()[0].frequency, 2032);
    // play_effect queues nothing while notes wait, so the queue must be emptied before the next
    // effect is tried.
    clear_notes();
    play_effect(4);
    EXPECT_EQ(queued().size(), 1u + 67 * 2); // every repeat gets a rest
    clear_notes();
    // Slot 3 of the array still holds "w6c"; the false flag alone brings the built-in text back.
    set_world_effects(effects, false);
    play_effect(3); // "-c+c+c-g-g-g" again
    EXPECT_EQ(queued()[0].frequency, 127);
    set_world_effects(nullptr, false);
}

TEST_F(effects_test, QueueHolds4095NotesUntilOneIsTaken) {
    // The last 905 of these notes find the queue full and are dropped.
    for (int i = 0; i < 5000; i++) queue_note(100 + i, 1);
    EXPECT_EQ(queued_note_count(), 4095);
    // The speaker takes a note when its 2 ms silence ends.
    render(200);
    int left_after = queued_note_count();
    EXPECT_LT(left_after, 4095);
    // Frequency 7 lies outside the 100 to 5099 used above, so finding it at the back proves that
    // the new note got the freed place.
    queue_note(7, 1);
    std::vector<queued_note> q = queued();
    EXPECT_EQ(q.back().frequency, 7);
    clear_notes();
    EXPECT_EQ(notes_playing(), 0);
    EXPECT_EQ(queued_note_count(), 0);
}

// notes_playing reports notes still waiting in the queue, not the one that is sounding.
TEST_F(effects_test, NotesPlayingEndsWhenTheLastNoteIsTaken) {
    play_tune("c", 0);
    EXPECT_EQ(notes_playing(), 1);
    render(100); // the start-up silence ends and c is taken
    EXPECT_EQ(notes_playing(), 0);
    EXPECT_FALSE(all_zero(render(1000))); // c still sounds
}

// Notes are as long as the notation says plus one unit: c sounds 19 units
// (38 ms, 1675 frames) at 254 Hz with amplitude 16 * 255 + 16.
TEST_F(effects_test, SpeakerPlaysASquareWaveOfTheNote) {
    play_tune("c", 0);
    std::vector<int16_t> out = left(render(4410));
    // A square wave has no zero frames while it sounds, so trimming zeros at both ends leaves
    // exactly the note.
    size_t start = 0;
    while (start < out.size() && out[start] == 0) start++;
    size_t end = out.size();
    while (end > start && out[end - 1] == 0) end--;
    EXPECT_EQ(end - start, 1675u);
    EXPECT_LE(start, 89u); // at most the 2 ms silence before it
    for (size_t i = start; i < end; i++) ASSERT_EQ(std::abs(out[i]), 4096) << i;
    std::vector<int16_t> tone(out.begin() + start, out.begin() + end);
    EXPECT_NEAR(crossing_frequency(tone, 44100), 254, 3);
}

TEST_F(effects_test, SpeakerLevelSetsTheAmplitude) {
    set_speaker_level(1);
    play_tune("c", 0);
    std::vector<int16_t> out = render(2000);
    int peak = 0;
    for (int16_t v : out) peak = std::max(peak, std::abs(int(v)));
    // Level 1 puts 31 where the full amplitude has 255, giving 512 instead of 4096.
    EXPECT_EQ(peak, 16 * 31 + 16);
}

TEST_F(effects_test, SpeakerOffMidTuneSilencesTheRest) {
    play_tune("wcwd", 0);
    render(4410);
    set_speaker_switch(0);
    EXPECT_TRUE(all_zero(render(4410))); // the rest of c's 1154 ms
    // With the two renders before it this makes 52920 frames, or 1200 ms, which is past the end of
    // c, so d has been taken by now.
    render(44100);
    EXPECT_TRUE(all_zero(render(4410))); // d is taken as silence
    EXPECT_EQ(notes_playing(), 0);
}

TEST_F(effects_test, ClearNotesCutsTheSoundingNote) {
    play_tune("wc", 0);
    render(1000);
    clear_notes();
    // These 100 frames, a little over 2 ms, are discarded: the cut may take that long to be heard.
    // Uncut, the whole note would last far beyond the frames checked next.
    render(100);
    EXPECT_TRUE(all_zero(render(1000)));
}

// Samples named in strings: a 8363 Hz recording of 836.3 Hz shows the rate
// it was played at by its pitch.
class sample_string_test : public effects_test {
  protected:
    void SetUp() override {
        effects_test::SetUp();
        // Ten samples make one cycle, and the recording lasts a second at its own rate, longer
        // than the half second that pitch() renders.
        write_file("boom.wav", wav_image(8363, 1, 16, sine(836.3, 8363, 8363, 12000)));
    }
    double pitch() { return crossing_frequency(left(render(22050)), 44100); }
};

TEST_F(sample_string_test, OwnRateWithoutANote) {
    play_tune("&boom.wav&", 0);
    EXPECT_NEAR(pitch(), 836.3, 4);
    EXPECT_EQ(notes_playing(), 0);
}

TEST_F(sample_string_test, NoteGivesThePeriodAndEndsTheText) {
    play_tune("&boom.wav&cdef", 0); // 1789682 / 428 = 4181 a second
    EXPECT_NEAR(pitch(), 836.3 * 4181 / 8363, 3);
    EXPECT_EQ(notes_playing(), 0);
}

TEST_F(sample_string_test, OctaveFourCPlaysAtTheRecordedRate) {
    // Octave 4 halves the period of 428 used by the default octave: 1789682 / 214 = 8363.
    play_tune("4&boom.wav&c", 0);
    EXPECT_NEAR(pitch(), 836.3, 4);
}

TEST_F(sample_string_test, UnderscoreChoosesSampleOrSpeaker) {
    play_tune("&boom.wav&_cde", 0);
    EXPECT_EQ(audio_stream_count(), 2);
    EXPECT_EQ(notes_playing(), 0);
    // Brings the stream count back to 1, so the second play is judged by itself. With music off,
    // the same text leaves the sample out and queues c, d and e for the speaker.
    stop_samples();
    set_music_switch(0);
    play_tune("&boom.wav&_cde", 0);
    EXPECT_EQ(audio_stream_count(), 1);
    EXPECT_EQ(queued().size(), 3u);
}

TEST_F(sample_string_test, LaterNameReplacesAndTrailingAmpersandStops) {
    write_file("other.wav", wav_image(44100, 1, 16, constant(321, 44100)));
    play_tune("&boom.wav&&other.wav&", 0);
    // The constant 321 identifies other.wav; the sine of boom.wav would give changing values.
    EXPECT_EQ(render(500).back(), 321);
    stop_samples();
    play_tune("c&", 0);
    EXPECT_EQ(queued().size(), 1u);
    EXPECT_EQ(audio_stream_count(), 1);
    // A last "&" ends the text and plays nothing, not even a name before it.
    play_tune("&boom.wav&&", 0);
    EXPECT_EQ(audio_stream_count(), 1);
    // A name that runs to the end of the text still plays.
    play_tune("&other.wav", 0);
    EXPECT_EQ(audio_stream_count(), 2);
}

} // namespace
} // namespace vtl::test
