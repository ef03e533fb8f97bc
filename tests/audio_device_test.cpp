// The real device path: the platform's audio thread calls the mixer. The
// platform's "disk" driver stands in for a sound card and writes what it
// was given to a file.
#include "audio_support.h"

#include <SDL.h>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "audio/sound_effects.h"
#include "audio/speaker.h"

namespace vtl::test {
namespace {

TEST(audio_device, CallbackThreadPlaysQueuedNotes) {
    char name[] = "/tmp/vtl_device_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    std::string out = std::string(name) + "/device.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    config_record c = audio_config();
    c.automation.headless = 0;
    start_audio(c);
    if (!SDL_WasInit(SDL_INIT_AUDIO) || SDL_GetAudioStatus() != SDL_AUDIO_PLAYING) {
        stop_audio();
        std::filesystem::remove_all(name);
        GTEST_SKIP() << "the platform's disk audio driver is not available";
    }
    play_tune("c", 0);
    // The audio thread takes the note within a few buffers; wait for it.
    for (int i = 0; i < 400 && notes_playing(); i++) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(notes_playing(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop_audio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    std::vector<uint8_t> raw = read_file(out);
    int loud = 0;
    for (size_t i = 0; i + 1 < raw.size(); i += 2) {
        int16_t v = static_cast<int16_t>(raw[i] | raw[i + 1] << 8);
        loud += std::abs(v) == 4096;
    }
    EXPECT_GT(loud, 1000) << raw.size() << " bytes written";
    std::filesystem::remove_all(name);
}

} // namespace
} // namespace vtl::test
