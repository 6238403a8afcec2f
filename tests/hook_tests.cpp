// The readout hook against real windows of Wine's USER32: its reads and writes, timing, focus and dispatch.
#include <gtest/gtest.h>

#include <windows.h>
#include <colordlg.h>
#include <dlgs.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <vector>
#include "hook_host.h"
#include "huecode.h"
#include "desktop.h"
#include "test_facts.h"
#include "timer_recorder.h"
#include "template_items.h"
#include "timing.h"

namespace {

const int READOUT_BOXES[] = {COLOR_RED_HEX, COLOR_GREEN_HEX, COLOR_BLUE_HEX, COLOR_HEX_TRIPLET};

void SetDecimals(const HookHost &host, const char *red, const char *green, const char *blue)
{
    host.SetText(COLOR_RED, red);
    host.SetText(COLOR_GREEN, green);
    host.SetText(COLOR_BLUE, blue);
}

void ExpectReadout(const HookHost &host, const std::string &red, const std::string &green,
                   const std::string &blue)
{
    EXPECT_EQ(host.Text(COLOR_RED_HEX), red);
    EXPECT_EQ(host.Text(COLOR_GREEN_HEX), green);
    EXPECT_EQ(host.Text(COLOR_BLUE_HEX), blue);
    EXPECT_EQ(host.Text(COLOR_HEX_TRIPLET), "#" + red + green + blue);
}

bool WaitForRefreshes(HookHost &host, int count)
{
    return host.PumpUntil([&] { return host.refreshes >= count; }, REFRESH_TIMEOUT_MS);
}

// The conversion's rules are readout_tests' own; here the hook reads each decimal box and writes
// its component and the code, once.
TEST(Conversion, ReadsEachDecimalBoxAndWritesItsComponentAndTheCode)
{
    HookHost host("STATIC");
    SetDecimals(host, "12a", " -1", "");
    host.Refresh();
    ExpectReadout(host, "0c", "ffffffff", "00");
}

// The timer is a fact of the calls that the hook makes (timer_recorder.h): one SetTimer for a
// burst, and one KillTimer of the identifier that it returned, after which no refresh can come.
void ExpectOneTimerSetAndKilled(const HookHost &host)
{
    ASSERT_EQ(setTimerCalls.size(), 1u) << "one timer for the burst";
    EXPECT_EQ(setTimerCalls[0].window, host.Window());
    EXPECT_NE(setTimerCalls[0].result, 0u);
    ASSERT_EQ(killTimerCalls.size(), 1u) << "the refresh kills its timer once";
    EXPECT_EQ(killTimerCalls[0].window, host.Window());
    EXPECT_EQ(killTimerCalls[0].id, setTimerCalls[0].result) << "killed by the identifier that SetTimer gave";
}

// That the refresh follows the first change, not the last, is LaterChangesDoNotPostponeIt. A try
// whose later changes came too late to be part of the burst (a loaded machine's pump overran the
// half delay) is made again; the last such try fails.
TEST(Timer, BurstOfChangesGivesOneRefreshNoEarlierThanTheDelay)
{
    TickMilliseconds();
    TryUntilOnTime("timer: the burst", [](bool last, double &overran) {
        HookHost host;
        ClearTimerCalls();
        const double start = NowMilliseconds();
        host.SetText(COLOR_RED, "10");
        host.Pump(EXPECTED_DELAY_MS / 2);
        host.SetText(COLOR_GREEN, "20");
        host.SetText(COLOR_BLUE, "30");
        const double burstMilliseconds = NowMilliseconds() - start;
        if (burstMilliseconds >= EarliestRefreshMilliseconds()) {
            overran = burstMilliseconds - EarliestRefreshMilliseconds();
            ASSERT_FALSE(last) << "the machine is too loaded: every burst took longer than "
                               << EarliestRefreshMilliseconds() << " ms to make";
            return;
        }
        for (int id : READOUT_BOXES)
            EXPECT_EQ(host.Text(id), "") << "box " << id << " is written only by the refresh";

        ASSERT_TRUE(WaitForRefreshes(host, 1));
        EXPECT_GE(host.lastRefreshMilliseconds - start, EarliestRefreshMilliseconds()) << TickNote();
        ExpectReadout(host, "0a", "14", "1e");
        ExpectOneTimerSetAndKilled(host);
        EXPECT_EQ(host.refreshes, 1);
    });
}

// The platform may give another identifier than the one asked for; the refresh kills that one.
TEST(Timer, IsKilledByTheIdentifierThatSetTimerGave)
{
    HookHost host;
    ClearTimerCalls();
    timerIdentifierGiven = 4321;
    host.SetText(COLOR_RED, "1");
    ASSERT_TRUE(WaitForRefreshes(host, 1));
    ASSERT_EQ(setTimerCalls.size(), 1u);
    EXPECT_EQ(setTimerCalls[0].result, 4321u);
    ExpectOneTimerSetAndKilled(host);
    ClearTimerCalls();
}

// Each of Red, Green and Blue arms the timer; Hue, Sat, Lum and the readout boxes do not.
TEST(Timer, OnlyTheRedGreenAndBlueBoxesArmIt)
{
    for (int id : {COLOR_RED, COLOR_GREEN, COLOR_BLUE}) {
        HookHost host;
        ClearTimerCalls();
        host.SetText(id, "120");
        EXPECT_EQ(setTimerCalls.size(), 1u) << "a change in box " << id;
    }
    HookHost host;
    ClearTimerCalls();
    for (int id : {COLOR_HUE, COLOR_SAT, COLOR_LUM})
        host.SetText(id, "120");
    for (int id : READOUT_BOXES)
        host.SetText(id, "zz");
    EXPECT_EQ(setTimerCalls.size(), 0u) << "a change outside Red, Green and Blue armed the timer";
}

// Of every box and button of the template and every notification that it sends, only a change of
// Red, Green or Blue arms the refresh, counted as calls of SetTimer. A hook that also armed on the
// focus coming or going would move the focus into the code box 200 ms after a click or a Tab.
TEST(Timer, ArmsOnAChangeOfRedGreenOrBlueAlone)
{
    const WORD EDIT_CODES[] = {EN_CHANGE, EN_UPDATE, EN_SETFOCUS, EN_KILLFOCUS, EN_MAXTEXT, EN_HSCROLL};
    const WORD BUTTON_CODES[] = {BN_CLICKED};
    HookHost host;
    int rows = 0;
    for (const TemplateItem &item : TEMPLATE_ITEMS) {
        if (item.classAtom == STATIC_ATOM)
            continue;
        const bool isEdit = item.classAtom == EDIT_ATOM;
        const bool isDecimal = item.id == COLOR_RED || item.id == COLOR_GREEN || item.id == COLOR_BLUE;
        const WORD *codes = isEdit ? EDIT_CODES : BUTTON_CODES;
        const size_t count = isEdit ? std::size(EDIT_CODES) : std::size(BUTTON_CODES);
        for (size_t i = 0; i < count; ++i) {
            ClearTimerCalls();
            host.Call(WM_COMMAND, MAKEWPARAM(item.id, codes[i]));
            const size_t expected = isDecimal && codes[i] == EN_CHANGE ? 1 : 0;
            EXPECT_EQ(setTimerCalls.size(), expected) << "control " << item.id << ", notification 0x" << std::hex
                                                      << codes[i];
            // Back to idle for the next row.
            host.Refresh();
            ++rows;
        }
    }
    EXPECT_EQ(rows, 10 * 6 + 6) << "the template's ten edit boxes and six buttons";
}

TEST(Timer, ReadsAllThreeBoxesAndRewritesAllFour)
{
    HookHost host;
    SetDecimals(host, "1", "2", "3");
    ASSERT_TRUE(WaitForRefreshes(host, 1));
    for (int id : READOUT_BOXES)
        host.SetText(id, "zz");
    host.SetText(COLOR_BLUE, "4");
    ASSERT_TRUE(host.PumpUntil([&] { return host.Text(COLOR_RED_HEX) != "zz"; }, REFRESH_TIMEOUT_MS));
    ExpectReadout(host, "01", "02", "04");
}

TEST(Timer, RefreshFocusesAndSelectsTheCode)
{
    HookHost host;
    SetFocus(host.Box(COLOR_RED));
    SetDecimals(host, std::to_string(INITIAL_RED).c_str(), std::to_string(INITIAL_GREEN).c_str(),
                std::to_string(INITIAL_BLUE).c_str());
    ASSERT_TRUE(WaitForRefreshes(host, 1));
    EXPECT_EQ(GetFocus(), host.Box(COLOR_HEX_TRIPLET));
    DWORD start = 1, end = 0;
    SendMessageA(host.Box(COLOR_HEX_TRIPLET), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, sizeof INITIAL_CODE - 1);
    EXPECT_EQ(host.Text(COLOR_HEX_TRIPLET), INITIAL_CODE);
}

TEST(Timer, ChangeDuringRefreshStartsNoTimer)
{
    HookHost host;
    ClearTimerCalls();
    bool rewritten = false;
    // As the dialog might: rewrite a decimal box while the refresh writes the readout.
    host.onCommand = [&](int id, int code) {
        if (id == COLOR_RED_HEX && code == EN_CHANGE && !rewritten) {
            rewritten = true;
            host.SetText(COLOR_GREEN, "99");
        }
    };
    host.SetText(COLOR_RED, "5");
    ASSERT_TRUE(WaitForRefreshes(host, 1));
    ASSERT_TRUE(rewritten);
    ExpectOneTimerSetAndKilled(host);
    // Green is read after Red is written, so the refresh already shows the rewrite.
    ExpectReadout(host, "05", "63", "00");
}

TEST(Timer, FailedTimerLeavesTheNextChangeToArmIt)
{
    HookHost host;
    // SetTimer fails for a window that no longer exists, as it may for any window.
    HWND gone = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL);
    DestroyWindow(gone);
    ClearTimerCalls();
    EXPECT_EQ(ColorHookProc(gone, WM_COMMAND, MAKEWPARAM(COLOR_RED, EN_CHANGE), 0), 0u);
    ASSERT_EQ(setTimerCalls.size(), 1u);
    EXPECT_EQ(setTimerCalls[0].result, 0u);

