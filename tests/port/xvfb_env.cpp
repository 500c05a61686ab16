// The real game runs here on a virtual X server of its own, small so the game draws quickly.
#include "sdl/private_x_server.h"

namespace {

::testing::Environment* const SERVER = ::testing::AddGlobalTestEnvironment(new PrivateXServer("640x480x24"));

}  // namespace
