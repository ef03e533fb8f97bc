// The thing catalogue: names, words and property sets of the 128 ids.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <string>

#include "things/things.h"

using namespace vtl;

namespace {

// Pins the thing catalogue down from several sides. A table of sample ids gives exact names and
// property words, while sweeps over ids 0 to 127 compare a flag or word with a list of ids written
// out in the test. The last two tests hold the table in docs/things.md against the same lookups,
// and turn names back into ids. The tests share only the constant sample table, so they can run in
// any order, but a deliberate catalogue change may need edits in several of them and in the page.
struct prop_case {
    int id;
    const char *name;
    uint32_t props;
};

// A spread of ids whose property sets differ in every bit the engine reads.
constexpr prop_case prop_cases[] = {
    {0, "Space", prop_floor},
    {1, "Normal", 0},
    {8, "Boulder", prop_slides_ns | prop_slides_ew | prop_blast_breaks},
    {25, "Ice", prop_active | prop_floor | prop_acts_on_occupant},
    {28, "Gem", prop_slides_ns | prop_slides_ew | prop_touchable | prop_blast_breaks | prop_shot_breaks},
    {43, "Stairs", prop_floor | prop_passage},
    {57, "SliderNS", prop_slides_ns},
    {58, "SliderEW", prop_slides_ew},
    {61, "Bullet", prop_touchable | prop_active | prop_blast_breaks | prop_shot_breaks | prop_hostile},
    {62, "Missile", prop_active | prop_harmful | prop_detonates},
    {64, "[unknown]", 0},
    {70, "Whirlpool4", prop_active | prop_floor | prop_passage},
    {74, "Mine", prop_touchable | prop_active | prop_shot_reacts | prop_bit14},
    {101, "__unused", 0},
    {121, "__unused", 0},
    {122, "Sensor", prop_push_any_way | prop_sensor_floor},
    {123, "PushableRobot", prop_touchable | prop_active | prop_shot_reacts | prop_push_any_way | prop_bit14},
    {126, "Scroll", prop_slides_ns | prop_slides_ew | prop_touchable},
    {127, "Player", prop_shot_reacts | prop_push_any_way | prop_bit14},
};

TEST(ThingCatalogue, NamesAndPropertiesOfSampleIds) {
    for (const prop_case &c : prop_cases) {
        SCOPED_TRACE(c.id);
        EXPECT_STREQ(thing_name(c.id), c.name);
        // Compares the whole word, so an extra bit fails just as a missing one does.
        EXPECT_EQ(thing_props(c.id), c.props);
    }
}

TEST(ThingCatalogue, EveryPassageAndOnlyPassagesCarryBoardNumbers) {
    // Board renumbering relies on this flag naming exactly these things.
    for (int id = 0; id < 128; id++) {
        // Stairs at 43, id 44 and the run 67 to 70: six ids, checked both ways, so a stray flag on
        // another id fails too.
        bool expected = id == 43 || id == 44 || (id >= 67 && id <= 70);
        EXPECT_EQ(thing_has(id, prop_passage), expected) << id;
    }
}

TEST(ThingCatalogue, BitFourteenOnlyWhereListedAndHighBitsClear) {
    for (int id = 0; id < 128; id++) {
        bool expected = id == 74 || id == 83 || id == 85 || id == 86 || id == 123 || id == 124 || id == 127;
        EXPECT_EQ(thing_has(id, prop_bit14), expected) << id;
        // The mask keeps the upper half, so every property must fit in the low 16 bits.
        EXPECT_EQ(thing_props(id) & 0xFFFF0000u, 0u) << id;
    }
}

TEST(ThingCatalogue, RobotWordsAreLowerCaseNamesAndAbsentForNonThings) {
    for (int id = 0; id < 128; id++) {
        const char *word = thing_word(id);
        // Player (127) is the odd one here: it has a name but no word.
        bool none = id == 64 || id == 96 || (id >= 101 && id <= 121) || id == 127;
        if (none) {
            EXPECT_EQ(word, nullptr) << id;
            continue;
        }
        // Stops the test on null, which strlen below must not receive.
        ASSERT_NE(word, nullptr) << id;
        const char *name = thing_name(id);
        // Equal lengths keep name[i] inside the name in the loop that follows.
        ASSERT_EQ(std::strlen(word), std::strlen(name)) << id;
        for (size_t i = 0; word[i]; i++) EXPECT_EQ(word[i], std::tolower(name[i])) << id;
    }
}

// docs/things.md is where authors learn what a thing is; its table must say
// exactly what the catalogue says, for every id once.
TEST(ThingCatalogue, TheAuthorsPageListsEveryIdWithTheCataloguesNameWordAndColour) {
    std::ifstream file(VTL_SOURCE_DIR "/docs/things.md");
    ASSERT_TRUE(file) << "docs/things.md is missing";
    // | id or first..last | name | word or — | 0xNN | parameter |
    static const std::regex row(R"(^\| (\d+)(?:\.\.(\d+))? \| ([^ |]+) \| ([^ |]+) \| (0x[0-9a-f]{2}) \| [^|]+ \|$)");
    int seen[128] = {};
    bool in_table = false;
    int rows = 0;
    for (std::string line; std::getline(file, line);) {
        // Any other "## " heading ends the table, so tables elsewhere on the page are not read.
        if (line.rfind("## ", 0) == 0) in_table = line == "## The catalogue";
        if (!in_table || line.rfind("| ", 0) != 0 || line.rfind("| id ", 0) == 0) continue;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, row)) << "a catalogue row the test cannot read: " << line;
        rows++;
        int first = std::atoi(m[1].str().c_str());
        // A row "67..70" covers four ids; a row "43" has no second group and covers just itself.
        int last = m[2].matched ? std::atoi(m[2].str().c_str()) : first;
        // Must come before the loop, since the ids index seen[128].
        ASSERT_TRUE(first >= 0 && first <= last && last < 128) << line;
        for (int id = first; id <= last; id++) {
            SCOPED_TRACE(line);
            seen[id]++;
            EXPECT_EQ(m[3].str(), thing_name(id)) << id;
            EXPECT_EQ(m[4].str(), thing_word(id) ? thing_word(id) : "—") << id;
            EXPECT_EQ(std::strtol(m[5].str().c_str(), nullptr, 16), thing_default_color(id)) << id;
        }
    }
    ASSERT_GT(rows, 0) << "no catalogue table in docs/things.md";
    // 0 means the page leaves the id out, 2 that two rows overlap.
    for (int id = 0; id < 128; id++) EXPECT_EQ(seen[id], 1) << "id " << id << " rows";
}

TEST(ThingCatalogue, LookupByNameOrWordIgnoresCase) {
    EXPECT_EQ(thing_by_name("CustomBlock"), 5);
    EXPECT_EQ(thing_by_name("customblock"), 5);
    EXPECT_EQ(thing_by_name("PUSHABLEROBOT"), 123);
    EXPECT_EQ(thing_by_name("Player"), 127);
    // Placeholder names are in the catalogue, at 101 and 64 for instance, yet look up as -1, like
    // a name it lacks.
    EXPECT_EQ(thing_by_name("__unused"), -1);
    EXPECT_EQ(thing_by_name("[unknown]"), -1);
    EXPECT_EQ(thing_by_name("Dragonfly"), -1);
}

} // namespace
