// The environment that the end-to-end tests claim, confirmed from inside: code page, DPI, colour
// depth, the dialog's font and the desktop. Linked into the program that each matrix row runs
// (dialog_tests), so that a row that did not get its configuration fails.
#include <gtest/gtest.h>

#include <windows.h>
#include <colordlg.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "desktop.h"
#include "dpi_aware.h"
#include "running_dialog.h"
#include "template_items.h"

namespace {

int ScreenCaps(int index)
{
    HDC screen = GetDC(NULL);
    const int value = GetDeviceCaps(screen, index);
    ReleaseDC(NULL, screen);
    return value;
}

// The screen's DPI, as a program that declares itself aware of it sees it.
int AwareDpi()
{
    const DpiAwareThread aware;
    return ScreenCaps(LOGPIXELSY);
}

// What the environment variable asks for, or the tests' own value when it asks for nothing.
int Asked(const char *variable, int byDefault)
{
    const char *asked = std::getenv(variable);
    return asked ? std::atoi(asked) : byDefault;
}

// Asked to run under a given code page, DPI or colour depth, the tests check that Wine really
// applied it: a locale that glibc lacks, for one, silently leaves Wine on its default code page.
// Asked for none, they run in the tests' own: code page 1252, 96 DPI, 32 bits a pixel.
TEST(Environment, IsTheOneAskedFor)
{
    struct Setting {
        const char *variable;
        int actual;
        int byDefault;
    };
    const Setting settings[] = {
        {"HUECODE_EXPECT_ACP", static_cast<int>(GetACP()), 1252},
        {"HUECODE_EXPECT_DPI", AwareDpi(), 96},
        {"HUECODE_EXPECT_BPP", ScreenCaps(BITSPIXEL), 32},
    };
    for (const Setting &setting : settings)
        EXPECT_EQ(setting.actual, Asked(setting.variable, setting.byDefault)) << setting.variable;
}

int Width(const RECT &rect)
{
    return rect.right - rect.left;
}

int Height(const RECT &rect)
{
    return rect.bottom - rect.top;
}

// The size that the template's dialog units make in pixels at the DPI that the program sees: the
// base units of the template's font at that DPI, as the dialog manager takes them (the average
// width of the 52 letters, and the font's height; Win32 documentation: GetDialogBaseUnits and
// MapDialogRect), applied to the template's width and height.
SIZE TemplateClientSize(int dpi)
{
    HFONT font = CreateFontA(-MulDiv(TEMPLATE_POINT_SIZE, dpi, 72), 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, 0, 0, PROOF_QUALITY, FF_DONTCARE, TEMPLATE_FONT);
    HDC screen = GetDC(NULL);
    HGDIOBJ old = SelectObject(screen, font);
    const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    SIZE extent = {};
    GetTextExtentPoint32A(screen, letters, 52, &extent);
    TEXTMETRICA metrics = {};
    GetTextMetricsA(screen, &metrics);
    SelectObject(screen, old);
    ReleaseDC(NULL, screen);
    DeleteObject(font);
    const int baseX = (extent.cx / 26 + 1) / 2, baseY = metrics.tmHeight;
    return {MulDiv(TEMPLATE_WIDTH, baseX, 4), MulDiv(TEMPLATE_HEIGHT, baseY, 8)};
}

// huecode does not declare itself aware of the DPI. Wine 8, like Windows before 8.1, tells such a
// program the screen's DPI, and it lays its dialog out larger itself; Wine 10, like Windows 8.1
// and later, tells it 96 and shows its window scaled (Win32 documentation: "High DPI Desktop
// Application Development on Windows", DPI virtualization of DPI-unaware programs). Either way the dialog on the screen is as
// large as the DPI asked for makes it: its size in screen pixels is its size as the program sees
// it, times the DPI asked for over the DPI that the program sees.
TEST(Environment, DialogIsShownAtTheDpiAskedFor)
{
    const int asked = Asked("HUECODE_EXPECT_DPI", 96);
    const int seen = ScreenCaps(LOGPIXELSY);
    EXPECT_TRUE(seen == asked || seen == 96) << "a program that is not aware of the DPI sees " << seen;

    RunningDialog run;
    ASSERT_NE(run.Dialog(), nullptr) << run.WhyNoDialog();
    // As the program sees it, the dialog is laid out from its template and its font at the DPI that
    // it sees, the client area that the dialog manager grows into the window by AdjustWindowRectEx
    // for the dialog's styles (Win32 documentation: AdjustWindowRectEx). Wine 10 answers that call
    // for a program that is not aware of the DPI with the frame at the screen's DPI while it draws
    // the frame at 96 (measured at 144 DPI: 6x45 against 6x32), so there the client area comes out
    // taller by the difference; where the two frames are one, it is the template's.
    const SIZE fromTemplate = TemplateClientSize(seen);
    RECT frame = {0, 0, fromTemplate.cx, fromTemplate.cy};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(run.Dialog(), GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(run.Dialog(), GWL_EXSTYLE)));
    RECT client = {};
    GetClientRect(run.Dialog(), &client);
    RECT asSeen = {}, onScreen = {};
    GetWindowRect(run.Dialog(), &asSeen);
    EXPECT_EQ(Width(asSeen), Width(frame)) << "the template's client area is " << fromTemplate.cx << " wide at " << seen
                                           << " DPI";
    EXPECT_EQ(Height(asSeen), Height(frame)) << "the template's client area is " << fromTemplate.cy << " high at "
                                             << seen << " DPI";
    {
        const DpiAwareThread aware;
        GetWindowRect(run.Dialog(), &onScreen);
    }
    const int widthExpected = Width(asSeen) * asked / seen, heightExpected = Height(asSeen) * asked / seen;
    // Scaling rounds each edge to a whole pixel.
    EXPECT_NEAR(Width(onScreen), widthExpected, 2) << "seen at " << seen << " DPI as " << Width(asSeen) << " wide";
    EXPECT_NEAR(Height(onScreen), heightExpected, 2) << "seen at " << seen << " DPI as " << Height(asSeen) << " high";
    std::printf("dpi: asked %d, the program sees %d; dialog %dx%d as it sees it (client %ldx%ld, the template's "
                "%ldx%ld), %dx%d on the screen\n", asked, seen, Width(asSeen), Height(asSeen), client.right,
                client.bottom, fromTemplate.cx, fromTemplate.cy, Width(onScreen), Height(onScreen));
}

