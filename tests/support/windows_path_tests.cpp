// The tests' helper that hands Windows the paths of this build's programs.
#include <gtest/gtest.h>

#include "windows_path.h"

namespace {

// The exe's path as CMake writes it, turned into the form that Windows documents.
TEST(WindowsPath, TakesBackslashesForForwardSlashes)
{
    const struct {
        const char *given, *expected;
    } rows[] = {
        {"C:/Users/a b/huecode/build/huecode.exe", "C:\\Users\\a b\\huecode\\build\\huecode.exe"},
        {"Z:/work/main/build/i686/huecode.exe", "Z:\\work\\main\\build\\i686\\huecode.exe"},
        {"D:\\already\\windows.exe", "D:\\already\\windows.exe"},
        {"C:/mixed\\slashes/x.exe", "C:\\mixed\\slashes\\x.exe"},
        {"//server/share/huecode.exe", "\\\\server\\share\\huecode.exe"},
        {"", ""},
    };
    for (const auto &row : rows)
        EXPECT_EQ(WindowsPath(row.given), row.expected) << row.given;
}

} // namespace
