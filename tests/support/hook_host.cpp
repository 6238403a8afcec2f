// The hook's test host: a real window of Wine's USER32 in place of the colour dialog.
#include "hook_host.h"

#include <colordlg.h>
#include <gtest/gtest.h>
#include <vector>
#include "huecode.h"
#include "desktop.h"
#include "test_facts.h"
#include "timing.h"

namespace {

const char HOST_CLASS[] = "HuecodeHookHost";

struct BoxSpec {
    int id;
    DWORD style;
};

// Hue, Sat and Lum beside the decimal boxes, then the program's readout boxes, read-only as
// in the template but wide and scrolling, so that no box clips a long text.
const DWORD BOX_STYLE = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL;
const BoxSpec OTHER_BOXES[] = {
    {COLOR_HUE, BOX_STYLE}, {COLOR_SAT, BOX_STYLE}, {COLOR_LUM, BOX_STYLE},
    {COLOR_RED_HEX, BOX_STYLE | ES_READONLY}, {COLOR_GREEN_HEX, BOX_STYLE | ES_READONLY},
    {COLOR_BLUE_HEX, BOX_STYLE | ES_READONLY}, {COLOR_HEX_TRIPLET, BOX_STYLE | ES_READONLY},
};

void RegisterHostClass()
{
    static bool registered;
    if (registered)
        return;
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.lpszClassName = HOST_CLASS;
    RegisterClassA(&windowClass);
    registered = true;
}

HWND CreateBox(HWND parent, const char *className, int id, DWORD style, int row)
{
    return CreateWindowExA(0, className, "", style, 10, 10 + row * 25, 400, 22, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(NULL), NULL);
}

} // namespace

HookHost::HookHost(const char *decimalClass)
{
    // A failure of the test that shows the window, which is still shown: a host is not optional.
    const std::string whyNot = WhyNoWindowsHere();
    if (!whyNot.empty())
        ADD_FAILURE() << whyNot;
    RegisterHostClass();
    window = CreateWindowExA(0, HOST_CLASS, "hook host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 440, 300,
                             NULL, NULL, GetModuleHandleA(NULL), NULL);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    int row = 0;
    for (int id : DECIMAL_BOXES)
        CreateBox(window, decimalClass, id, BOX_STYLE, row++);
    for (const BoxSpec &box : OTHER_BOXES)
        CreateBox(window, "EDIT", box.id, box.style, row++);
    // An outline font, for which edit boxes take margins from the font, as a dialog's boxes do in
    // such a font; a bitmap font such as MS Sans Serif gets none under Wine.
    font = CreateFontA(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
    for (HWND box = GetWindow(window, GW_CHILD); box; box = GetWindow(box, GW_HWNDNEXT))
        SendMessageA(box, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The hook sees its messages only from here on, as after the dialog's initialisation.
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HostProc));
    Call(WM_INITDIALOG, 0);
}

HookHost::~HookHost()
{
    // The hook's pending state outlives this window; one refresh returns it to idle for the next test.
    Refresh();
    DestroyWindow(window);
    DeleteObject(font);
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

std::string HookHost::Text(int id) const
{
    std::vector<char> text(1024);
    GetWindowTextA(Box(id), text.data(), static_cast<int>(text.size()));
    return text.data();
}

void HookHost::SetText(int id, const char *text) const
{
    SetWindowTextA(Box(id), text);
}

UINT_PTR HookHost::Call(UINT message, WPARAM wParam) const
{
    return ColorHookProc(window, message, wParam, 0);
}

void HookHost::Refresh() const
{
    SendMessageA(window, WM_TIMER, REFRESH_TIMER_ID, 0);
}

void HookHost::Pump(DWORD milliseconds) const
{
    PumpUntil([] { return false; }, milliseconds);
}

bool HookHost::PumpUntil(const std::function<bool()> &done, DWORD timeoutMilliseconds) const
{
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (done())
            return true;
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMilliseconds)
            return false;
        MsgWaitForMultipleObjects(0, NULL, FALSE, timeoutMilliseconds - elapsed, QS_ALLINPUT);
    }
}

LRESULT CALLBACK HookHost::HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    HookHost *host = reinterpret_cast<HookHost *>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message == WM_COMMAND && host->onCommand)
        host->onCommand(LOWORD(wParam), HIWORD(wParam));
    const UINT_PTR handled = host->hookLeftOut ? 0 : ColorHookProc(window, message, wParam, lParam);
    // Every timer message that the hook takes is one refresh, whoever sent it; the test's own
    // writes into the readout boxes are not.
    if (message == WM_TIMER && handled) {
        ++host->refreshes;
        host->lastRefreshMilliseconds = NowMilliseconds();
    }
    if (handled)
        return static_cast<LRESULT>(handled);
    return DefWindowProcA(window, message, wParam, lParam);
}
