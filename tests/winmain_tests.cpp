// WinMain: the dialog record that it hands ChooseColorA, and what it returns. The call goes through a
// recorder that stands in for the imported function in this program only, so that what Wine would
// ignore is seen here too.
#include <gtest/gtest.h>

#include <windows.h>
#include <colordlg.h>
#include <string>
#include <vector>
#include "huecode.h"
#include "test_facts.h"
#include "import_pointer.h"

namespace {

struct ChooseColorCall {
    CHOOSECOLORA record;
    std::vector<COLORREF> customColors;
    std::string templateName;
};

std::vector<ChooseColorCall> chooseColorCalls;
BOOL chooseColorResult;

BOOL WINAPI RecordChooseColor(LPCHOOSECOLORA record)
{
    ChooseColorCall call = {*record, {}, ""};
    if (record->lpCustColors)
        call.customColors.assign(record->lpCustColors, record->lpCustColors + 16);
    if (record->lpTemplateName && !IS_INTRESOURCE(record->lpTemplateName))
        call.templateName = record->lpTemplateName;
    chooseColorCalls.push_back(call);
    return chooseColorResult;
}

} // namespace

extern "C" {
BOOL(WINAPI *importedChooseColorA)(LPCHOOSECOLORA) __asm__(IMPORT_POINTER(ChooseColorA, 4)) = RecordChooseColor;
}

namespace {

// Any value will do: WinMain is to pass on the one it is given, not look its own up.
HINSTANCE const GIVEN_INSTANCE = reinterpret_cast<HINSTANCE>(static_cast<UINT_PTR>(0x00570000));

TEST(Record, HoldsWhatTheDialogIsToBeGiven)
{
    chooseColorCalls.clear();
    chooseColorResult = FALSE;
    WinMain(GIVEN_INSTANCE, NULL, const_cast<LPSTR>(""), SW_SHOWDEFAULT);
    ASSERT_EQ(chooseColorCalls.size(), 1u);
    const ChooseColorCall &call = chooseColorCalls[0];
    const CHOOSECOLORA &record = call.record;
    EXPECT_EQ(record.lStructSize, sizeof(CHOOSECOLORA));
    EXPECT_EQ(record.hwndOwner, nullptr);
    EXPECT_EQ(reinterpret_cast<HINSTANCE>(record.hInstance), GIVEN_INSTANCE);
    EXPECT_EQ(record.rgbResult, RGB(INITIAL_RED, INITIAL_GREEN, INITIAL_BLUE));
    EXPECT_EQ(call.customColors, std::vector<COLORREF>(16, 0)) << "sixteen black custom colours";
    EXPECT_EQ(record.Flags, static_cast<DWORD>(CC_RGBINIT | CC_FULLOPEN | CC_ENABLEHOOK | CC_ENABLETEMPLATE));
    EXPECT_EQ(record.Flags, 0x33u);
    EXPECT_EQ(record.lCustData, 0);
    EXPECT_EQ(record.lpfnHook, &ColorHookProc);
    EXPECT_EQ(call.templateName, "CHOOSECOLOR");
}

TEST(Record, WinMainReturnsWhatTheDialogReturned)
{
    for (BOOL result : {FALSE, TRUE}) {
        chooseColorResult = result;
        EXPECT_EQ(WinMain(GIVEN_INSTANCE, NULL, const_cast<LPSTR>(""), SW_SHOWDEFAULT), result);
    }
}

} // namespace
