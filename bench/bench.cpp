// Benchmark under Wine: huecode.exe against a bare colour dialog, run alternately; prints medians.
#include <windows.h>
#include <colordlg.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "huecode.h"
#include "running_dialog.h"
#include "test_facts.h"

namespace {

const int RUNS = 15;
const int CHANGES = 60;
// After the dialog shows: long enough for huecode's first refresh and for the page-in to settle.
const DWORD WARM_UP_MS = 1000;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void Require(const RunningDialog &run, const char *exe)
{
    if (!run.Dialog()) {
        std::fprintf(stderr, "bench: no dialog from %s\n", exe);
        std::exit(1);
    }
}

// Time from a change in the Red box to the new code in the readout, less the refresh delay.
std::vector<double> MeasureLatencies()
{
    RunningDialog run;
    Require(run, HUECODE_EXE);
    Sleep(WARM_UP_MS);
    std::vector<double> latencies;
    for (int i = 0; i < CHANGES; ++i) {
        const int red = (64 + 1 + i * 37) % 256;
        const std::string code = CodeOf(static_cast<unsigned>(red), INITIAL_GREEN, INITIAL_BLUE);
        const double changed = NowMilliseconds();
        run.SetText(COLOR_RED, std::to_string(red).c_str());
        // Polling only near the expected time keeps the probe from loading the dialog's thread.
        Sleep(EARLIEST_REFRESH_MS);
        while (run.Text(COLOR_HEX_TRIPLET) != code && NowMilliseconds() - changed < REFRESH_TIMEOUT_MS)
            ;
        latencies.push_back(NowMilliseconds() - changed - EXPECTED_DELAY_MS);
        Sleep(50);
    }
    return latencies;
}

// The platform's own lateness: a bare 200 ms timer on a window of this process, measured from the
// call that sets it to its message, less the delay. The readout's lateness beyond this is ours.
std::vector<double> MeasureTimerLateness()
{
    HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL);
    std::vector<double> lateness;
    for (int i = 0; i < CHANGES; ++i) {
        const double set = NowMilliseconds();
        SetTimer(window, 1, EXPECTED_DELAY_MS, NULL);
        MSG msg;
        while (GetMessageA(&msg, NULL, 0, 0) > 0 && !(msg.message == WM_TIMER && msg.hwnd == window))
            DispatchMessageA(&msg);
        lateness.push_back(NowMilliseconds() - set - EXPECTED_DELAY_MS);
        KillTimer(window, 1);
        Sleep(50);
    }
    DestroyWindow(window);
    return lateness;
}

} // namespace

int main()
{
    std::vector<double> startHue, startBare, memoryHue, memoryBare;
    for (int i = 0; i < RUNS; ++i) {
        // Alternating, so that a drift in the machine's load falls on both alike.
        for (int which = 0; which < 2; ++which) {
            const bool hue = (which + i) % 2 == 0;
            const char *exe = hue ? HUECODE_EXE : BARE_EXE;
            RunningDialog run("", exe);
            Require(run, exe);
            Sleep(WARM_UP_MS);
            (hue ? startHue : startBare).push_back(run.StartMilliseconds());
            (hue ? memoryHue : memoryBare).push_back(static_cast<double>(run.Memory().PeakWorkingSetSize) / 1024);
        }
    }
    const std::vector<double> latencies = MeasureLatencies();
    const double timer = Median(MeasureTimerLateness());
    const double readout = Median(latencies);

    const double startH = Median(startHue), startB = Median(startBare);
    const double memoryH = Median(memoryHue), memoryB = Median(memoryBare);
    std::printf("%d alternating runs each, %d changes, %d bare timers; medians\n\n", RUNS, CHANGES, CHANGES);
    std::printf("| measure | huecode | bare dialog | ratio | target |\n");
    std::printf("|---|---|---|---|---|\n");
    std::printf("| start to visible dialog | %.1f ms | %.1f ms | %.3f | <= 1.05 |\n", startH, startB, startH / startB);
    std::printf("| peak working set | %.0f KiB | %.0f KiB | %.3f | <= 1.02 |\n", memoryH, memoryB, memoryH / memoryB);
    std::printf("| change to readout, beyond %lu ms | %.2f ms | | | <= 5 ms |\n",
                static_cast<unsigned long>(EXPECTED_DELAY_MS), readout);
    std::printf("| bare %lu ms timer, beyond it (yardstick) | %.2f ms | | | |\n",
                static_cast<unsigned long>(EXPECTED_DELAY_MS), timer);
    std::printf("| readout beyond the yardstick | %.2f ms | | | |\n", readout - timer);
    return 0;
}
