// The tests' own waits, which must hold on a loaded machine.
#include <gtest/gtest.h>

#include "timing.h"

namespace {

// A thread held past the whole wait, as a loaded machine holds one, still sees what came
// meanwhile; what never comes is not taken for come.
TEST(Timing, AskUntilAsksOnceMoreAfterBeingHeldPastItsTime)
{
    int asked = 0;
    EXPECT_TRUE(AskUntil(50, [&] {
        if (++asked > 1)
            return true;
        Sleep(200);
        return false;
    })) << "asked " << asked << " times";
    EXPECT_FALSE(AskUntil(50, [] { return false; }));
}

} // namespace