    host.SetText(COLOR_RED, "7");
    ASSERT_TRUE(WaitForRefreshes(host, 1));
    ExpectReadout(host, "07", "00", "00");
}

double bareTimerTaken;

VOID CALLBACK TakeBareTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    bareTimerTaken = NowMilliseconds();
    KillTimer(NULL, id);
}

// The upper side: no later than a bare timer of the same delay, which carries the platform's own
// lateness, set with the change and taken in the same loop, so that a loaded moment falls on both.
// The smallest difference of a few tries: load only ever makes one of them later.
TEST(Refresh, ComesNoLaterThanABareTimerOfTheDelay)
{
    TickMilliseconds();
    HookHost host;
    const int TRIALS = 5;
    double fastestRefresh = 1e9, smallestLead = 1e9;
    for (int trial = 0; trial < TRIALS; ++trial) {
        bareTimerTaken = 0;
        const double changed = NowMilliseconds();
        host.SetText(COLOR_RED, std::to_string(trial).c_str());
        ASSERT_NE(SetTimer(NULL, 0, EXPECTED_DELAY_MS, TakeBareTimer), 0u);
        ASSERT_TRUE(host.PumpUntil([&] { return host.refreshes >= trial + 1 && bareTimerTaken != 0; },
                                   REFRESH_TIMEOUT_MS));
        fastestRefresh = std::min(fastestRefresh, host.lastRefreshMilliseconds - changed);
        smallestLead = std::min(smallestLead, host.lastRefreshMilliseconds - bareTimerTaken);
    }
    EXPECT_GE(fastestRefresh, EarliestRefreshMilliseconds()) << TickNote();
    EXPECT_LE(smallestLead, RefreshLateMarginMilliseconds())
        << "the refresh came that long after a bare " << EXPECTED_DELAY_MS << " ms timer set with it" << TickNote();
}

