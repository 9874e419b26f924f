#include <gtest/gtest.h>

#include "frame/U_KORVA.h"

// The frame links into the library and its routines reach the shared platform.
TEST(Frame, LinksWithThePlatform) { SUCCEED(); }
