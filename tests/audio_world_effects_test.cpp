// A loaded world's own sound effects are the ones played by number; a world
// without them brings back the built-in table.
#include "audio_support.h"
#include "world_fixture.h"

#include "audio/sound_effects.h"
#include "audio/speaker.h"
#include "world/world_file.h"

namespace vtl::test {
namespace {

using vtl_test::build_fixture;
using vtl_test::quiet_load;
using vtl_test::world_holder;

using world_effects_test = audio_test;

int first_queued_frequency() {
    std::vector<queued_note> notes(note_queue_size);
    notes.resize(copy_queued_notes(notes.data(), note_queue_size));
    return notes.empty() ? -1 : notes[0].frequency;
}

TEST_F(world_effects_test, LoadingAWorldInstallsItsEffects) {
    build_fixture("full.txt", dir / "a.vtl");
    world_holder h;
    ASSERT_EQ(vtl_test::load_in_effect(h.w, (dir / "a.vtl").c_str(), 0, nullptr, quiet_load()), 0);
    ASSERT_STREQ(h.w.world_sfx[7], "-c+c");
    play_effect(7);
    int world_note = first_queued_frequency();
    clear_notes();
    set_world_effects(nullptr, false);
    play_effect(7);
    int builtin_note = first_queued_frequency();
    clear_notes();
    EXPECT_EQ(world_note, 127); // "-c": C an octave down
    EXPECT_NE(world_note, builtin_note);
}

} // namespace
} // namespace vtl::test
