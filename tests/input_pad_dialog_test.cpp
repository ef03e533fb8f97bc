// The pad through its configured maps drives a dialog exactly as the keys
// do, and key auto-repeat keeps its timings under the virtual clock, both on
// the real event path.
#include <cstring>

#include "ui/dialog.h"
#include "ui_support.h"

namespace vtl::test {
namespace {

using PadDialogTest = ui_fixture;

struct dialog_run {
    int result, choice, number;
    std::vector<std::array<text_cell, screen_cells>> screens;
};

dialog_run run_settings(const std::string &script_text) {
    static const char *choices[] = {"Music on", "Music off", "Music soft"};
    dialog_run out{};
    out.choice = 0;
    out.number = 50;
    frames.clear();
    play(script_text);
    element *elements[] = {make_radio(2, 2, choices, 3, 10, &out.choice),
                           make_number(2, 6, "Volume: ", 0, 100, false, &out.number),
                           make_button(2, 8, "OK", 10), make_button(10, 8, "Cancel", 11)};
    dialog d;
    make_dialog(d, 10, 5, 40, 12, "Settings", elements, 4, 0);
    out.result = run_dialog(nullptr, d);
    free_dialog(d);
    for (const auto &f : frames) out.screens.push_back(f.cells);
    return out;
}

TEST_F(PadDialogTest, PadDrivesADialogExactlyAsKeys) {
    config_apply_setting(config, "joy1button3=13");
    config_apply_setting(config, "joy1axis1=276, 275");
    // right right return | right left right return | right left return
    const char *steps = "RRE" "RLRE" "RLE";
    std::string keys, pad;
    for (const char *p = steps; *p; p++) {
        switch (*p) {
        case 'R':
            keys += "press right\nrelease right\n";
            pad += "pad_axis 1 1 32767\npad_axis 1 1 0\n";
            break;
        case 'L':
            keys += "press left\nrelease left\n";
            pad += "pad_axis 1 1 -32000\npad_axis 1 1 2000\n";
            break;
        case 'E':
            keys += "press return\nrelease return\n";
            pad += "pad_press 1 3\npad_release 1 3\n";
            break;
        }
    }
    dialog_run by_keys = run_settings(keys);
    dialog_run by_pad = run_settings(pad);
    EXPECT_EQ(by_keys.result, 10);
    EXPECT_EQ(by_keys.choice, 2);
    EXPECT_EQ(by_keys.number, 51);
    EXPECT_EQ(by_pad.result, by_keys.result);
    EXPECT_EQ(by_pad.choice, by_keys.choice);
    EXPECT_EQ(by_pad.number, by_keys.number);
    ASSERT_EQ(by_pad.screens.size(), by_keys.screens.size());
    for (size_t i = 0; i < by_keys.screens.size(); i++)
        EXPECT_EQ(0, std::memcmp(by_pad.screens[i].data(), by_keys.screens[i].data(),
                                 sizeof(text_cell) * screen_cells))
            << "screen " << i << " differs";
}

TEST_F(PadDialogTest, UnmappedPadInputDoesNothing) {
    config_apply_setting(config, "joy1button3=13");
    dialog_run run = run_settings("pad_press 1 4\npad_release 1 4\npad_axis 1 2 32767\n"
                                  "pad_axis 1 2 0\npad_press 1 3\npad_release 1 3\n"
                                  "pad_press 1 3\npad_release 1 3\npad_press 1 3\n");
    EXPECT_EQ(run.choice, 0);
    EXPECT_EQ(run.number, 50);
    EXPECT_EQ(run.result, 10);
}

using RepeatClockTest = ui_fixture;

// Polls update_events (1 ms of virtual time each) and notes when each key
// was reported.
std::vector<std::pair<uint32_t, int>> reports(int polls) {
    std::vector<std::pair<uint32_t, int>> out;
    for (int i = 0; i < polls; i++) {
        update_events();
        if (input_state.key_this_update) out.push_back({ticks_ms(), input_state.key_this_update});
    }
    return out;
}

TEST_F(RepeatClockTest, HeldKeysRepeatAfter250ThenEvery33AndTheStackResumes) {
    play("press a\nwait 400\npress b\nwait 400\nrelease b\nwait 400\nrelease a\nwait 200\n");
    uint32_t t0 = ticks_ms();
    auto got = reports(1400);
    std::vector<uint32_t> a, b;
    for (auto [t, k] : got) (k == 'a' ? a : b).push_back(t - t0);
    // a: pressed at 1, then 252, then every 34 until b goes down at 402.
    ASSERT_GE(a.size(), 6u);
    EXPECT_EQ(a[0], 1u);
    EXPECT_EQ(a[1], 252u);
    for (size_t i = 2; i < 6; i++) EXPECT_EQ(a[i] - a[i - 1], 34u) << i;
    // b: pressed at 402, repeating after 250 ms.
    ASSERT_GE(b.size(), 3u);
    EXPECT_EQ(b[0], 402u);
    EXPECT_EQ(b[1], 653u);
    EXPECT_EQ(b[2], 687u);
    for (uint32_t t : a) EXPECT_FALSE(t > 402 && t < 803) << "a reported while b was held at " << t;
    // b released at 803: a resumes 250 ms later, then every 33 ms, and stops
    // when released at 1204.
    std::vector<uint32_t> later;
    for (uint32_t t : a)
        if (t > 803) later.push_back(t);
    ASSERT_GE(later.size(), 3u);
    EXPECT_EQ(later[0], 803u + 251u);
    EXPECT_EQ(later[1] - later[0], 34u);
    EXPECT_LT(a.back(), 1204u);
    EXPECT_EQ(b.back() < 803u, true);
}

} // namespace
} // namespace vtl::test
