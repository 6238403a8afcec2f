// Paths of this build's programs as Windows takes them. CMake writes them in UTF-8 with forward
// slashes: LoadLibraryExW's documentation asks for backslashes, and an ANSI function would read the
// UTF-8 bytes in the process's code page, where a folder named "Farbwähler" is another name (or none
// at all, in a code page without "ä"). The wide functions take every name.
#ifndef WINDOWS_PATH_H
#define WINDOWS_PATH_H

#include <windows.h>
#include <algorithm>
#include <string>

inline std::wstring WideFromUtf8(const std::string &text)
{
    if (text.empty())
        return std::wstring();
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), NULL, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], length);
    return wide;
}

inline std::wstring WindowsPath(const std::string &utf8Path)
{
    std::wstring path = WideFromUtf8(utf8Path);
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

#endif