// The hook's own time for a change, against the same host's handling of it with the hook left out:
// a hook slow over each change would hold the dialog up, which the soak does not excuse as its own
// lateness. Each change is the first of a burst, so that it arms the timer. Medians of many, which
// load on the machine leaves as they are.
TEST(Refresh, CostsAChangeLittle)
{
    HookHost host;
    const int CHANGES = 21;
    std::vector<double> withHook, without;
    for (int change = 0; change < CHANGES; ++change) {
        for (bool leftOut : {false, true}) {
            host.hookLeftOut = leftOut;
            const double start = NowMilliseconds();
            host.SetText(COLOR_RED, std::to_string(change).c_str());
            (leftOut ? without : withHook).push_back(NowMilliseconds() - start);
            host.hookLeftOut = false;
            host.Refresh();
        }
    }
    std::sort(withHook.begin(), withHook.end());
    std::sort(without.begin(), without.end());
    const double cost = withHook[CHANGES / 2] - without[CHANGES / 2];
    EXPECT_LE(cost, HOOK_CHANGE_COST_MS) << "a change took " << withHook[CHANGES / 2] << " ms with the hook, "
                                         << without[CHANGES / 2] << " ms without it";
}

// The blocks in use on every heap of this process, and their bytes.
struct HeapUse {
    long long blocks;
    long long bytes;
};

