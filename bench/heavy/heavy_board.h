// The realistic heavy board the game-cycle benchmark and the instruction
// counts run: 200 x 100 cells, the player in the middle, 255 robots walking,
// checking conditions, setting counters and waiting (120 of them in the
// board window round the player), and 2,000 active things of 26 kinds.
// Built without the benchmark library, so that the ARM build can count it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "world/world.h"
#include "world/world_text.h"

namespace vtl {

struct heavy_world {
    std::unique_ptr<world_source> source = std::make_unique<world_source>();
    world &w = source->w;
    bool ok = false;

    // resource_dir: where the build put the character set and palette.
    explicit heavy_world(const std::string &resource_dir);
};

// What the board holds, to show it is as busy as it says and to compare
// runs: active things other than robots, and a digest of the planes, the
// robots' places and program positions, the counters and the text screen.
int heavy_active_things(const board &b);
uint64_t heavy_digest(const world &w);

// The handheld back end, headless, for the draw and present steps of a
// cycle. False when it could not start.
bool start_heavy_display();

} // namespace vtl
