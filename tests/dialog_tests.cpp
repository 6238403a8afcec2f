// End to end: huecode.exe running under Wine, driven from this process with window messages.
#include <gtest/gtest.h>

#include <colordlg.h>
#include <vector>
#include "initial_state.h"
#include "running_dialog.h"
#include "template_items.h"

namespace {

const DWORD START_MS = 10000;
const DWORD EXIT_MS = 10000;
// Long enough for the dialog to act on anything it was sent.
const DWORD SETTLE_MS = 1000;

TEST(Dialog, OpensWithTheStartingColourAndItsCodeSelected)
{
    RunningDialog run;
    ASSERT_NO_FATAL_FAILURE(ExpectInitialState(run));
    char caption[32] = "";
    GetWindowTextA(run.Dialog(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Color");
}

TEST(Dialog, IgnoresItsCommandLine)
{
    RunningDialog run("--help /? -x junk \"two words\" 0x123456");
    ASSERT_NO_FATAL_FAILURE(ExpectInitialState(run));
}

TEST(Dialog, ShowsAChangeAboutTheDelayLater)
{
    RunningDialog run;
    ASSERT_NO_FATAL_FAILURE(ExpectInitialState(run));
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
    ASSERT_NO_FATAL_FAILURE(ExpectInitialState(run));
    run.PostKey(VK_RETURN);
    SendMessageA(run.Dialog(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(run.Box(IDOK)));
    EXPECT_EQ(run.WaitForExit(SETTLE_MS), static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_TRUE(IsWindowVisible(run.Dialog()));
}

TEST(Dialog, EscapeEndsItWithStatusZero)
{
    RunningDialog run;
    ASSERT_NO_FATAL_FAILURE(ExpectInitialState(run));
    run.PostKey(VK_ESCAPE);
    EXPECT_EQ(run.WaitForExit(EXIT_MS), 0u);
}

TEST(Dialog, CloseBoxEndsItWithStatusZero)
{
    RunningDialog run;
    ASSERT_NO_FATAL_FAILURE(ExpectInitialState(run));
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
    ASSERT_NO_FATAL_FAILURE(ExpectInitialState(run));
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