HeapUse HeapsInUse()
{
    HANDLE heaps[256];
    const DWORD count = std::min<DWORD>(GetProcessHeaps(std::size(heaps), heaps), std::size(heaps));
    HeapUse use = {0, 0};
    for (DWORD i = 0; i < count; ++i) {
        HeapLock(heaps[i]);
        PROCESS_HEAP_ENTRY entry = {};
        while (HeapWalk(heaps[i], &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) {
                ++use.blocks;
                use.bytes += entry.cbData;
            }
        }
        HeapUnlock(heaps[i]);
    }
    return use;
}

// A burst, its change and its refresh, leaves nothing allocated behind: every block in use on this
// process's heaps is counted before and after many of them, so that a leak of one allocation a
// burst shows however small it is. The soak's commit charge counts whole pages, which a leak of a
// few bytes a burst fills only over thousands of bursts. The bytes are shown, not bounded: Wine 10
// grows blocks that it already holds as the boxes' texts change (measured: 339 blocks before and
// after 100 bursts, 2.6 KB more in them), which is no allocation of a burst's.
TEST(Refresh, LeavesNoAllocationBehind)
{
    HookHost host;
    const int WARM_UP = 20, BURSTS = 100;
    const char *const values[] = {"12", "200"};
    HeapUse before = {0, 0};
    for (int burst = 0; burst < WARM_UP + BURSTS; ++burst) {
        if (burst == WARM_UP)
            before = HeapsInUse();
        ClearTimerCalls();
        host.SetText(COLOR_RED, values[burst % 2]);
        host.Refresh();
    }
    const HeapUse after = HeapsInUse();
    EXPECT_EQ(host.Text(COLOR_HEX_TRIPLET), "#c80000");
    EXPECT_LT(after.blocks - before.blocks, BURSTS / 10)
        << "blocks in use: " << before.blocks << " before " << BURSTS << " bursts, " << after.blocks << " after";
    std::printf("heaps: %lld blocks, %lld bytes in use before %d bursts; %lld, %lld after\n", before.blocks,
                before.bytes, BURSTS, after.blocks, after.bytes);
}

// A change after the timer has fallen due, while its message waits, sets no timer again, and the
// refresh comes with a bare timer of the same delay, set with it and waiting in the same queue,
// not one delay later: a stall of this thread delays both alike. A try whose own late change took
// long to make is made again.
TEST(Refresh, LaterChangesDoNotPostponeIt)
{
    TryUntilOnTime("refresh: the late change", [](bool last, double &overran) {
        HookHost host;
        ClearTimerCalls();
        host.SetText(COLOR_RED, "1");
        bareTimerTaken = 0;
        ASSERT_NE(SetTimer(NULL, 0, EXPECTED_DELAY_MS, TakeBareTimer), 0u);
        // Not pumping lets both timers fall due; the change after that must not push the refresh back.
        Sleep(EXPECTED_DELAY_MS + 100);
        const double lateChange = NowMilliseconds();
        host.SetText(COLOR_BLUE, "3");
        const double changed = NowMilliseconds();
        ASSERT_TRUE(host.PumpUntil([&] { return host.refreshes >= 1 && bareTimerTaken != 0; }, REFRESH_TIMEOUT_MS));
        const size_t armed = std::count_if(setTimerCalls.begin(), setTimerCalls.end(),
                                           [&](const TimerCall &call) { return call.window == host.Window(); });
        ASSERT_EQ(armed, 1u) << "the late change set the timer again";
        ExpectReadout(host, "01", "00", "03");
        if (changed - lateChange > EARLY_TIMER_MARGIN_MS && !last) {
            overran = changed - lateChange - EARLY_TIMER_MARGIN_MS;
            return;
        }
        EXPECT_LT(host.lastRefreshMilliseconds - bareTimerTaken, EARLIEST_REFRESH_MS / 2)
            << "the refresh came " << host.lastRefreshMilliseconds - lateChange << " ms after the late change, the bare "
            << "timer " << bareTimerTaken - lateChange << " ms after it";
    });
}