struct SelectedFont {
    std::string face;
    TEXTMETRICA metrics;
};

SelectedFont SelectFont(HDC dc, HFONT font)
{
    SelectedFont selected = {};
    HGDIOBJ old = SelectObject(dc, font);
    char face[LF_FACESIZE] = "";
    GetTextFaceA(dc, sizeof face, face);
    selected.face = face;
    GetTextMetricsA(dc, &selected.metrics);
    SelectObject(dc, old);
    return selected;
}

bool SameMetrics(const TEXTMETRICA &a, const TEXTMETRICA &b)
{
    return a.tmHeight == b.tmHeight && a.tmAveCharWidth == b.tmAveCharWidth &&
           a.tmMaxCharWidth == b.tmMaxCharWidth && a.tmWeight == b.tmWeight &&
           a.tmPitchAndFamily == b.tmPitchAndFamily && a.tmCharSet == b.tmCharSet;
}

// The face that a window's font selects into a DC. Wine names a font found through a substitute
// by the name asked for ("Helv"), so that font is also compared with the expected face asked for by
// name, which Wine names by what it found.
std::string SelectedFace(HWND window, const char *expected)
{
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
    LOGFONTA asked = {};
    GetObjectA(font, sizeof asked, &asked);
    lstrcpyA(asked.lfFaceName, expected);
    HFONT byName = CreateFontIndirectA(&asked);
    HDC dc = GetDC(window);
    const SelectedFont selected = SelectFont(dc, font);
    const SelectedFont reference = SelectFont(dc, byName);
    ReleaseDC(window, dc);
    DeleteObject(byName);
    if (reference.face == expected && SameMetrics(selected.metrics, reference.metrics))
        return reference.face;
    return selected.face;
}

struct FontQuestion {
    const char *expected;
    std::string face;
};

// On WM_INITDIALOG: the face of the dialog's font, into the question that the record's lCustData
// points to; then the dialog is cancelled.
UINT_PTR CALLBACK RecordFontFace(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_INITDIALOG)
        return 0;
    FontQuestion *question = reinterpret_cast<FontQuestion *>(reinterpret_cast<CHOOSECOLORA *>(lParam)->lCustData);
    question->face = SelectedFace(dialog, question->expected);
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    return 0;
}

// The face of the dialog built from huecode.exe's own template in this process, where its font can
// be looked at (GDI handles do not cross processes), or why there is none, in parentheses.
std::string DialogFontFace(const char *expected)
{
    FontQuestion question = {expected, "(no WM_INITDIALOG)"};
    const int result = RunDialogHere(RecordFontFace, reinterpret_cast<LPARAM>(&question));
    if (result == -2)
        return "(" + WhyNoWindowsHere() + ")";
    if (result < 0)
        return "(huecode.exe not loaded)";
    return question.face;
}

// The template's "Helv" is Wine's MS Sans Serif, a face with Windows' metrics, once the prefix
// holds Wine's own fonts. The matrix's system fonts name DejaVu Sans for it (tools/prefix.sh),
// the wider face that a prefix as Debian 12 makes it falls back to.
TEST(Environment, DialogFontIsTheOneAskedFor)
{
    const char *fonts = std::getenv("HUECODE_EXPECT_FONTS");
    const char *expected = fonts && std::string(fonts) == "system" ? "DejaVu Sans" : "MS Sans Serif";
    EXPECT_EQ(DialogFontFace(expected), expected);
}

// The dialog that a test starts is on the test's own desktop, where it looks for it. Under Wine the
// tests that show windows run side by side, each on a desktop of its own: there this process is on
// the one asked for, and the dialog is not on the shared default desktop. On Windows they take
// turns on the one desktop, which is the default one.
TEST(Environment, DialogIsOnTheTestsOwnDesktop)
{
    ASSERT_EQ(WhyNoWindowsHere(), "");
    RunningDialog run;
    ASSERT_NE(run.Dialog(), nullptr) << run.WhyNoDialog();
    EXPECT_TRUE(IsOnDesktop(run.Dialog(), GetThreadDesktop(GetCurrentThreadId())));
#ifdef HUECODE_CHECK_OWN_DESKTOP
    // Under Wine 10 OpenDesktopA fails for the default desktop (measured); the check above stands.
    HDESK byDefault = OpenDesktopA("Default", 0, FALSE, DESKTOP_READOBJECTS | DESKTOP_ENUMERATE);
    if (byDefault) {
        EXPECT_EQ(DesktopName(byDefault), "Default");
        EXPECT_FALSE(IsOnDesktop(run.Dialog(), byDefault));
        CloseDesktop(byDefault);
    }
#endif
}

} // namespace
