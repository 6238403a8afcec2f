// Benchmark under Wine: huecode.exe against a bare colour dialog, run alternately; prints medians.
#include <windows.h>
#include <colordlg.h>
#include <psapi.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include "huecode.h"

namespace {

const int RUNS = 15;
const int CHANGES = 60;
const DWORD START_TIMEOUT_MS = 30000;
// After the dialog shows: long enough for huecode's first refresh and for the page-in to settle.
const DWORD SETTLE_MS = 1000;

double Now()
{
    static LARGE_INTEGER frequency;
    if (!frequency.QuadPart)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Search {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM lParam)
{
    Search *search = reinterpret_cast<Search *>(lParam);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId == search->processId && IsWindowVisible(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

class Run {
public:
    explicit Run(const char *exe)
    {
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        std::string commandLine = std::string("\"") + exe + "\"";
        std::vector<char> buffer(commandLine.begin(), commandLine.end());
        buffer.push_back('\0');
        const double start = Now();
        if (!CreateProcessA(exe, buffer.data(), NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) {
            std::fprintf(stderr, "bench: cannot start %s\n", exe);
            std::exit(1);
        }
        Search search = {process.dwProcessId, NULL};
        while (!search.found && Now() - start < START_TIMEOUT_MS) {
            EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&search));
            if (!search.found)
                Sleep(1);
        }
        startMs = Now() - start;
        dialog = search.found;
        if (!dialog) {
            std::fprintf(stderr, "bench: no dialog from %s\n", exe);
            std::exit(1);
        }
    }
    ~Run()
    {
        PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        if (WaitForSingleObject(process.hProcess, START_TIMEOUT_MS) != WAIT_OBJECT_0)
            TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;

    double PeakWorkingSetKiB() const
    {
        PROCESS_MEMORY_COUNTERS counters = {};
        counters.cb = sizeof counters;
        GetProcessMemoryInfo(process.hProcess, &counters, sizeof counters);
        return static_cast<double>(counters.PeakWorkingSetSize) / 1024;
    }
    std::string Text(int id) const
    {
        char text[64] = "";
        SendMessageA(GetDlgItem(dialog, id), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
        return text;
    }
    void SetText(int id, const std::string &text) const
    {
        SendMessageA(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }

    double startMs;

private:
    PROCESS_INFORMATION process = {};
    HWND dialog = NULL;
};

// Time from a change in the Red box to the new code in the readout, less the refresh delay.
std::vector<double> MeasureLatencies()
{
    Run run(HUECODE_EXE);
    Sleep(SETTLE_MS);
    std::vector<double> latencies;
    for (int i = 0; i < CHANGES; ++i) {
        const int red = (64 + 1 + i * 37) % 256;
        char code[16];
        std::snprintf(code, sizeof code, "#%02xc0c0", red);
        const double changed = Now();
        run.SetText(COLOR_RED, std::to_string(red));
        // Polling only near the expected time keeps the probe from loading the dialog's thread.
        Sleep(REFRESH_DELAY_MS - 20);
        while (run.Text(COLOR_HEX_TRIPLET) != code && Now() - changed < START_TIMEOUT_MS)
            ;
        latencies.push_back(Now() - changed - REFRESH_DELAY_MS);
        Sleep(50);
    }
    return latencies;
}

} // namespace

int main()
{
    std::vector<double> startHue, startBare, memoryHue, memoryBare;
    for (int i = 0; i < RUNS; ++i) {
        // Alternating, so that a drift in the machine's load falls on both alike.
        for (int which = 0; which < 2; ++which) {
            const bool hue = (which + i) % 2 == 0;
            Run run(hue ? HUECODE_EXE : BARE_EXE);
            const double startMs = run.startMs;
            Sleep(SETTLE_MS);
            (hue ? startHue : startBare).push_back(startMs);
            (hue ? memoryHue : memoryBare).push_back(run.PeakWorkingSetKiB());
        }
    }
    const std::vector<double> latencies = MeasureLatencies();

    const double startH = Median(startHue), startB = Median(startBare);
    const double memoryH = Median(memoryHue), memoryB = Median(memoryBare);
    std::printf("%d alternating runs each, %d changes; medians\n\n", RUNS, CHANGES);
    std::printf("| measure | huecode | bare dialog | ratio | target |\n");
    std::printf("|---|---|---|---|---|\n");
    std::printf("| start to visible dialog | %.1f ms | %.1f ms | %.3f | <= 1.05 |\n", startH, startB, startH / startB);
    std::printf("| peak working set | %.0f KiB | %.0f KiB | %.3f | <= 1.02 |\n", memoryH, memoryB, memoryH / memoryB);
    std::printf("| change to readout, beyond %d ms | %.2f ms | | | <= 5 ms |\n", REFRESH_DELAY_MS, Median(latencies));
    return 0;
}
