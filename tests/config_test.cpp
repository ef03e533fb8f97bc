// Settings: defaults, file lines, command-line arguments, wildcard keys,
// includes and continuation lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/name_compare.h"
#include "platform/config.h"
#include "input/input_state.h"

using namespace vtl;
namespace fs = std::filesystem;

namespace {

// Checks how settings text becomes fields of a config_record and, for the pad keys, entries of the
// global input_state. The fixture gives its tests a record filled with defaults, cleared input
// maps and an empty temporary directory; read() writes the text to config.txt there and passes it
// to config_read_file, while other tests hand text to config_apply_setting or an argv to
// config_read_args. Settings pile up in c from call to call, so a test that needs a fresh start
// calls config_defaults again. The tests without the fixture check wildcard comparison, the key
// tables, and the settings page against the built-in defaults.
struct ConfigTest : ::testing::Test {
    config_record c;
    fs::path dir;
    void SetUp() override {
        config_defaults(c);
        input_reset();
        // The process id and the test's name keep runs going on at the same time out of each
        // other's files.
        dir = fs::temp_directory_path() /
              ("vtl_config_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a directory left by a run that broke off could otherwise lend
        // its files to this one.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string write(const std::string &name, const std::string &text) {
        fs::path p = dir / name;
        // Binary mode keeps "\r\n" as written. The unnamed stream closes at the end of the
        // statement, so the text is in the file before the path is returned.
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    // Each call replaces config.txt but does not reset c, so what an earlier read set remains.
    void read(const std::string &text) { config_read_file(c, write("config.txt", text).c_str()); }
};

TEST_F(ConfigTest, DefaultsAreTheBuiltInRecord) {
    EXPECT_EQ(c.vtl_speed, 4);
    EXPECT_STREQ(c.video_output, "gp2x");
    EXPECT_STREQ(c.startup_file, "hollows.vtl");
    EXPECT_EQ(c.window_width, 640);
    EXPECT_EQ(c.window_height, 350);
    EXPECT_EQ(c.audio_buffer, 128);
    EXPECT_EQ(c.color_codes[4], 255);
    EXPECT_STREQ(c.macros[4], ": playershot^");
    EXPECT_EQ(c.mask_midchars, 1);
}

TEST_F(ConfigTest, NumbersAreClampedOrFiltered) {
    struct {
        const char *line;
        int32_t config_record::*field;
        int32_t expected;
    } cases[] = {
        {"vtl_speed = 12", &config_record::vtl_speed, 9},
        {"vtl_speed = 0", &config_record::vtl_speed, 1},
        {"music_volume = -3", &config_record::music_volume, 1},
        {"sample_volume = 99", &config_record::sample_volume, 8},
        {"pc_speaker_volume = 5", &config_record::pc_speaker_volume, 5},
        {"disassemble_base = 12", &config_record::disassemble_base, 10},
        {"disassemble_base = 16", &config_record::disassemble_base, 16},
        {"resample_mode = fir", &config_record::resample_mode, 1},
        {"resample_mode = CUBIC", &config_record::resample_mode, 2},
        {"modplug_resample_mode = Fir", &config_record::modplug_resample_mode, 3},
        {"default_invalid_status = comment", &config_record::default_invalid_status, 3},
        {"default_invalid_status = nonsense", &config_record::default_invalid_status, 1},
        {"audio_buffer = 512 frames", &config_record::audio_buffer, 512},
        {"audio_sample_rate = many", &config_record::audio_sample_rate, 0},
        {"fullscreen", &config_record::fullscreen, 1},
        {"VTL_SPEED = 7", &config_record::vtl_speed, 7},
        {"enable_resizing = 1", &config_record::allow_resize, 1},
        {"audio_buffer = 99999999999999", &config_record::audio_buffer, INT32_MAX},
    };
    // Several rows use the same field, so the defaults come back for each: otherwise an ignored
    // setting could pass on the value left by the row before. Out of range numbers go to the
    // nearest limit (12 becomes 9, 0 becomes 1), while a disassemble_base of 12 ends as 10.
    for (const auto &k : cases) {
        config_defaults(c);
        config_apply_setting(c, k.line);
        // The same text goes in directly and then from a file; only the value after both is
        // compared.
        read(k.line);
        EXPECT_EQ(c.*k.field, k.expected) << k.line;
    }
}

TEST_F(ConfigTest, FileLinesDropWhiteSpaceButKeepEscapedSpaces) {
    // A file line loses the blanks inside a value too, so \s is the way to write one there.
    read("startup_file = my world.vtl\nsave_file = my\\sgame.sav\n");
    EXPECT_STREQ(c.startup_file, "myworld.vtl");
    EXPECT_STREQ(c.save_file, "my game.sav");
}

TEST_F(ConfigTest, ArgumentsKeepWhiteSpace) {
    // The first element is the program's name and is not taken as a setting, though the count of 4
    // includes it.
    const char *argv[] = {"vantorel", "save_file=a b.sav", "vtl_speed=2", "window_resolution=800,600"};
    config_read_args(c, 4, argv);
    EXPECT_STREQ(c.save_file, "a b.sav");
    EXPECT_EQ(c.vtl_speed, 2);
    EXPECT_EQ(c.window_width, 800);
    EXPECT_EQ(c.window_height, 600);
}

TEST_F(ConfigTest, CommentsOnlyAtTheFirstCharacter) {
    // The lines are a comment, a # behind blanks, and a setting ending in "\r\n". Only the last
    // may take effect, and its carriage return must not spoil the 3.
    read("#vtl_speed = 9\n  #fullscreen = 1\nvtl_speed = 3\r\n");
    EXPECT_EQ(c.vtl_speed, 3);
    EXPECT_EQ(c.fullscreen, 0);
}

TEST_F(ConfigTest, LongTextsAreCutToTheirFields) {
    std::string name(300, 'x');
    config_apply_setting(c, ("video_output=" + name).c_str());
    // strlen needs the terminator inside the field, so a cut text must still end in one.
    EXPECT_EQ(std::strlen(c.video_output), 15u);
    // The longest line a file may hold: 254 characters, with either line end.
    read("startup_file = " + std::string(239, 'x') + "\r\n");
    // "startup_file = " is 15 characters, and 15 + 239 = 254, so nothing is cut; the two bytes of
    // the line end do not count towards the limit.
    EXPECT_EQ(std::strlen(c.startup_file), 239u);
}

// A longer line is ignored whole: its tail is not a further setting, and a
// long comment stays a comment.
TEST_F(ConfigTest, LinesOverTheLimitAreIgnoredWhole) {
    // Both long lines carry a valid setting right after 254 and 255 characters. A reader that took
    // a long line in pieces could find vtl_speed or fullscreen at the start of a piece.
    read("#" + std::string(253, '-') + "vtl_speed = 9\n" + "startup_file = " + std::string(240, 'y') +
         "fullscreen\n" + "save_file = kept.sav\n");
    EXPECT_EQ(c.vtl_speed, 4);
    EXPECT_EQ(c.fullscreen, 0);
    // The whole line is dropped, so the default stays; a shortened row of y would mean it had been
    // cut instead.
    EXPECT_STREQ(c.startup_file, "hollows.vtl");
    EXPECT_STREQ(c.save_file, "kept.sav");
    // The same for a continuation line: the long one is left out, the
    // others and the next setting still count.
    read("macro_walk =\n  go east\n " + std::string(260, 'z') + "music_on = 0\n  go west\nvtl_speed = 2\n");
    // The next line indexes the first macro, so the test has to stop here if there is none.
    ASSERT_EQ(c.extended_macros.size(), 1u);
    EXPECT_EQ(c.extended_macros[0].text.find('z'), std::string::npos);
    EXPECT_EQ(c.music_on, 1);
    EXPECT_EQ(c.vtl_speed, 2);
}

TEST_F(ConfigTest, ResolutionPairs) {
    config_apply_setting(c, "force_resolution=800x600");
    EXPECT_EQ(c.resolution_width, 800);
    EXPECT_EQ(c.resolution_height, 600);
    // A missing second number sets the height to 0 and does not keep the 600 from before. Both
    // keys write the same pair of fields.
    config_apply_setting(c, "fullscreen_resolution=1024");
    EXPECT_EQ(c.resolution_width, 1024);
    EXPECT_EQ(c.resolution_height, 0);
}

TEST_F(ConfigTest, PadKeysFillTheInputMaps) {
    // Names count from 1 and the arrays from 0: joy3axis2 is pad_axes[2][1], its two values going
    // to [0] and [1], and joy1button3 is pad_buttons[0][2].
    read("joy3axis2 = 273, 274\njoy40axis2 = 1, 2\njoy1button3 = 13\njoy2button300 = 13\n"
         "JOY0BUTTON1 = 32\n");
    EXPECT_EQ(input_state.pad_axes[2][1][0], 273);
    EXPECT_EQ(input_state.pad_axes[2][1][1], 274);
    // Pad 40 is brought down to the sixteenth pad, index 15.
    EXPECT_EQ(input_state.pad_axes[15][1][0], 1);
    EXPECT_EQ(input_state.pad_buttons[0][2], 13);
    EXPECT_EQ(input_state.pad_buttons[0][0], 32); // pad 0 counts as pad 1
    // Button 300 is dropped, not brought into range: no button of the second pad may have taken
    // the 13.
    for (auto &pad : input_state.pad_buttons[1]) EXPECT_EQ(pad, 0);
}

TEST_F(ConfigTest, IncludeInBothForms) {
    std::string inc1 = write("one.cnf", "vtl_speed = 6\n");
    std::string inc2 = write("two.cnf", "music_volume = 2\n");
    // Without an equals sign the path is part of the key, which the "include*" entry matches; the
    // second form uses the plain "include" entry.
    read("include " + inc1 + "\ninclude = " + inc2 + "\n");
    EXPECT_EQ(c.vtl_speed, 6);
    EXPECT_EQ(c.music_volume, 2);
}

TEST_F(ConfigTest, IncludeOfItselfEnds) {
    // This is the path that read() writes to, so the file includes itself. The test passes only if
    // that chain comes to an end.
    std::string path = (dir / "config.txt").string();
    read("music_volume = 3\ninclude = " + path + "\n");
    EXPECT_EQ(c.music_volume, 3);
}

// Includes a world's settings file might name to hang the player: devices
// and pipes that never end or block on opening, and files that include
// themselves many times over within the depth limit.
TEST_F(ConfigTest, HostileIncludesEnd) {
    // Nothing opens the other end of this pipe, so a plain blocking open for reading would wait
    // for ever.
    std::string fifo = (dir / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string many = (dir / "many.cnf").string();
    std::string lines;
    // Ten includes of itself multiply at each level: three levels already make 1000 reads. A limit
    // on depth alone would not end this in reasonable time.
    for (int i = 0; i < 10; i++) lines += "include = " + many + "\n";
    write("many.cnf", lines + "music_volume = 4\n");
    // vtl_speed stands last, so it is set only if reading goes on after every include before it
    // has been given up.
    read("include = /dev/zero\ninclude = " + fifo + "\ninclude = " + dir.string() +
         "\ninclude = " + many + "\nvtl_speed = 2\n");
    EXPECT_EQ(c.vtl_speed, 2);
    // In many.cnf this setting comes after the ten includes, so at least one pass must get to the
    // end of the file.
    EXPECT_EQ(c.music_volume, 4);
    // A file that has no end to speak of (here a sparse terabyte of NULs):
    // reading stops long before it is through.
    std::string giant = (dir / "giant.cnf").string();
    {
        // The inner block closes the stream, so the file is complete before it is read.
        std::ofstream out(giant, std::ios::binary);
        out << "music_volume = 5\n";
        // One byte written at 2^40 - 1 gives the file its full length; the skipped part reads as
        // zeros and takes hardly any disk space where the file system supports holes.
        out.seekp((1LL << 40) - 1);
        out.put('\n');
    }
    read("include = " + giant + "\n");
    EXPECT_EQ(c.music_volume, 5);
    // The budget belongs to one outermost read: the next read starts afresh.
    config_defaults(c);
    config_read_file(c, write("again.cnf", "music_volume = 6\n").c_str());
    EXPECT_EQ(c.music_volume, 6);
}

TEST_F(ConfigTest, MacrosSimpleAndExtended) {
    read("macro_2 = hello\\sthere\nmacro_7 = ignored\nmacro_walk =\n  go east\n\tgo west\n"
         "macro_Walk = x\n  stay\nvtl_speed = 8\n");
    EXPECT_STREQ(c.macros[1], "hello there");
    // Case does not matter in macro names, so macro_Walk replaces macro_walk. One entry is left,
    // holding neither the two earlier lines nor the x after the equals sign.
    ASSERT_EQ(c.extended_macros.size(), 1u);
    EXPECT_EQ(c.extended_macros[0].text, " stay\n"); // after the first blank, white space is kept
    EXPECT_EQ(c.vtl_speed, 8); // the line after the continuations is read normally
}

TEST_F(ConfigTest, UnknownKeysAndEmptyKeysAreIgnored) {
    config_record before = c;
    // An unknown key, a value without a key, an empty line and a line of blanks all have to pass
    // without effect.
    read("no_such_key = 5\n= 7\n\n   \n");
    EXPECT_EQ(std::memcmp(&before.vtl_speed, &c.vtl_speed, sizeof c.vtl_speed), 0);
    EXPECT_EQ(find_config_key("no_such_key"), nullptr);
}

TEST_F(ConfigTest, AutomationKeys) {
    const char *argv[] = {"vantorel", "headless=1", "random_seed=42", "input_script=run.txt"};
    config_read_args(c, 4, argv);
    EXPECT_EQ(c.automation.headless, 1);
    EXPECT_EQ(c.automation.random_seed, 42u);
    EXPECT_STREQ(c.automation.input_script, "run.txt");
}

TEST(NameCompare, Wildcards) {
    // The compare returns 0 for a match, as strcmp does. "!" needs a number, which may have a
    // sign; "?" takes a number or nothing; "*" takes any rest, even an empty one. Case is ignored,
    // but a trailing blank or a missing letter is a difference.
    struct {
        const char *name, *pattern;
        bool match;
    } cases[] = {
        {"joy2axis1", "joy!axis!", true},  {"joyaxis1", "joy!axis!", false},
        {"joy-1axis12", "joy!axis!", true}, {"includefoo", "include*", true},
        {"include", "include*", true},      {"local", "local?", true},
        {"local33", "local?", true},        {"VTL_Speed", "vtl_speed", true},
        {"vtl_speed ", "vtl_speed", false}, {"vtl_spee", "vtl_speed", false},
    };
    for (const auto &k : cases)
        EXPECT_EQ(builtin_name_compare(k.name, k.pattern) == 0, k.match) << k.name << " " << k.pattern;
}

TEST(ConfigKeys, TableFindsEveryKeyOfBothLists) {
    const char *keys[] = {"include",      "includeextra.cnf", "joy2axis1",    "joy16button256",
                          "macro_1",      "macro_anything",   "mask_midchars", "music_on",
                          "ccode_things", "vtl_speed",        "window_resolution"};
    for (const char *k : keys) EXPECT_NE(find_config_key(k), nullptr) << k;
    // "include" fits "include*" as well, because the star accepts an empty rest; the exact entry
    // has to win.
    EXPECT_STREQ(find_config_key("include")->name, "include");
    EXPECT_STREQ(find_config_key("includex")->name, "include*");
}

} // namespace

namespace {

// The rows of docs/settings.md: key and default, as written there.
std::map<std::string, std::string> documented_settings() {
    // If the page cannot be opened the loop reads no line and the map comes back empty, which the
    // caller checks first.
    std::ifstream file(VTL_SOURCE_DIR "/docs/settings.md");
    std::map<std::string, std::string> rows;
    // The first group is the key between backticks in the first cell, the second group the text of
    // the third cell. Rows whose first cell is not a key in backticks, such as a table's heading,
    // do not match.
    static const std::regex row(R"(^\| `([^`]+)` \|[^|]*\| ([^|]*) \|)");
    for (std::string line; std::getline(file, line);) {
        std::smatch m;
        if (std::regex_search(line, m, row)) rows[m[1]] = m[2];
    }
    return rows;
}

} // namespace

// The settings page is the users' reference: it must list exactly the keys
// the player reads, and its defaults must be the built-in ones.
TEST(SettingsPage, ListsEveryKeyWithItsDefault) {
    // The comparison runs both ways: a key missing from the page fails in the first loop, and a
    // row for a key in neither table fails in the second.
    std::map<std::string, std::string> rows = documented_settings();
    ASSERT_FALSE(rows.empty()) << "docs/settings.md has no table rows";
    std::set<std::string> table;
    for (auto keys : {config_key_table(), automation_key_table()})
        for (const config_key &k : keys) table.insert(k.name);
    for (const std::string &key : table) EXPECT_TRUE(rows.count(key)) << key << " is not documented";
    config_record defaults;
    config_defaults(defaults);
    for (const auto &[key, value] : rows) {
        EXPECT_TRUE(table.count(key)) << key << " is documented but the player does not read it";
        // A default written as a value ("`4`") must be the built-in one.
        if (value.size() < 3 || value.front() != '`' || value.back() != '`') continue;
        // Each row starts from a fresh copy. For vtl_speed the text "`4`" loses its backticks and
        // becomes "vtl_speed=4"; applying it must leave the record equal to the defaults.
        config_record c = defaults;
        std::string setting = key + "=" + value.substr(1, value.size() - 2);
        EXPECT_TRUE(config_apply_setting(c, setting.c_str())) << setting;
        EXPECT_TRUE(c == defaults) << setting << " changes the defaults";
    }
}

// Arguments name what they do not understand; files stay silent.
TEST_F(ConfigTest, UnknownArgumentsAreReportedAndTheRestApplied) {
    EXPECT_FALSE(config_apply_setting(c, "headles=1"));
    EXPECT_FALSE(config_apply_setting(c, "=5"));
    // The lambda makes a new default record, so the comparison shows that neither refused setting
    // touched a field.
    EXPECT_TRUE(c == [] {
        config_record d;
        config_defaults(d);
        return d;
    }());
    EXPECT_TRUE(config_apply_setting(c, "Headless=1"));
    EXPECT_EQ(c.automation.headless, 1);
    // The unknown argument stands between two good ones, to show that those before and after it
    // are both applied.
    const char *argv[] = {"vantorel", "vtl_speed=3", "nosuch=1", "music_volume=2"};
    testing::internal::CaptureStderr();
    config_read_args(c, 4, argv);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "vantorel: 'nosuch' is not a setting; 'nosuch=1' is ignored (see vantorel --help)\n");
    EXPECT_EQ(c.vtl_speed, 3);
    EXPECT_EQ(c.music_volume, 2);
    // Fetching the captured text ended the first capture, so the file read needs one of its own.
    testing::internal::CaptureStderr();
    read("nosuch = 1\nvtl_speed = 5\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(c.vtl_speed, 5);
}

// Every key, of the table and of our own, says what it accepts, so that a
// key added later cannot go unchecked on the command line.
TEST(ConfigValues, EveryKeyHasARuleAndTheRulesTellGoodFromBad) {
    for (const config_key &k : config_key_table()) EXPECT_TRUE(config_key_has_value_rule(k.name)) << k.name;
    for (const config_key &k : automation_key_table()) EXPECT_TRUE(config_key_has_value_rule(k.name)) << k.name;
    const struct {
        const char *key, *value;
        bool good;
    } cases[] = {
        {"fullscreen", "1", true},          {"fullscreen", "yes", false},
        {"music_volume", "8", true},        {"music_volume", "9", false},
        {"vtl_speed", "3x", false},         {"force_resolution", "800,600", true},
        {"force_resolution", "800", false}, {"force_resolution", "800x600", true},
        {"joy!axis!", "273, 274", true},    {"joy!axis!", "273", false},
        {"modplug_resample_mode", "FIR", true}, {"resample_mode", "fir", false},
        {"disassemble_base", "16", true},   {"disassemble_base", "12", false},
        {"random_seed", "42", true},        {"random_seed", "-1", false},
        {"startup_file", "any name.vtl", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(config_value_problem(c.key, c.value).empty(), c.good) << c.key << "=" << c.value;
}

// The help key takes a function key by name or number; nothing (or 0)
// turns it off, and anything else leaves it as it was.
TEST(ConfigValues, TheHelpKeyIsAFunctionKeyOrNone) {
    const struct {
        const char *value;
        int key; // after the setting, from F3 (3)
    } cases[] = {{"F1", 1}, {"f12", 12}, {"7", 7}, {"", 0}, {"0", 0},
                 {"F13", 3}, {"F0", 3},  {"x", 3}, {"-1", 3}, {"F", 3}};
    for (const auto &t : cases) {
        config_record c;
        config_defaults(c);
        EXPECT_EQ(c.automation.help_key, 1);
        c.automation.help_key = 3;
        config_apply_setting(c, (std::string("help_key=") + t.value).c_str());
        EXPECT_EQ(c.automation.help_key, t.key) << t.value;
        EXPECT_EQ(config_value_problem("help_key", t.value).empty(), t.key != 3) << t.value;
    }
}

// A bare word that is no key names the world; a bare key still means key=1.
TEST(ConfigValues, ABareWordNamesTheWorld) {
    config_record c;
    config_defaults(c);
    const char *argv[] = {"vantorel", "fullscreen", "caves/deep.vtl", "vtl_speed=2"};
    std::vector<std::string> given = config_read_args(c, 4, argv);
    EXPECT_EQ(c.fullscreen, 1);
    EXPECT_STREQ(c.startup_file, "caves/deep.vtl");
    EXPECT_EQ(given, (std::vector<std::string>{"fullscreen", "startup_file", "vtl_speed"}));
}
