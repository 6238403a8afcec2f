// Runs a command line on the Wine desktop named by HUECODE_DESKTOP and ends with its exit status.
// A desktop has a foreground window and a keyboard focus of its own, so tests that show windows
// can run side by side, each on its own; the programs that a test starts inherit its desktop.
#include <windows.h>
#include <cstdio>

namespace {

// The command line after this program's own name, as CreateProcessA takes it.
char *CommandAfterOwnName()
{
    char *line = GetCommandLineA();
    bool quoted = false;
    for (; *line && (quoted || (*line != ' ' && *line != '\t')); ++line)
        if (*line == '"')
            quoted = !quoted;
    while (*line == ' ' || *line == '\t')
        ++line;
    return line;
}

} // namespace

int main()
{
    // Desktop names are short; a longer one is a mistake of the caller's.
    char desktop[64] = "";
    const DWORD length = GetEnvironmentVariableA("HUECODE_DESKTOP", desktop, sizeof desktop);
    char *command = CommandAfterOwnName();
    if (length == 0 || length >= sizeof desktop || !*command) {
        std::fprintf(stderr, "run_on_desktop: usage: HUECODE_DESKTOP=NAME run_on_desktop COMMAND...\n");
        return 2;
    }
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    // Wine makes the desktop when the first process on it starts.
    startup.lpDesktop = desktop;
    PROCESS_INFORMATION process = {};
    // Handles inherited: the command writes to this program's standard output and error.
    if (!CreateProcessA(NULL, command, NULL, NULL, TRUE, 0, NULL, NULL, &startup, &process)) {
        std::fprintf(stderr, "run_on_desktop: cannot start %s: error %lu\n", command, GetLastError());
        return 127;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}
