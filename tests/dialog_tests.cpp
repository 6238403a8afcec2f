// End to end: huecode.exe running under Wine, driven from this process with window messages.
#include <gtest/gtest.h>

#include <colordlg.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>
#include "initial_state.h"
#include "running_dialog.h"
#include "template_items.h"
#include "test_facts.h"

namespace {

// Long enough for the dialog to act on anything it was sent.
const DWORD RESPONSE_MS = 1000;

// Whatever its command line: the dialog opens with the starting colour and its code selected,
// under its caption.
TEST(Dialog, OpensTheSameWhateverItsCommandLine)
{
    for (const char *arguments : {"", "--help /? -x junk \"two words\" 0x123456"}) {
        SCOPED_TRACE(std::string("command line \"") + arguments + "\"");
        RunningDialog run(arguments);
        ASSERT_NO_FATAL_FAILURE(ExpectInitialState(run));
        char caption[32] = "";
        GetWindowTextA(run.Dialog(), caption, sizeof caption);
        EXPECT_STREQ(caption, DIALOG_CAPTION);
    }
}

// From a change sent to the dialog to its code showing, and from the same moment to a bare timer of
// the delay, set in this thread, being taken: both in the same moment of the machine, so that a
// loaded machine delays both. Milliseconds, 0 for what did not come in time. The code is read
// somewhere within a round trip to the dialog, which a loaded machine makes tens of milliseconds
// long: refresh is the round trip's end, never before the code showed, and seen its middle, the
// fair match for the bare timer, which is taken at the top of the same loop.
struct RefreshTiming {
    double sent, refresh, seen, bare;
};

RefreshTiming TimeRefresh(const RunningDialog &run, const char *red, const std::string &code)
{
    const double start = NowMilliseconds();
    run.SetText(COLOR_RED, red);
    RefreshTiming timing = {NowMilliseconds() - start, 0, 0, 0};
    BareTimer bare(EXPECTED_DELAY_MS);
    // From the change's end: a loaded machine can hold the change itself for seconds.
    AskUntil(REFRESH_TIMEOUT_MS, [&] {
        timing.bare = bare.Poll();
        const double asked = NowMilliseconds() - start;
        if (timing.refresh == 0 && run.Text(COLOR_HEX_TRIPLET) == code) {
            timing.refresh = NowMilliseconds() - start;
            timing.seen = (asked + timing.refresh) / 2;
        }
        return timing.refresh != 0 && timing.bare != 0;
    });
    // The bare timer was set once the change was sent.
    if (timing.bare != 0)
        timing.bare += timing.sent;
    return timing;
}

// However the exe under test was built: the refresh comes about the delay after the change. Early
// is a fact against the clock: the hook set its timer while the change was being sent, so no
// refresh may come before the bare timer's due time (set once the change was sent, plus the
// delay) less the send's time, less a timer's earliness and a tick; what this thread observes is
// only ever later than the refresh, however loaded the machine. Late is against the bare timer as
// observed in the same loop: of the first five tries whose change went out at once, at least one
// within a small margin of it. Load only ever makes one of them later, so the smallest lead is the
// program's own. A change that was slow to send hides how late its refresh was, so a loaded machine
// makes more tries, up to a bound that only a machine whose every change is slow reaches.
TEST(Dialog, ShowsAChangeAboutTheDelayLater)
{
    TickMilliseconds();
    RunningDialog run;
    ASSERT_NO_FATAL_FAILURE(ExpectInitialState(run));
    const int COUNTED = 5, TRIES = 40;
    double smallestLead = 1e9, earliestRefresh = 1e9;
    int counted = 0;
    for (int attempt = 0; attempt < TRIES && counted < COUNTED; ++attempt) {
        const std::string red = std::to_string(100 + attempt);
        const std::string hex = CodeOf(static_cast<unsigned>(100 + attempt), 0, 0).substr(1, 2);
        const std::string code = "#" + hex + "c0c0";
        // Where a person who types into Red has the focus: the refresh must take it from there.
        SendMessageA(run.Dialog(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(run.Box(COLOR_RED)), TRUE);
        ASSERT_EQ(run.Focus(), run.Box(COLOR_RED));
        const RefreshTiming timing = TimeRefresh(run, red.c_str(), code);
        ASSERT_NE(timing.refresh, 0) << "code box shows \"" << run.Text(COLOR_HEX_TRIPLET) << "\" "
                                     << REFRESH_TIMEOUT_MS << " ms after " << red << " was sent, in "
                                     << timing.sent << " ms";
        EXPECT_EQ(run.Text(COLOR_RED_HEX), hex);
        EXPECT_EQ(run.Focus(), run.Box(COLOR_HEX_TRIPLET));
        const DWORD selection = static_cast<DWORD>(SendMessageA(run.Box(COLOR_HEX_TRIPLET), EM_GETSEL, 0, 0));
        EXPECT_EQ(selection, static_cast<DWORD>(MAKELONG(0, 7))) << "the whole code selected";
        ASSERT_NE(timing.bare, 0) << "the bare timer never came";
        // From the moment the change began to be sent: the bare timer's due time less the send.
        earliestRefresh = std::min(earliestRefresh, timing.refresh);
        if (timing.sent > EARLY_TIMER_MARGIN_MS) {
            std::printf("dialog: the change took %.0f ms to send; its lead is not counted\n", timing.sent);
            continue;
        }
        smallestLead = std::min(smallestLead, timing.seen - timing.bare);
        ++counted;
    }
    // At most a timer's earliness and a tick before the delay.
    EXPECT_GE(earliestRefresh, EarliestRefreshMilliseconds())
        << "a refresh came that long after its change began to be sent" << TickNote();
    ASSERT_GT(counted, 0) << "all " << TRIES << " changes took longer than " << EARLY_TIMER_MARGIN_MS << " ms to send";
    EXPECT_LE(smallestLead, RefreshLateMarginMilliseconds())
        << "the refresh came that long after a bare " << EXPECTED_DELAY_MS << " ms timer set with the change"
        << TickNote();
    std::printf("dialog: the refresh's smallest lead over a bare timer: %.1f ms; the earliest refresh %.1f ms after "
                "its change began to be sent%s\n", smallestLead, earliestRefresh, TickNote().c_str());
}

TEST(Dialog, StaysOpenOnEnterAndOk)
{
    RunningDialog run;
    ASSERT_NO_FATAL_FAILURE(ExpectInitialState(run));
    run.PostKey(VK_RETURN);
    // However slow the machine: the dialog has taken the key once it takes what was posted after it.
    ASSERT_TRUE(run.HandledWhatWasPosted(EXIT_TIMEOUT_MS)) << "the dialog stopped taking messages after Enter";
    SendMessageA(run.Dialog(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(run.Box(IDOK)));
    ASSERT_TRUE(run.HandledWhatWasPosted(EXIT_TIMEOUT_MS)) << "the dialog stopped taking messages after OK";
    EXPECT_EQ(run.WaitForExit(RESPONSE_MS), static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_TRUE(IsWindowVisible(run.Dialog()));
}

struct ClosingRow {
    const char *what;
    void (*close)(const RunningDialog &run);
    DWORD status;
};

// How the dialog is closed, and the exit status that the process ends with: Escape and the close
// box cancel it (ChooseColorA's 0); OK from another program with a notification code other than a
// click is taken as OK, and the shipped start-up ends the process with ChooseColorA's 1.
const ClosingRow CLOSING_ROWS[] = {
    {"Escape", [](const RunningDialog &run) { run.PostKey(VK_ESCAPE); }, 0},
    {"the close box", [](const RunningDialog &run) { PostMessageA(run.Dialog(), WM_SYSCOMMAND, SC_CLOSE, 0); }, 0},
    {"OK with another code than a click",
     [](const RunningDialog &run) {
         PostMessageA(run.Dialog(), WM_COMMAND, MAKEWPARAM(IDOK, BN_DOUBLECLICKED),
                      reinterpret_cast<LPARAM>(run.Box(IDOK)));
     },
     1},
};

TEST(Dialog, EndsWithTheStatusOfHowItIsClosed)
{
    for (const ClosingRow &row : CLOSING_ROWS) {
        SCOPED_TRACE(row.what);
        RunningDialog run;
        ASSERT_NO_FATAL_FAILURE(ExpectInitialState(run));
        row.close(run);
        EXPECT_EQ(run.WaitForExit(EXIT_TIMEOUT_MS), row.status);
    }
}

struct Children {
    HWND dialog;
    std::vector<HWND> windows;
};

// EnumChildWindows walks grandchildren too; only the dialog's own controls come from the template.
BOOL CALLBACK CollectChild(HWND window, LPARAM lParam)
{
    Children *children = reinterpret_cast<Children *>(lParam);
    if (GetAncestor(window, GA_PARENT) == children->dialog)
        children->windows.push_back(window);
    return TRUE;
}

TEST(Dialog, ShowsExactlyTheControlsThatTheTemplateShows)
{
    RunningDialog run;
    ASSERT_NO_FATAL_FAILURE(ExpectInitialState(run));
    Children found = {run.Dialog(), {}};
    EnumChildWindows(run.Dialog(), CollectChild, reinterpret_cast<LPARAM>(&found));
    const std::vector<HWND> &children = found.windows;
    ASSERT_EQ(children.size(), TEMPLATE_ITEM_COUNT);
    for (size_t i = 0; i < TEMPLATE_ITEM_COUNT; ++i) {
        const TemplateItem &item = TEMPLATE_ITEMS[i];
        EXPECT_EQ(static_cast<WORD>(GetDlgCtrlID(children[i])), item.id) << "item " << i + 1;
        EXPECT_EQ(IsWindowVisible(children[i]) != FALSE, (item.style & WS_VISIBLE) != 0)
            << "item " << i + 1 << ", identifier " << item.id;
    }
}

// The six number boxes and the code box lose their margins when the dialog opens. Wine gives a
// box in a bitmap font such as MS Sans Serif none to lose, so in the build's prefix this holds
// anyway; in a prefix without Wine's fonts (the matrix row) the face is an outline one, and its
// boxes have them.
TEST(Dialog, NumberAndCodeBoxesHaveNoMargins)
{
    RunningDialog run;
    ASSERT_NO_FATAL_FAILURE(ExpectInitialState(run));
    for (int id : UNPADDED_BOXES)
        EXPECT_EQ(SendMessageA(run.Box(id), EM_GETMARGINS, 0, 0), 0) << "box " << id;
}

// Where the code box draws one of its characters, in its client coordinates.
POINT CharacterPosition(HWND box, int index)
{
    const LRESULT position = SendMessageA(box, EM_POSFROMCHAR, static_cast<WPARAM>(index), 0);
    return {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
}

// A box that scrolls its text, as the code box does, would otherwise cut the "#" off.
TEST(Dialog, DrawsTheCodeWhole)
{
    RunningDialog run;
    ASSERT_NO_FATAL_FAILURE(ExpectInitialState(run));
    RECT client = {};
    GetClientRect(run.Box(COLOR_HEX_TRIPLET), &client);
    for (int index : {0, static_cast<int>(sizeof INITIAL_CODE) - 2}) {
        const POINT at = CharacterPosition(run.Box(COLOR_HEX_TRIPLET), index);
        EXPECT_TRUE(PtInRect(&client, at)) << "character " << index << " at " << at.x << "," << at.y
                                           << ", client area " << client.right << "x" << client.bottom;
    }
}

enum class Entry { Keys, Paste };

struct EntryRow {
    const char *what;
    int box;
    Entry entry;
    const char *text;
    // What the box holds once the dialog has checked the text.
    const char *held;
};

// Three digits are what the boxes are too narrow for in a font wider than the template's, such as
// a stock Debian prefix's fallback face, unless their margins go. In the build's prefix the face is
// the bitmap MS Sans Serif, whose boxes have no margins to lose: there this table passes with or
// without the hook's removal of them. The removal itself is Init.RemovesTheMarginsOfTheNumberAndCode
// Boxes, on outline-font boxes; this table with a wide face is the matrix row (Matrix.*_system).
const EntryRow ENTRY_ROWS[] = {
    {"255 typed into Red", COLOR_RED, Entry::Keys, "255", "255"},
    {"100 typed into Green", COLOR_GREEN, Entry::Keys, "100", "100"},
    {"200 typed into Blue", COLOR_BLUE, Entry::Keys, "200", "200"},
    {"128 pasted into Red", COLOR_RED, Entry::Paste, "128", "128"},
    {"255 pasted into Green", COLOR_GREEN, Entry::Paste, "255", "255"},
    {"101 pasted into Blue", COLOR_BLUE, Entry::Paste, "101", "101"},
    {"240 typed into Hue", COLOR_HUE, Entry::Keys, "240", "239"}, // the dialog's hues run to 239
    {"120 typed into Sat", COLOR_SAT, Entry::Keys, "120", "120"},
    {"200 typed into Lum", COLOR_LUM, Entry::Keys, "200", "200"},
    {"180 pasted into Hue", COLOR_HUE, Entry::Paste, "180", "180"},
    {"100 pasted into Sat", COLOR_SAT, Entry::Paste, "100", "100"},
    {"110 pasted into Lum", COLOR_LUM, Entry::Paste, "110", "110"},
};

// The code of whatever the Red, Green and Blue boxes hold, worked out here.
std::string CodeOfBoxes(const RunningDialog &run)
{
    return CodeOf(static_cast<unsigned>(std::atoi(run.Text(COLOR_RED).c_str())),
                  static_cast<unsigned>(std::atoi(run.Text(COLOR_GREEN).c_str())),
                  static_cast<unsigned>(std::atoi(run.Text(COLOR_BLUE).c_str())));
}

// Three keys sent within the delay, as a quick typist presses them. A try whose keys took longer
// to send, on a loaded machine, may show the code of its first keys, as it should: that is this
// side's lateness, and the row is entered again from the box's text before it (else the same text
// again would be no change), once the refreshes that those changes make have passed.
TEST(Dialog, TakesThreeDigitsTypedOrPastedIntoEveryNumberBox)
{
    TickMilliseconds();
    RunningDialog run;
    ASSERT_NO_FATAL_FAILURE(ExpectInitialState(run));
    for (const EntryRow &row : ENTRY_ROWS) {
        SCOPED_TRACE(row.what);
        TryUntilOnTime(row.what, [&](bool last, double &overran) {
            const std::string before = run.Text(row.box);
            run.SetText(COLOR_HEX_TRIPLET, "");
            const double start = NowMilliseconds();
            if (row.entry == Entry::Keys)
                run.TypeText(row.box, row.text);
            else
                run.PasteText(row.box, row.text);
            const double entered = NowMilliseconds() - start;
            const std::string code = run.WaitForAnyCode(REFRESH_TIMEOUT_MS);
            if (entered >= EarliestRefreshMilliseconds() && !last) {
                overran = entered - EarliestRefreshMilliseconds();
                run.SetText(row.box, before.c_str());
                run.WaitUntilQuiet();
                return;
            }
            EXPECT_EQ(run.Text(row.box), row.held);
            EXPECT_EQ(code, CodeOfBoxes(run));
        });
    }
}

} // namespace
