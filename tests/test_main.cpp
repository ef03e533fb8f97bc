// The test program starts as the player does: the robot interpreter is
// connected to the engine before any world runs, so engine tests see robots
// take their turns and hear the engine's messages.
#include <gtest/gtest.h>

#include "robots/messages.h"

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    vtl::install_robots();
    return RUN_ALL_TESTS();
}