// The six number boxes and the code box, and only they, are left without margins.
TEST(Init, RemovesTheMarginsOfTheNumberAndCodeBoxes)
{
    HookHost host;
    for (int id : UNPADDED_BOXES)
        EXPECT_EQ(SendMessageA(host.Box(id), EM_GETMARGINS, 0, 0), 0) << "box " << id;
    for (int id : {COLOR_RED_HEX, COLOR_GREEN_HEX, COLOR_BLUE_HEX})
        EXPECT_NE(SendMessageA(host.Box(id), EM_GETMARGINS, 0, 0), 0) << "box " << id << " had none to lose";
}

struct DispatchRow {
    const char *what;
    UINT message;
    WPARAM wParam;
    UINT_PTR result;
};

const DispatchRow DISPATCH_ROWS[] = {
    {"OK clicked (Enter)", WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 1},
    {"OK with another code", WM_COMMAND, MAKEWPARAM(IDOK, BN_DOUBLECLICKED), 0},
    {"Cancel", WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0},
    {"Help", WM_COMMAND, MAKEWPARAM(pshHelp, BN_CLICKED), 0},
    {"change in Red", WM_COMMAND, MAKEWPARAM(COLOR_RED, EN_CHANGE), 0},
    {"change in Hue", WM_COMMAND, MAKEWPARAM(COLOR_HUE, EN_CHANGE), 0},
    {"change in the code box", WM_COMMAND, MAKEWPARAM(COLOR_HEX_TRIPLET, EN_CHANGE), 0},
    {"update in Red", WM_COMMAND, MAKEWPARAM(COLOR_RED, EN_UPDATE), 0},
    {"initialisation", WM_INITDIALOG, 0, 0},
    {"paint", WM_PAINT, 0, 0},
    {"timer", WM_TIMER, REFRESH_TIMER_ID, 1},
    {"another timer", WM_TIMER, 1, 1},
};

TEST(Dispatch, HandlesOnlyOkAndTimers)
{
    HookHost host;
    for (const DispatchRow &row : DISPATCH_ROWS)
        EXPECT_EQ(host.Call(row.message, row.wParam), row.result) << row.what;
}

// The host's windows take the focus that these tests check; tests side by side must not take it
// from each other.
TEST(HookHost, IsOnTheTestsOwnDesktop)
{
    ASSERT_EQ(WhyNoWindowsHere(), "");
    HookHost host;
    EXPECT_TRUE(IsOnDesktop(host.Window(), GetThreadDesktop(GetCurrentThreadId())));
#ifdef HUECODE_CHECK_OWN_DESKTOP
    // Alone on its desktop, the host's window is in front. On Windows a process that did not get
    // the user's last input may not take the foreground (SetForegroundWindow, "Remarks"), and one
    // started far below a CI runner's service does not; the focus that the tests check is this
    // thread's own (SetFocus, GetFocus), which needs no foreground.
    EXPECT_EQ(GetForegroundWindow(), host.Window());
#endif
}

// The timer that the hook asks of SetTimer, as the recorder saw the call.
TEST(Timer, IsSetOnTheDialogWithItsIdentifierAndDelay)
{
    HookHost host;
    ClearTimerCalls();
    host.SetText(COLOR_GREEN, "1");
    host.SetText(COLOR_BLUE, "2");
    ASSERT_EQ(setTimerCalls.size(), 1u) << "one timer for the burst";
    const TimerCall &call = setTimerCalls[0];
    EXPECT_EQ(call.window, host.Window());
    EXPECT_EQ(call.id, 1000u);
    EXPECT_EQ(call.elapse, EXPECTED_DELAY_MS);
    EXPECT_EQ(call.procedure, nullptr) << "the timer message must reach the hook";
}

} // namespace
