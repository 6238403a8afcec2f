// Benchmark under Wine: huecode.exe against a bare colour dialog, run alternately; prints medians.
#include <windows.h>
#include <colordlg.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "huecode.h"
#include "running_dialog.h"
#include "test_facts.h"
#include "timing.h"

namespace {

const int RUNS = 15;
const DWORD POLL_MS = 1;
const int CHANGES = 60;
// After the dialog shows: long enough for huecode's first refresh and for the page-in to settle.
const DWORD WARM_UP_MS = 1000;

void Require(const RunningDialog &run, const char *exe)
{
    if (!run.Dialog()) {
        std::fprintf(stderr, "bench: no dialog from %s: %s\n", exe, run.WhyNoDialog().c_str());
        std::exit(1);
    }
}

// Time from a change in the Red box to the new code in the readout, less the refresh delay; a
// change whose code does not come within the time-out counts as missed, not as a latency.
std::vector<double> MeasureLatencies(int &missed)
{
    RunningDialog run;
    Require(run, HUECODE_TESTED_EXE);
    Sleep(WARM_UP_MS);
    std::vector<double> latencies;
    for (int i = 0; i < CHANGES; ++i) {
        const int red = (64 + 1 + i * 37) % 256;
        const std::string code = CodeOf(static_cast<unsigned>(red), INITIAL_GREEN, INITIAL_BLUE);
        const double changed = NowMilliseconds();
        run.SetText(COLOR_RED, std::to_string(red).c_str());
        // Polling only near the expected time, and then once a millisecond, keeps the probe from
        // loading the dialog's thread.
        Sleep(EARLIEST_REFRESH_MS);
        bool shown;
        while (!(shown = run.Text(COLOR_HEX_TRIPLET) == code) && NowMilliseconds() - changed < REFRESH_TIMEOUT_MS)
            Sleep(POLL_MS);
        if (shown)
            latencies.push_back(NowMilliseconds() - changed - EXPECTED_DELAY_MS);
        else
            ++missed;
        Sleep(50);
    }
    return latencies;
}

// The platform's own lateness: a bare 200 ms timer on a window of this process, measured from the
// call that sets it to its message, less the delay. The readout's lateness beyond this is ours.
std::vector<double> MeasureTimerLateness()
{
    std::vector<double> lateness;
    for (int i = 0; i < CHANGES; ++i) {
        lateness.push_back(BareTimerMilliseconds(EXPECTED_DELAY_MS) - EXPECTED_DELAY_MS);
        Sleep(50);
    }
    return lateness;
}

// The refresh measured inside the real dialog, with the real hook: a driver timer of the bench's
// own alternately changes the Red box and, on the next tick, makes the refresh's platform calls bare
// on the same boxes with fixed texts. The driver's ticks do not reach the hook, which would take
// any timer for its own.
struct InDialog {
    int ticks = 0;
    double changed = 0, armed = 0;
    std::vector<double> refresh, bare, lateFromChange, lateFromArming;
};

InDialog inDialog;
const UINT_PTR DRIVER_TIMER_ID = 77, KILLED_TIMER_ID = 78;
const UINT DRIVER_PERIOD_MS = 260;

// Three reads, four writes, the kill of a timer, the focus and the selection, as the refresh
// makes them.
double BarePlatformCalls(HWND dialog)
{
    static const int HEX_BOXES[] = {COLOR_RED_HEX, COLOR_GREEN_HEX, COLOR_BLUE_HEX, COLOR_HEX_TRIPLET};
    static const char *const FIXED_TEXTS[] = {"40", "c0", "c0", "#40c0c0"};
    char text[19];
    SetTimer(dialog, KILLED_TIMER_ID, 100000, NULL);
    const double start = NowMilliseconds();
    for (int id : DECIMAL_BOXES)
        GetWindowTextA(GetDlgItem(dialog, id), text, sizeof text);
    for (int i = 0; i < 4; ++i)
        SetWindowTextA(GetDlgItem(dialog, HEX_BOXES[i]), FIXED_TEXTS[i]);
    KillTimer(dialog, KILLED_TIMER_ID);
    HWND code = GetDlgItem(dialog, COLOR_HEX_TRIPLET);
    SetFocus(code);
    SendMessageA(code, EM_SETSEL, 0, -1);
    return NowMilliseconds() - start;
}

void Drive(HWND dialog)
{
    const int tick = inDialog.ticks++;
    if (tick >= 2 * CHANGES) {
        KillTimer(dialog, DRIVER_TIMER_ID);
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    } else if (tick % 2 == 0) {
        inDialog.changed = NowMilliseconds();
        inDialog.armed = 0;
        SetWindowTextA(GetDlgItem(dialog, COLOR_RED), std::to_string((65 + tick * 37) % 256).c_str());
    } else {
        inDialog.bare.push_back(BarePlatformCalls(dialog));
    }
}

UINT_PTR CALLBACK TimedHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetTimer(dialog, DRIVER_TIMER_ID, DRIVER_PERIOD_MS, NULL);
    } else if (message == WM_TIMER && wParam == DRIVER_TIMER_ID) {
        Drive(dialog);
        return 1;
    } else if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && LOWORD(wParam) == COLOR_RED &&
               inDialog.armed == 0) {
        // The change that arms the refresh timer, as the hook is about to.
        inDialog.armed = NowMilliseconds();
    } else if (message == WM_TIMER && wParam == REFRESH_TIMER_ID && inDialog.changed != 0) {
        // The refresh of a change of the driver's; the dialog's first, on opening, is not timed.
        const double arrived = NowMilliseconds();
        const UINT_PTR result = ColorHookProc(dialog, message, wParam, lParam);
        inDialog.refresh.push_back(NowMilliseconds() - arrived);
        inDialog.lateFromChange.push_back(arrived - inDialog.changed - EXPECTED_DELAY_MS);
        inDialog.lateFromArming.push_back(arrived - inDialog.armed - EXPECTED_DELAY_MS);
        return result;
    }
    return ColorHookProc(dialog, message, wParam, lParam);
}

