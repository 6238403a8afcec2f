// Soak: many bursts of changes through running dialogs side by side, each burst ending in exactly one refresh.
#include <gtest/gtest.h>

#include <colordlg.h>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <memory>
#include <random>
#include <vector>
#include "huecode.h"
#include "initial_state.h"
#include "running_dialog.h"
#include "test_facts.h"
#include "timing.h"

namespace {

// The bursts are shared among this many dialogs, each a test of its own, run side by side.
const int SHARES = 5;
// `make test` runs ten seconds of bursts in each dialog; `make soak` sets HUECODE_SOAK_BURSTS higher.
const unsigned DEFAULT_BURSTS = 200;
const unsigned WARM_UP_BURSTS = 20;
// Between clearing the code box and the next burst. A timer left armed by a refresh fires about
// one delay after it, so within this gap or too early in the next burst, where it shows.
const DWORD GAP_MS = 50;
// Growth allowed over the whole run, once Wine's own first allocations are made. The commit charge
// counts whole pages: a leak of a small allocation a burst shows here only over thousands of
// bursts, and the hook's own allocations are counted block by block in-process
// (Refresh.LeavesNoAllocationBehind).
const SIZE_T MEMORY_GROWTH_LIMIT = 64 * 1024;

// A burst's changes are meant to land within half the delay, and must land before the refresh can
// come, one delay after the first of them: a burst whose last change landed later than this is made
// again, whoever was slow. On a loaded machine the dialog's process is starved as this one is, so
// its handling of a change (shown apart) is load too. The hook's own cost a change is
// Refresh.CostsAChangeLittle, in-process; a dialog slow to take every change fails here all the
// same, once more bursts than LATE_BURSTS_ALLOWED have been made again.
double BurstMilliseconds()
{
    return EarliestRefreshMilliseconds() - 30.0;
}

// Bursts that landed late are run again, up to this many in the whole run; more means a machine
// too loaded to drive the dialog, or a dialog too slow to take a change.
const unsigned LATE_BURSTS_ALLOWED = 50;

// The number of bursts of all the dialogs, or 0 when HUECODE_SOAK_BURSTS is set but not a
// positive number.
unsigned Bursts()
{
    const char *setting = std::getenv("HUECODE_SOAK_BURSTS");
    if (!setting)
        return DEFAULT_BURSTS;
    char *end = nullptr;
    const unsigned long bursts = std::strtoul(setting, &end, 10);
    return *setting >= '0' && *setting <= '9' && *end == '\0' && bursts <= 1000000 ? static_cast<unsigned>(bursts) : 0;
}

class Soak : public testing::TestWithParam<int> {};

// Each dialog takes its share of the bursts, with changes of its own, in a process of its own.
TEST_P(Soak, EveryBurstEndsInOneRefreshAndMemoryStaysFlat)
{
    TickMilliseconds();
    ASSERT_GT(Bursts(), 0u) << "HUECODE_SOAK_BURSTS is \"" << std::getenv("HUECODE_SOAK_BURSTS")
                            << "\", not a number of bursts";
    const unsigned share = static_cast<unsigned>(GetParam());
    const unsigned bursts = Bursts() / SHARES + (share < Bursts() % SHARES ? 1 : 0);
    RunningDialog run;
    ASSERT_NO_FATAL_FAILURE(ExpectInitialState(run));
    unsigned rgb[3] = {INITIAL_RED, INITIAL_GREEN, INITIAL_BLUE};
    std::mt19937 random(1218 + share);
    unsigned lateBursts = 0;
    SIZE_T baseline = run.Memory().PagefileUsage;
    // Each burst's refresh against a bare timer set with its first change and taken in the same
    // loop: how much later than the platform's own timer the refresh came.
    std::vector<double> refreshMilliseconds, leads;

    for (unsigned burst = 0; burst < bursts; ++burst) {
        if (burst == WARM_UP_BURSTS)
            baseline = run.Memory().PagefileUsage;
        run.SetText(COLOR_HEX_TRIPLET, "");
        Sleep(GAP_MS);
        ASSERT_EQ(run.Text(COLOR_HEX_TRIPLET), "") << "burst " << burst << ": refreshed again after its refresh";

        // One to three changes within half the delay; the first always differs from the box.
        const double first = NowMilliseconds();
        const int changes = 1 + static_cast<int>(random() % 3);
        double landed = first, handling = 0, bareSet = 0;
        std::unique_ptr<BareTimer> bare;
        for (int change = 0; change < changes; ++change) {
            const int box = change == 0 ? 0 : static_cast<int>(random() % 3);
            rgb[box] = change == 0 ? (rgb[0] + 1 + random() % 255) % 256 : random() % 256;
            const DWORD pause = random() % 30;
            const double sent = NowMilliseconds();
            run.SetText(DECIMAL_BOXES[box], std::to_string(rgb[box]).c_str());
            // SetText returns once the dialog has taken the change.
            landed = NowMilliseconds();
            if (change == 0) {
                bare.reset(new BareTimer(EXPECTED_DELAY_MS));
                bareSet = NowMilliseconds() - first;
            }
            // What is left of the change's time beyond a bare round trip is the dialog's handling.
            handling += std::max(0.0, (landed - sent) - run.RoundTripMilliseconds());
            if (change + 1 < changes)
                Sleep(pause);
        }

        const std::string code = run.WaitForAnyCode(REFRESH_TIMEOUT_MS, bare.get());
        const double elapsed = NowMilliseconds() - first;
        if (landed - first > BurstMilliseconds()) {
            // Late: a change may have come after the refresh, and armed another.
            ASSERT_LT(++lateBursts, LATE_BURSTS_ALLOWED)
                << "the machine is too loaded, or the dialog too slow to take a change: " << lateBursts
                << " bursts took longer than " << BurstMilliseconds() << " ms to land; this one "
                << landed - first << " ms, " << handling << " of them the dialog's";
            std::printf("soak: burst %u took %.0f ms to make its changes, %.0f of them the dialog's; run again\n",
                        burst, landed - first, handling);
            run.WaitUntilQuiet();
            --burst;
            continue;
        }
        refreshMilliseconds.push_back(elapsed);
        double bareTaken = 0;
        AskUntil(REFRESH_TIMEOUT_MS, [&] { return (bareTaken = bare->Poll()) != 0; });
        ASSERT_NE(bareTaken, 0) << "burst " << burst << ": the bare timer never came";
        leads.push_back(elapsed - (bareSet + bareTaken));
        ASSERT_EQ(code, CodeOf(rgb[0], rgb[1], rgb[2])) << "burst " << burst;
        ASSERT_GE(elapsed, EarliestRefreshMilliseconds())
            << "burst " << burst << ": refreshed before the delay" << TickNote();
    }

    run.SetText(COLOR_HEX_TRIPLET, "");
    Sleep(QUIET_MS);
    EXPECT_EQ(run.Text(COLOR_HEX_TRIPLET), "") << "a timer was left armed after the last refresh";
    // Late by a loaded moment now and then, but not as a rule.
    std::sort(refreshMilliseconds.begin(), refreshMilliseconds.end());
    std::sort(leads.begin(), leads.end());
    const double median = refreshMilliseconds[refreshMilliseconds.size() / 2];
    const double lead = leads[leads.size() / 2];
    EXPECT_LE(lead, RefreshLateMarginMilliseconds())
        << "the median refresh came that long after a bare timer set with its burst's first change" << TickNote();
    const SIZE_T final = run.Memory().PagefileUsage;
    EXPECT_LE(final, baseline + MEMORY_GROWTH_LIMIT) << "commit charge grew from " << baseline << " to " << final;
    std::printf("soak: dialog %u: %u bursts (%u run again), median refresh %.1f ms, %.1f ms after a bare timer set with it, "
                "commit charge %lu after warm-up, %lu at the end\n", share, bursts, lateBursts, median, lead,
                static_cast<unsigned long>(baseline), static_cast<unsigned long>(final));
}

INSTANTIATE_TEST_SUITE_P(Share, Soak, testing::Range(0, SHARES));

} // namespace
