// Every test program here runs on its own virtual X server of a known size (1280x1024): the tests
// expect that screen.
#include "private_x_server.h"

namespace {

::testing::Environment* const SERVER = ::testing::AddGlobalTestEnvironment(new PrivateXServer("1280x1024x24"));

}  // namespace