struct Target {
    const char *what;
    double value, limit;
};

} // namespace

int main()
{
    // make bench runs it alone on its display, where nothing else takes the focus.
    AllowSharedDesktop();
    std::vector<double> startHue, startBare, memoryHue, memoryBare;
    for (int i = 0; i < RUNS; ++i) {
        // Alternating, so that a drift in the machine's load falls on both alike.
        for (int which = 0; which < 2; ++which) {
            const bool hue = (which + i) % 2 == 0;
            const char *exe = hue ? HUECODE_TESTED_EXE : BARE_EXE;
            RunningDialog run("", exe);
            Require(run, exe);
            Sleep(WARM_UP_MS);
            (hue ? startHue : startBare).push_back(run.StartMilliseconds());
            (hue ? memoryHue : memoryBare).push_back(static_cast<double>(run.Memory().PeakWorkingSetSize) / 1024);
        }
    }
    int missed = 0;
    const std::vector<double> latencies = MeasureLatencies(missed);
    const double timer = Median(MeasureTimerLateness());
    if (RunDialogHere(TimedHook, 0) < 0 || inDialog.refresh.empty() || inDialog.bare.empty()) {
        std::fprintf(stderr, "bench: the dialog did not run in this process\n");
        return 1;
    }
    const double readout = latencies.empty() ? 0 : Median(latencies);
    const double refresh = Median(inDialog.refresh), bare = Median(inDialog.bare);
    const double lateFromChange = Median(inDialog.lateFromChange), lateFromArming = Median(inDialog.lateFromArming);

    const double startH = Median(startHue), startB = Median(startBare);
    const double memoryH = Median(memoryHue), memoryB = Median(memoryBare);
    std::printf("%d alternating runs each, %d changes, %d bare timers, %zu refreshes in the dialog; medians\n\n",
                RUNS, CHANGES, CHANGES, inDialog.refresh.size());
    std::printf("| measure | huecode | yardstick | ratio | target |\n");
    std::printf("|---|---|---|---|---|\n");
    std::printf("| start to visible dialog (yardstick: a bare dialog) | %.1f ms | %.1f ms | %.3f | <= 1.05 |\n",
                startH, startB, startH / startB);
    std::printf("| peak working set (yardstick: a bare dialog) | %.0f KiB | %.0f KiB | %.3f | <= 1.02 |\n",
                memoryH, memoryB, memoryH / memoryB);
    std::printf("| change to readout through another process, beyond %lu ms (yardstick: a bare timer) "
                "| %.2f ms | %.2f ms | | <= yardstick + 5 ms |\n",
                static_cast<unsigned long>(EXPECTED_DELAY_MS), readout, timer);
    std::printf("| refresh in the dialog, timer message to the hook's return (yardstick: its platform "
                "calls bare) | %.3f ms | %.3f ms | %.3f | <= 1.5 |\n", refresh, bare, refresh / bare);
    std::printf("| refresh timer in the dialog, beyond %lu ms from the change (yardstick: a bare timer) "
                "| %.2f ms | %.2f ms | | |\n", static_cast<unsigned long>(EXPECTED_DELAY_MS), lateFromChange, timer);
    std::printf("| the same, from the change's arrival in the hook | %.2f ms | | | |\n", lateFromArming);
    std::printf("| changes whose readout did not come within %lu ms | %d | | | 0 |\n",
                static_cast<unsigned long>(REFRESH_TIMEOUT_MS), missed);

    const Target targets[] = {
        {"start ratio", startH / startB, 1.05},
        {"memory ratio", memoryH / memoryB, 1.02},
        {"change to readout, ms beyond the bare timer", readout - timer, 5},
        {"refresh against its bare platform calls", refresh / bare, 1.5},
        {"changes without a readout", static_cast<double>(missed), 0},
    };
    int failures = 0;
    for (const Target &target : targets) {
        if (target.value > target.limit) {
            std::fprintf(stderr, "bench: missed: %s is %.3f, target <= %.3f\n", target.what, target.value, target.limit);
            ++failures;
        }
    }
    if (failures == 0)
        std::printf("\nbench: every target met\n");
    return failures ? 1 : 0;
}
