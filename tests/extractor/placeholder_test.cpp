/*
 * Holds one test that always succeeds, so the test program builds and runs with at least one
 * passing test.
 */
#include <gtest/gtest.h>

TEST(Trackpick, Builds) { SUCCEED(); }
