// The input state: key repeat and the held-key stack, pads through their
// maps, keypad translation, scan codes, the pointer and the quit request.
#include <gtest/gtest.h>

#include "input/input_state.h"

using namespace vtl;

namespace {

// With text left at 0 the event carries no character, which is how releases and unprintable keys
// are built here.
input_event key(input_event_type t, int symbol, uint16_t text = 0) {
    input_event e;
    e.type = t;
    e.symbol = symbol;
    e.text = text;
    return e;
}
input_event down(int symbol, uint16_t text = 0) { return key(input_event_type::key_down, symbol, text); }
input_event up(int symbol) { return key(input_event_type::key_up, symbol); }

input_event pad_axis(int pad, int axis, int value) {
    input_event e;
    e.type = input_event_type::pad_axis;
    e.pad = pad;
    e.axis = axis;
    e.value = value;
    return e;
}

// One update at time t: the given events, then the repeat step.
struct Updates {
    // Virtual time in ms. It moves only when a test or reports() moves it, so each expected time
    // below is exact.
    uint32_t now = 0;
    int update(std::initializer_list<input_event> events = {}) {
        // The begin step must come first: it starts a fresh update, so a key reported last time is
        // not returned again. The events and the repeat step then share the same now, so a key
        // pressed at t has waited 0 ms when the repeat step looks at it.
        input_begin_update();
        for (const auto &e : events) handle_event(e, now);
        repeat_step(now);
        return input_state.key_this_update;
    }
    // Advances in steps of ms and returns the times at which key k was reported.
    std::vector<uint32_t> reports(int k, uint32_t until, uint32_t step = 1) {
        std::vector<uint32_t> at;
        while (now < until) {
            // Time moves before the update, so the first moment examined is now + step, and a
            // report made at the starting time is not counted.
            now += step;
            if (update() == k) at.push_back(now);
        }
        return at;
    }
};

struct InputTest : ::testing::Test {
    Updates u;
    void SetUp() override {
        // The input state is global and would carry held keys from one test into the next. The
        // services are emptied too, because some tests install callbacks that count through
        // pointers to their own locals.
        input_reset();
        set_input_services({});
    }
};

TEST_F(InputTest, HeldKeyRepeatsAfter250ThenEvery33) {
    EXPECT_EQ(u.update({down('a', 'a')}), 'a');
    EXPECT_EQ(input_state.text_this_update, 'a');
    auto at = u.reports('a', 400);
    ASSERT_GE(at.size(), 3u);
    // The press is at 0 and a repeat comes only once more than 250 ms have passed, hence 251.
    // After that more than 33 ms must pass each time: 251 + 34 = 285, 285 + 34 = 319.
    EXPECT_EQ(at[0], 251u);
    EXPECT_EQ(at[1], 285u);
    EXPECT_EQ(at[2], 319u);
    // A fresh press stores 1; the value 2 marks a key that has been repeating.
    EXPECT_EQ(input_state.key_down['a'], 2);
    u.update({up('a')});
    EXPECT_TRUE(u.reports('a', 1000).empty());
    EXPECT_EQ(input_state.last_released, 'a');
}

TEST_F(InputTest, EarlierKeyRepeatsAgainAfterTheLaterIsReleased) {
    u.update({down('a', 'a')});
    u.reports('a', 300);
    u.now += 1;
    EXPECT_EQ(u.update({down('b', 'b')}), 'b');
    auto b = u.reports('b', 600);
    EXPECT_FALSE(b.empty());
    // b goes down at 301 and repeats 251 ms later, at 552, which is the same as 302 + 250.
    EXPECT_EQ(b[0], 302u + 250u);
    u.now += 1;
    u.update({up('b')}); // the repeat step pops 'a' from the stack here
    uint32_t popped = u.now;
    auto a = u.reports('a', popped + 300);
    ASSERT_FALSE(a.empty());
    // The resumed key waits the full first delay again, not the short interval: b is released at
    // 601, so a returns at 852.
    EXPECT_EQ(a[0], popped + 251);
}

TEST_F(InputTest, ModifiersAreNotPushedOntoTheStack) {
    u.update({down(key_left_shift)});
    u.update({down('x', 'X')});
    // x is down and still the count is 0: the stack holds earlier keys that a later press
    // displaced, not the newest key, and shift is not put there when x follows it.
    EXPECT_EQ(input_state.held_count, 0);
}

TEST_F(InputTest, SpecialCombinationsAreNotRecorded) {
    int shots = 0, toggles = 0;
    // A lambda without captures can use static variables but not the locals above, so the counts
    // are reached through static pointers, set anew on each run.
    static int *shot_counter, *toggle_counter;
    shot_counter = &shots;
    toggle_counter = &toggles;
    input_services s{};
    s.take_screenshot = [] { ++*shot_counter; };
    s.toggle_fullscreen = [] { ++*toggle_counter; };
    set_input_services(s);
    EXPECT_EQ(u.update({down(key_f12)}), 0);
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(input_state.key_down[key_f12], 0);
    // Both modifiers stay down for the next two presses, since nothing releases them in between.
    u.update({down(key_left_ctrl), down(key_left_alt)});
    EXPECT_EQ(u.update({down(key_return, 13)}), 0);
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(u.update({down(key_tab, 9)}), 0); // alt+tab belongs to the desktop
}

TEST_F(InputTest, UnknownKeysWithTextCountAsTheTextKey) {
    // The symbol has no key code of its own, so the key is reported as key_text and the character
    // is kept separately in text_this_update.
    EXPECT_EQ(u.update({down(0x1234, 0xE9)}), key_text);
    EXPECT_EQ(input_state.text_this_update, 0xE9);
    EXPECT_EQ(u.update({down(0x1235)}), 0); // no code and no text: ignored
    // The release carries no text, so the key_text entry has to be cleared without it.
    u.update({up(0x1234)});
    EXPECT_EQ(input_state.key_down[key_text], 0);
    EXPECT_EQ(u.update({down('+', '+')}), '='); // plus shares the equals key
}

TEST_F(InputTest, PadButtonsAndAxesPressTheirKeys) {
    map_pad_button(0, 2, key_return);
    // The third argument is the key for negative values, the fourth the key for positive ones.
    map_pad_axis(0, 0, key_left, key_right);
    input_event b;
    b.type = input_event_type::pad_button_down;
    b.pad = 0;
    b.button = 2;
    EXPECT_EQ(u.update({b}), key_return);
    // Pad events bring no text of their own; the mapped key code serves as the text for return.
    EXPECT_EQ(input_state.text_this_update, key_return);
    b.type = input_event_type::pad_button_up;
    u.update({b});
    EXPECT_EQ(input_state.key_down[key_return], 0);

    EXPECT_EQ(u.update({pad_axis(0, 0, 20000)}), key_right);
    EXPECT_EQ(input_state.repeat_key, key_right); // a first push repeats like a key
    // Straight from positive to negative: right released, left pressed, in one event.
    EXPECT_EQ(u.update({pad_axis(0, 0, -20000)}), key_left);
    EXPECT_EQ(input_state.key_down[key_right], 0);
    EXPECT_EQ(input_state.key_down[key_left], 1);
    EXPECT_EQ(input_state.last_released, key_right);
    u.update({pad_axis(0, 0, 0)});
    EXPECT_EQ(input_state.key_down[key_left], 0);
    // Jitter inside the dead zone of a centred axis releases nothing.
    input_state.last_released = 0;
    // Centring the axis above left key_left in last_released, so it is cleared first. 5000 and
    // -9000 have opposite signs, yet both count as centred, while 20000 counts as a push.
    u.update({pad_axis(0, 0, 5000), pad_axis(0, 0, -9000)});
    EXPECT_EQ(input_state.last_released, 0);
}

TEST_F(InputTest, PadMapsTakeOnlyKeyCodes) {
    // 511 is the highest code taken and 512 the first refused. 65536 + 13 would turn into 13 if it
    // were cut to 16 bits before the range check. A refused code stores 0 over the previous
    // mapping instead of leaving it in place.
    struct {
        int key, stored;
    } cases[] = {{key_return, key_return}, {511, 511}, {512, 0}, {65536 + 13, 0}, {-5, 0}};
    for (const auto &k : cases) {
        map_pad_button(0, 0, k.key);
        map_pad_axis(0, 0, k.key, k.key);
        EXPECT_EQ(input_state.pad_buttons[0][0], k.stored) << k.key;
        EXPECT_EQ(input_state.pad_axes[0][0][0], k.stored) << k.key;
        EXPECT_EQ(input_state.pad_axes[0][0][1], k.stored) << k.key;
    }
}

TEST_F(InputTest, PadKeyPressedAcrossTheAxisKeepsRepeating) {
    map_pad_axis(0, 0, key_left, key_right);
    map_pad_button(0, 0, 'x');
    u.update({pad_axis(0, 0, 20000)});
    u.now += 10;
    u.update({pad_axis(0, 0, -20000)});
    EXPECT_EQ(input_state.repeat_key, key_left);
    auto at = u.reports(key_left, u.now + 300);
    ASSERT_FALSE(at.empty());
    // left went down at 10, in the same event that released right. That release must not cancel
    // the repeat of the new key, which comes at 10 + 251 = 261.
    EXPECT_EQ(at[0], 10u + 251u);
    // Releasing a pad key pressed earlier leaves the later one repeating.
    u.update({pad_axis(0, 0, 0)});
    input_event b;
    b.type = input_event_type::pad_button_down;
    b.button = 0;
    u.update({b});
    // right now displaces x as the repeating key, so the button release below concerns the earlier
    // of the two held keys.
    u.update({pad_axis(0, 0, 20000)});
    b.type = input_event_type::pad_button_up;
    u.update({b});
    EXPECT_EQ(input_state.last_released, 'x');
    EXPECT_EQ(input_state.repeat_key, key_right);
    EXPECT_FALSE(u.reports(key_right, u.now + 300).empty());
}

TEST_F(InputTest, KeypadFollowsNumLock) {
    struct {
        int key, num_lock_on, num_lock_off;
    } cases[] = {
        {key_kp0 + 8, '8', key_up},        {key_kp0 + 0, '0', key_insert},
        {key_kp0 + 5, '5', key_space},     {key_kp0 + 3, '3', key_page_down},
        {key_kp_period, '.', key_delete},  {key_kp_enter, key_return, key_return},
        {'q', 'q', 'q'},
    };
    for (const auto &k : cases) {
        u.update({down(k.key)});
        // The key was pressed once, before num_lock is set, and is read under both settings: the
        // translation happens when the key is read, not when it is pressed.
        input_state.num_lock = 1;
        EXPECT_EQ(read_key(1), k.num_lock_on) << k.key;
        input_state.num_lock = 0;
        EXPECT_EQ(read_key(1), k.num_lock_off) << k.key;
        u.update({up(k.key)});
    }
    u.update({down(key_kp0 + 8)});
    // Mode 0 gives the scan code, which keypad 8 shares with the up arrow.
    EXPECT_EQ(read_key(0), 72);
    // num_lock is 0 after the loop. The press turns it on and the release must not turn it off
    // again.
    u.update({up(key_kp0 + 8), down(key_num_lock), up(key_num_lock)});
    EXPECT_EQ(input_state.num_lock, 1);
}

TEST(ScanCodes, BothWays) {
    struct {
        int code, scan;
    } cases[] = {{key_escape, 1},  {key_return, 28}, {key_kp_enter, 28}, {'a', 30},
                 {key_up, 72},     {key_f1 + 10, 87}, {key_f12, 88},     {key_left_ctrl, 29},
                 {key_right_alt, 56}, {268, 55},      {317, 55},         {311, 91},
                 {312, 92},        {319, 93},        {key_break, 197},  {1, 0}};
    for (const auto &k : cases) EXPECT_EQ(scan_code_of(k.code), k.scan) << k.code;
    int keys[2];
    ASSERT_EQ(keys_of_scan_code(28, keys), 2);
    EXPECT_EQ(keys[0], key_return);
    EXPECT_EQ(keys[1], key_kp_enter);
    ASSERT_EQ(keys_of_scan_code(72, keys), 2);
    EXPECT_EQ(keys[0], key_kp0 + 8);
    EXPECT_EQ(keys[1], key_up);
    ASSERT_EQ(keys_of_scan_code(29, keys), 2);
    EXPECT_EQ(keys[0], key_left_ctrl);
    // scan_code_of gives 0 for a code without a scan code, so the way back must find no keys for
    // 0.
    EXPECT_EQ(keys_of_scan_code(0, keys), 0);
    set_last_key(0, 72);
    // Scan code 72 belongs to two keys; setting it picks the first that keys_of_scan_code lists,
    // keypad 8 rather than up.
    EXPECT_EQ(get_last_key(1), key_kp0 + 8);
}

TEST_F(InputTest, PointerIsKeptInsideTheFrame) {
    static int warped_x, warped_y;
    warped_x = warped_y = -1;
    input_services s{};
    s.move_pointer_to = [](int x, int y) { warped_x = x, warped_y = y; };
    set_input_services(s);
    input_event m;
    m.type = input_event_type::mouse_motion;
    m.x = 100;
    m.y = 400;
    u.update({m});
    EXPECT_EQ(warped_x, 100);
    // 400 lies below the last pixel row, 349, so the pointer is moved back there while x stays at
    // 100. Cells are 8 pixels wide: 100 / 8 gives column 12.
    EXPECT_EQ(warped_y, 349);
    EXPECT_EQ(get_pointer_cell_x(), 12);
    EXPECT_EQ(input_state.pointer_moved, 1);
    set_pointer_cell(10, 5);
    // A cell is set by its middle pixel: 10 * 8 + 4 = 84 and, with cells 14 high, 5 * 14 + 7 = 77.
    EXPECT_EQ(get_pointer_x(), 84);
    EXPECT_EQ(get_pointer_y(), 77);
    EXPECT_EQ(warped_x, 84);
    EXPECT_EQ(warped_y, 77);
}

// Each setter moves what it names and leaves the other coordinate's pixel alone.
TEST_F(InputTest, PointerSettersMoveOneCoordinate) {
    struct {
        void (*set)(int);
        int value, x, y, cell_x, cell_y;
    } cases[] = {
        {set_pointer_cell_x, 20, 164, 100, 20, 7},
        {set_pointer_cell_y, 3, 101, 49, 12, 3},
        {set_pointer_x, 90, 90, 100, 11, 7},
        {set_pointer_y, 30, 101, 30, 12, 2},
    };
    for (const auto &k : cases) {
        // Each case starts from pixel (101, 100), cell (12, 7), which is off the cell's middle. A
        // setter that also recentred the other coordinate would change 101 to 100 or 100 to 105
        // and show up.
        set_pointer_x(101);
        set_pointer_y(100);
        k.set(k.value);
        EXPECT_EQ(get_pointer_x(), k.x) << k.value;
        EXPECT_EQ(get_pointer_y(), k.y) << k.value;
        EXPECT_EQ(get_pointer_cell_x(), k.cell_x) << k.value;
        EXPECT_EQ(get_pointer_cell_y(), k.cell_y) << k.value;
    }
    // Any value a robot gives is taken without overflow.
    set_pointer_cell(INT32_MAX, INT32_MIN);
    // The column reads back as it was given, not limited to the frame.
    EXPECT_EQ(get_pointer_cell_x(), INT32_MAX);
}

TEST_F(InputTest, MouseButtonRepeatAndDrag) {
    input_event b;
    b.type = input_event_type::mouse_button_down;
    b.button = 1;
    u.update({b});
    EXPECT_EQ(get_mouse_button(), 1);
    EXPECT_EQ(get_drag_stage(), 0); // -1 for the press, 0 after its repeat step
    u.now = 150;
    u.update();
    // By 150 ms the held button has become a drag, but its repeat is not due yet. It is reported
    // at 201 and again 11 ms later.
    EXPECT_EQ(get_drag_stage(), 1);
    EXPECT_EQ(get_button_this_update(), 0);
    u.now = 201;
    u.update();
    EXPECT_EQ(get_button_this_update(), 1);
    u.now = 212;
    u.update();
    EXPECT_EQ(get_button_this_update(), 1);
    b.type = input_event_type::mouse_button_up;
    u.update({b});
    EXPECT_EQ(get_buttons_down(), 0);
    EXPECT_EQ(get_drag_stage(), 0);
}

// Losing focus with pause_on_unfocus set blocks until focus comes back;
// what arrives meanwhile is dropped.
TEST_F(InputTest, FocusPauseWaitsForFocusAndDropsOtherEvents) {
    static std::vector<input_event> queue;
    static size_t next;
    auto activity = [](int gain, int bits) {
        input_event e;
        e.type = input_event_type::activity;
        e.gain = gain;
        e.activity = bits;
        return e;
    };
    // The first gain names mouse and input focus together and does not end the wait; the second,
    // of input focus alone, does. The b after it must stay unread.
    queue = {down('a', 'a'), activity(1, activity_mouse_focus | activity_input_focus),
             activity(1, activity_input_focus), down('b', 'b')};
    next = 0;
    input_services s{};
    s.wait_raw_event = [](input_event &e) {
        // Returning false when the queue is used up keeps the stub from reading past its end.
        if (next >= queue.size()) return false;
        e = queue[next++];
        return true;
    };
    set_input_services(s);
    set_pause_on_unfocus(1);
    u.update({activity(0, activity_input_focus)});
    EXPECT_EQ(next, 3u); // stopped at the first gain of input focus alone
    EXPECT_EQ(input_state.key_down['a'], 0);
    // Mouse focus alone does not pause; nor does anything without the setting.
    u.update({activity(0, activity_mouse_focus)});
    EXPECT_EQ(next, 3u);
    set_pause_on_unfocus(0);
    u.update({activity(0, activity_input_focus)});
    EXPECT_EQ(next, 3u);
    // A gain is no reason to wait; hiding the window is.
    set_pause_on_unfocus(1);
    u.update({activity(1, activity_input_focus)});
    EXPECT_EQ(next, 3u);
    queue = {down('a', 'a'), activity(1, activity_visible)};
    next = 0;
    u.update({activity(0, activity_visible)});
    // Both events are taken: the key is dropped and the gain of visibility ends the wait.
    EXPECT_EQ(next, 2u);
    EXPECT_EQ(input_state.key_down['a'], 0);
}

// The window shown again, or its contents lost, make the display show
// everything again; focus changes do not.
TEST_F(InputTest, ExposedOrShownWindowReportsTheFrameLost) {
    static int lost;
    lost = 0;
    input_services s{};
    s.frame_lost = [] { lost++; };
    set_input_services(s);
    input_event exposed, shown, focus;
    exposed.type = shown.type = focus.type = input_event_type::activity;
    exposed.type = input_event_type::exposed;
    shown.gain = focus.gain = 1;
    shown.activity = activity_visible;
    focus.activity = activity_input_focus | activity_mouse_focus;
    u.update({focus});
    EXPECT_EQ(lost, 0);
    u.update({exposed, shown});
    // Two causes in one update are reported separately, not merged into one call.
    EXPECT_EQ(lost, 2);
}

TEST_F(InputTest, QuitRequestReadsAsEscape) {
    input_event q;
    q.type = input_event_type::quit;
    // The request comes back as the update's key, so code that reads keys sees it without handling
    // a quit event.
    EXPECT_EQ(u.update({q}), key_escape);
}

} // namespace
