// The catalogue table of all 128 thing ids.
#include "things/things.h"

#include <strings.h>

#include <array>

namespace vtl {

namespace {

// Holds one row per thing id with its display name, robot-language word and property bits, and
// answers lookups by id or by text. A row has no id field: its place in the table is its id, so
// the order must match thing_id. The property bits are also copied at compile time into a separate
// array, which the inline thing_props in the header reads, so an edit to a row reaches both.
// Lookups by id mask the number and always land on a row, while the lookup by text walks the rows
// and can miss. Nothing here changes at run time.
constexpr thing_info catalogue[] = {
    {"Space", "space", prop_floor}, // 0
    {"Normal", "normal", 0}, // 1
    {"Solid", "solid", 0}, // 2
    {"Tree", "tree", 0}, // 3
    {"Line", "line", 0}, // 4
    {"CustomBlock", "customblock", 0}, // 5
    {"Breakaway", "breakaway", prop_blast_breaks | prop_shot_breaks}, // 6
    {"CustomBreak", "custombreak", prop_blast_breaks | prop_shot_breaks}, // 7
    {"Boulder", "boulder", prop_slides_ns | prop_slides_ew | prop_blast_breaks}, // 8
    {"Crate", "crate", prop_slides_ns | prop_slides_ew | prop_blast_breaks}, // 9
    {"CustomPush", "custompush", prop_slides_ns | prop_slides_ew | prop_blast_breaks}, // 10
    {"Box", "box", prop_slides_ns | prop_slides_ew}, // 11
    {"CustomBox", "custombox", prop_slides_ns | prop_slides_ew}, // 12
    {"Fake", "fake", prop_floor}, // 13
    {"Carpet", "carpet", prop_floor}, // 14
    {"Floor", "floor", prop_floor}, // 15
    {"Tiles", "tiles", prop_floor}, // 16
    {"CustomFloor", "customfloor", prop_floor}, // 17
    {"Web", "web", prop_floor | prop_blast_breaks}, // 18
    {"ThickWeb", "thickweb", prop_floor | prop_blast_breaks}, // 19
    {"StillWater", "stillwater", prop_floor}, // 20
    {"NWater", "nwater", prop_floor | prop_acts_on_occupant}, // 21
    {"SWater", "swater", prop_floor | prop_acts_on_occupant}, // 22
    {"EWater", "ewater", prop_floor | prop_acts_on_occupant}, // 23
    {"WWater", "wwater", prop_floor | prop_acts_on_occupant}, // 24
    {"Ice", "ice", prop_active | prop_floor | prop_acts_on_occupant}, // 25
    {"Lava", "lava", prop_active | prop_floor | prop_acts_on_occupant}, // 26
    {"Chest", "chest", prop_touchable | prop_blast_breaks}, // 27
    {"Gem", "gem", prop_slides_ns | prop_slides_ew | prop_touchable | prop_blast_breaks | prop_shot_breaks}, // 28
    {"MagicGem", "magicgem", prop_slides_ns | prop_slides_ew | prop_touchable | prop_blast_breaks | prop_shot_breaks}, // 29
    {"Health", "health", prop_slides_ns | prop_slides_ew | prop_touchable}, // 30
    {"Ring", "ring", prop_slides_ns | prop_slides_ew | prop_touchable}, // 31
    {"Potion", "potion", prop_slides_ns | prop_slides_ew | prop_touchable}, // 32
    {"Energizer", "energizer", prop_slides_ns | prop_slides_ew | prop_touchable | prop_active}, // 33
    {"Goop", "goop", prop_touchable | prop_floor}, // 34
    {"Ammo", "ammo", prop_slides_ns | prop_slides_ew | prop_touchable}, // 35
    {"Bomb", "bomb", prop_slides_ns | prop_slides_ew | prop_touchable | prop_detonates}, // 36
    {"LitBomb", "litbomb", prop_slides_ns | prop_slides_ew | prop_active | prop_detonates}, // 37
    {"Explosion", "explosion", prop_active | prop_harmful}, // 38
    {"Key", "key", prop_slides_ns | prop_slides_ew | prop_touchable}, // 39
    {"Lock", "lock", prop_touchable}, // 40
    {"Door", "door", prop_touchable}, // 41
    {"OpenDoor", "opendoor", prop_active}, // 42
    {"Stairs", "stairs", prop_floor | prop_passage}, // 43
    {"Cave", "cave", prop_floor | prop_passage}, // 44
    {"CWRotate", "cwrotate", prop_active}, // 45
    {"CCWRotate", "ccwrotate", prop_active}, // 46
    {"Gate", "gate", prop_touchable}, // 47
    {"OpenGate", "opengate", prop_active | prop_floor}, // 48
    {"Transport", "transport", prop_touchable | prop_active | prop_push_any_way}, // 49
    {"Coin", "coin", prop_slides_ns | prop_slides_ew | prop_touchable}, // 50
    {"NMovingWall", "nmovingwall", prop_active}, // 51
    {"SMovingWall", "smovingwall", prop_active}, // 52
    {"EMovingWall", "emovingwall", prop_active}, // 53
    {"WMovingWall", "wmovingwall", prop_active}, // 54
    {"Pouch", "pouch", prop_slides_ns | prop_slides_ew | prop_touchable | prop_blast_breaks}, // 55
    {"Pusher", "pusher", prop_active}, // 56
    {"SliderNS", "sliderns", prop_slides_ns}, // 57
    {"SliderEW", "sliderew", prop_slides_ew}, // 58
    {"Lazer", "lazer", prop_active | prop_harmful}, // 59
    {"LazerGun", "lazergun", prop_active}, // 60
    {"Bullet", "bullet", prop_touchable | prop_active | prop_blast_breaks | prop_shot_breaks | prop_hostile}, // 61
    {"Missile", "missile", prop_active | prop_harmful | prop_detonates}, // 62
    {"Fire", "fire", prop_active | prop_floor | prop_acts_on_occupant}, // 63
    {"[unknown]", nullptr, 0}, // 64
    {"Forest", "forest", prop_touchable}, // 65
    {"Life", "life", prop_slides_ns | prop_slides_ew | prop_touchable | prop_active}, // 66
    {"Whirlpool", "whirlpool", prop_active | prop_floor | prop_passage}, // 67
    {"Whirlpool2", "whirlpool2", prop_active | prop_floor | prop_passage}, // 68
    {"Whirlpool3", "whirlpool3", prop_active | prop_floor | prop_passage}, // 69
    {"Whirlpool4", "whirlpool4", prop_active | prop_floor | prop_passage}, // 70
    {"InvisWall", "inviswall", prop_touchable}, // 71
    {"RicochetPanel", "ricochetpanel", prop_shot_reacts}, // 72
    {"Ricochet", "ricochet", prop_shot_reacts}, // 73
    {"Mine", "mine", prop_touchable | prop_active | prop_shot_reacts | prop_bit14}, // 74
    {"Spike", "spike", prop_harmful}, // 75
    {"CustomHurt", "customhurt", prop_harmful}, // 76
    {"Text", "text", 0}, // 77
    {"ShootingFire", "shootingfire", prop_active | prop_blast_breaks | prop_hostile}, // 78
    {"Seeker", "seeker", prop_slides_ns | prop_slides_ew | prop_active | prop_blast_breaks | prop_hostile}, // 79
    {"Snake", "snake", prop_slides_ns | prop_slides_ew | prop_active | prop_blast_breaks | prop_shot_breaks | prop_hostile}, // 80
    {"Eye", "eye", prop_slides_ns | prop_slides_ew | prop_touchable | prop_active | prop_detonates | prop_shot_reacts}, // 81
    {"Thief", "thief", prop_slides_ns | prop_slides_ew | prop_touchable | prop_active | prop_blast_breaks | prop_shot_breaks}, // 82
    {"Slimeblob", "slimeblob", prop_touchable | prop_active | prop_shot_reacts | prop_bit14}, // 83
    {"Runner", "runner", prop_slides_ns | prop_slides_ew | prop_active | prop_blast_breaks | prop_hostile | prop_shot_reacts}, // 84
    {"Ghost", "ghost", prop_slides_ns | prop_slides_ew | prop_touchable | prop_active | prop_shot_reacts | prop_bit14}, // 85
    {"Dragon", "dragon", prop_touchable | prop_active | prop_shot_reacts | prop_bit14}, // 86
    {"Fish", "fish", prop_slides_ns | prop_slides_ew | prop_touchable | prop_active | prop_blast_breaks | prop_shot_reacts}, // 87
    {"Shark", "shark", prop_active | prop_blast_breaks | prop_shot_breaks | prop_hostile}, // 88
    {"Spider", "spider", prop_slides_ns | prop_slides_ew | prop_active | prop_blast_breaks | prop_hostile | prop_shot_reacts}, // 89
    {"Goblin", "goblin", prop_slides_ns | prop_slides_ew | prop_active | prop_blast_breaks | prop_shot_breaks | prop_hostile}, // 90
    {"SpittingTiger", "spittingtiger", prop_slides_ns | prop_slides_ew | prop_active | prop_blast_breaks | prop_shot_breaks | prop_hostile}, // 91
    {"BulletGun", "bulletgun", prop_active}, // 92
    {"SpinningGun", "spinninggun", prop_active}, // 93
    {"Bear", "bear", prop_slides_ns | prop_slides_ew | prop_active | prop_blast_breaks | prop_hostile | prop_shot_reacts}, // 94
    {"BearCub", "bearcub", prop_slides_ns | prop_slides_ew | prop_active | prop_blast_breaks | prop_shot_breaks | prop_hostile}, // 95
    {"[unknown]", nullptr, 0}, // 96
    {"MissileGun", "missilegun", prop_active}, // 97
    {"Sprite", "sprite", 0}, // 98
    {"Sprite_colliding", "sprite_colliding", 0}, // 99
    {"Image_file", "image_file", 0}, // 100
    {"__unused", nullptr, 0}, // 101
    {"__unused", nullptr, 0}, // 102
    {"__unused", nullptr, 0}, // 103
    {"__unused", nullptr, 0}, // 104
    {"__unused", nullptr, 0}, // 105
    {"__unused", nullptr, 0}, // 106
    {"__unused", nullptr, 0}, // 107
    {"__unused", nullptr, 0}, // 108
    {"__unused", nullptr, 0}, // 109
    {"__unused", nullptr, 0}, // 110
    {"__unused", nullptr, 0}, // 111
    {"__unused", nullptr, 0}, // 112
    {"__unused", nullptr, 0}, // 113
    {"__unused", nullptr, 0}, // 114
    {"__unused", nullptr, 0}, // 115
    {"__unused", nullptr, 0}, // 116
    {"__unused", nullptr, 0}, // 117
    {"__unused", nullptr, 0}, // 118
    {"__unused", nullptr, 0}, // 119
    {"__unused", nullptr, 0}, // 120
    {"__unused", nullptr, 0}, // 121
    {"Sensor", "sensor", prop_push_any_way | prop_sensor_floor}, // 122
    {"PushableRobot", "pushablerobot", prop_touchable | prop_active | prop_shot_reacts | prop_push_any_way | prop_bit14}, // 123
    {"Robot", "robot", prop_touchable | prop_active | prop_shot_reacts | prop_bit14}, // 124
    {"Sign", "sign", prop_touchable}, // 125
    {"Scroll", "scroll", prop_slides_ns | prop_slides_ew | prop_touchable}, // 126
    {"Player", nullptr, prop_shot_reacts | prop_push_any_way | prop_bit14}, // 127
};
// Checks only the count: a dropped or extra row stops the build, but two swapped rows would pass
// and give each id the other's name and bits. Masking with 127 and the loop in make_prop_table
// both rely on rows 0 to 127 being there, which is why ids without a thing, such as 64 and 96,
// keep a placeholder row.
static_assert(sizeof catalogue / sizeof catalogue[0] == 128, "one entry per thing id");

} // namespace

// The mask keeps the low seven bits, so the index lies in 0..127 for any int: 128 gives row 0, 153
// gives row 25 and -1 gives row 127. An out-of-range id thus yields another thing's row, not an
// error. The reference is to static data and stays valid for the whole run.
const thing_info &thing_catalogue(int id) { return catalogue[id & 127]; }
// Copies the props column into an array of its own. Row 25, for example, gives 0x0008 | 0x0020 |
// 0x0800 = 0x0828.
constexpr std::array<uint32_t, 128> make_prop_table() {
    // The braces zero the array; before C++20 a constexpr function may not declare an
    // uninitialised variable.
    std::array<uint32_t, 128> table{};
    for (int i = 0; i < 128; i++) table[i] = catalogue[i].props;
    return table;
}
// The extern declaration in the header gives this external linkage; without it a constexpr
// variable would be private to this file and thing_props would not link elsewhere. Its value is
// fixed at compile time, so static initialisers in other files may read it. At four bytes an id it
// takes 512 bytes, with no name pointers between the bits that board scans read.
constexpr std::array<uint32_t, 128> thing_prop_table = make_prop_table();
// Never null, since every row has a name, but ids without a thing give "[unknown]" or "__unused",
// which thing_by_name does not accept back.
const char *thing_name(int id) { return catalogue[id & 127].name; }
// Null for the player, id 127, as well as for the placeholder rows, so a caller has to test the
// result before using it as a string.
const char *thing_word(int id) { return catalogue[id & 127].word; }

// Tries the rows in id order and returns the first match, so the lower id would win if two rows
// shared a name. Whole strings are compared without regard to case: "LAVA" gives 26, "Whirlpool"
// gives 67 and "Whirlpool2" gives 68.
int thing_by_name(const char *name) {
    if (!name) return -1;
    for (int i = 0; i < 128; i++) {
        const thing_info &t = catalogue[i];
        // The placeholder names of ids without a thing are not names of things.
        if (!t.word && i != thing_player) continue;
        // The player's row gets this far in spite of its null word, so "player" gives 127, while
        // "__unused" is skipped in every row and ends in -1.
        if (strcasecmp(t.name, name) == 0) return i;
        // The null test is needed for the player's row, which has no word to compare.
        if (t.word && strcasecmp(t.word, name) == 0) return i;
    }
    // Callers must test for -1 before using the result as an id: masked with 127 it would become
    // 127, the player.
    return -1;
}

} // namespace vtl
