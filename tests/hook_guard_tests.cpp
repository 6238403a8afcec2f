// The hook's text buffers against overrun: the hook built again with its text functions guarded
// (support/buffer_guard.h), driven with texts that fill each buffer to its last byte. The shipped
// exe has no stack guard, and one byte past a buffer would show only by the stack's chance.
#include <gtest/gtest.h>

#include <windows.h>
#include <colordlg.h>
#include <string>
#include "hook_host.h"
#include "huecode.h"

namespace {

struct GuardRow {
    const char *what;
    const char *red, *green, *blue;
    const char *code;
};

const GuardRow GUARD_ROWS[] = {
    {"the starting colour", "64", "192", "192", "#40c0c0"},
    // Eight digits a component fill its buffer, and 25 characters the code's.
    {"the longest components, the longest code", "4294967295", "-1", "-2147483648", "#ffffffffffffffff80000000"},
    {"exactly 18 characters, all read", "000000000000000255", "+00000000000000016", "             -256",
     "#ff10ffffff00"},
    {"a 19th character, not read", "0000000000000002551", "00000000000000001699", "1", "#ff1001"},
};

TEST(Buffers, HoldEveryTextWholeAndNothingPastThem)
{
    HookHost host;
    for (const GuardRow &row : GUARD_ROWS) {
        SCOPED_TRACE(row.what);
        host.SetText(COLOR_RED, row.red);
        host.SetText(COLOR_GREEN, row.green);
        host.SetText(COLOR_BLUE, row.blue);
        host.Refresh();
        EXPECT_EQ(host.Text(COLOR_HEX_TRIPLET), row.code);
    }
}

} // namespace
