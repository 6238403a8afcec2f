// Runs a command line on the Wine desktop named by HUECODE_DESKTOP_NAME and ends with its exit status.
// A desktop has a foreground window and a keyboard focus of its own, so tests that show windows
// can run side by side, each on its own; the programs that a test starts inherit its desktop.
// The command line is taken and handed on wide: its paths may hold letters that the process's
// code page does not have.
#include <windows.h>
#include <cstdio>

namespace {

// The command line after this program's own name, as CreateProcessW takes it.
wchar_t *CommandAfterOwnName()
{
    wchar_t *line = GetCommandLineW();
    bool quoted = false;
    for (; *line && (quoted || (*line != L' ' && *line != L'\t')); ++line)
        if (*line == L'"')
            quoted = !quoted;
    while (*line == L' ' || *line == L'\t')
        ++line;
    return line;
}

} // namespace

int main()
{
    // Desktop names are short; a longer one is a mistake of the caller's.
    wchar_t desktop[64] = L"";
    const DWORD length = GetEnvironmentVariableW(L"HUECODE_DESKTOP_NAME", desktop, ARRAYSIZE(desktop));
    wchar_t *command = CommandAfterOwnName();
    if (length == 0 || length >= ARRAYSIZE(desktop) || !*command) {
        std::fprintf(stderr, "run_on_desktop: usage: HUECODE_DESKTOP_NAME=NAME run_on_desktop COMMAND...\n");
        return 2;
    }
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    // Wine makes the desktop when the first process on it starts.
    startup.lpDesktop = desktop;
    PROCESS_INFORMATION process = {};
    // Handles inherited: the command writes to this program's standard output and error.
    if (!CreateProcessW(NULL, command, NULL, NULL, TRUE, 0, NULL, NULL, &startup, &process)) {
        std::fprintf(stderr, "run_on_desktop: cannot start %ls: error %lu\n", command, GetLastError());
        return 127;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}
