// The tests' helper that hands Windows the paths of this build's programs.
#include <gtest/gtest.h>

#include "windows_path.h"

namespace {

// The exe's path as CMake writes it (UTF-8, forward slashes), turned into the form that Windows
// documents, whatever the process's code page.
TEST(WindowsPath, TakesBackslashesForForwardSlashesAndUtf8ForAnyCodePage)
{
    const struct {
        const char *given;
        const wchar_t *expected;
    } rows[] = {
        {"C:/Users/a b/huecode/build/huecode.exe", L"C:\\Users\\a b\\huecode\\build\\huecode.exe"},
        {"Z:/work/main/build/i686/huecode.exe", L"Z:\\work\\main\\build\\i686\\huecode.exe"},
        {"D:\\already\\windows.exe", L"D:\\already\\windows.exe"},
        {"C:/mixed\\slashes/x.exe", L"C:\\mixed\\slashes\\x.exe"},
        {"//server/share/huecode.exe", L"\\\\server\\share\\huecode.exe"},
        // A German folder name, and a Japanese one: two and three bytes a letter in UTF-8.
        {"Z:/home/p/Farbw\xc3\xa4hler/huecode.exe", L"Z:\\home\\p\\Farbw\u00e4hler\\huecode.exe"},
        {"Z:/home/p/\xe8\x89\xb2/h.exe", L"Z:\\home\\p\\\u8272\\h.exe"},
        {"", L""},
    };
    for (const auto &row : rows)
        EXPECT_TRUE(WindowsPath(row.given) == row.expected) << row.given;
}

} // namespace
