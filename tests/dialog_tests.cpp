// End to end: huecode.exe running under Wine, driven from this process with window messages.
#include <gtest/gtest.h>

#include <colordlg.h>
#include <vector>
#include "running_dialog.h"
#include "template_items.h"

namespace {

const DWORD START_MS = 10000;
const DWORD EXIT_MS = 10000;
// Long enough for the dialog to act on anything it was sent.
const DWORD SETTLE_MS = 1000;

const char INITIAL_CODE[] = "#40c0c0";

void ExpectInitialState(const RunningDialog &run)
{
    ASSERT_NE(run.Dialog(), nullptr) << "no dialog appeared";
    ASSERT_TRUE(run.WaitForCode(INITIAL_CODE, START_MS)) << "code box shows \"" << run.Text(COLOR_HEX_TRIPLET) << "\"";
    EXPECT_EQ(run.Text(COLOR_RED), "64");
    EXPECT_EQ(run.Text(COLOR_GREEN), "192");
    EXPECT_EQ(run.Text(COLOR_BLUE), "192");
    EXPECT_EQ(run.Text(COLOR_RED_HEX), "40");
    EXPECT_EQ(run.Text(COLOR_GREEN_HEX), "c0");
    EXPECT_EQ(run.Text(COLOR_BLUE_HEX), "c0");
    EXPECT_EQ(run.Focus(), run.Box(COLOR_HEX_TRIPLET));
    const DWORD selection = static_cast<DWORD>(SendMessageA(run.Box(COLOR_HEX_TRIPLET), EM_GETSEL, 0, 0));
    EXPECT_EQ(LOWORD(selection), 0);
    EXPECT_EQ(HIWORD(selection), sizeof INITIAL_CODE - 1);
}

TEST(Dialog, OpensWithTheStartingColourAndItsCodeSelected)
{
    RunningDialog run;
    ExpectInitialState(run);
    char caption[32] = "";
    GetWindowTextA(run.Dialog(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Color");
}

TEST(Dialog, IgnoresItsCommandLine)
{
    RunningDialog run("--help /? -x junk \"two words\" 0x123456");
    ExpectInitialState(run);
}

TEST(Dialog, ShowsAChangeAboutTheDelayLater)
{
    RunningDialog run;
    ExpectInitialState(run);
    const DWORD changed = GetTickCount();
    run.SetText(COLOR_RED, "100");
    ASSERT_TRUE(run.WaitForCode("#64c0c0", START_MS)) << "code box shows \"" << run.Text(COLOR_HEX_TRIPLET) << "\"";
    EXPECT_GE(GetTickCount() - changed, static_cast<DWORD>(REFRESH_DELAY_MS - 20));
    EXPECT_EQ(run.Text(COLOR_RED_HEX), "64");
    EXPECT_EQ(run.Focus(), run.Box(COLOR_HEX_TRIPLET));
}

TEST(Dialog, StaysOpenOnEnterAndOk)
{
    RunningDialog run;
    ExpectInitialState(run);
    run.PostKey(VK_RETURN);
    SendMessageA(run.Dialog(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(run.Box(IDOK)));
    EXPECT_EQ(run.WaitForExit(SETTLE_MS), static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_TRUE(IsWindowVisible(run.Dialog()));
}

TEST(Dialog, EscapeEndsItWithStatusZero)
{
    RunningDialog run;
    ExpectInitialState(run);
    run.PostKey(VK_ESCAPE);
    EXPECT_EQ(run.WaitForExit(EXIT_MS), 0u);
}

TEST(Dialog, CloseBoxEndsItWithStatusZero)
{
    RunningDialog run;
    ExpectInitialState(run);
    PostMessageA(run.Dialog(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(run.WaitForExit(EXIT_MS), 0u);
}

BOOL CALLBACK CollectChild(HWND window, LPARAM lParam)
{
    if (GetParent(window) == GetAncestor(window, GA_PARENT))
        reinterpret_cast<std::vector<HWND> *>(lParam)->push_back(window);
    return TRUE;
}

TEST(Dialog, ShowsExactlyTheControlsThatTheTemplateShows)
{
    RunningDialog run;
    ExpectInitialState(run);
    std::vector<HWND> children;
    EnumChildWindows(run.Dialog(), CollectChild, reinterpret_cast<LPARAM>(&children));
    ASSERT_EQ(children.size(), TEMPLATE_ITEM_COUNT);
    for (size_t i = 0; i < TEMPLATE_ITEM_COUNT; ++i) {
        const TemplateItem &item = TEMPLATE_ITEMS[i];
        EXPECT_EQ(static_cast<WORD>(GetDlgCtrlID(children[i])), item.id) << "item " << i + 1;
        EXPECT_EQ(IsWindowVisible(children[i]) != FALSE, (item.style & WS_VISIBLE) != 0)
            << "item " << i + 1 << ", identifier " << item.id;
    }
}

} // namespace
