// Paths of this build's programs as Windows takes them. CMake writes them with forward slashes,
// which LoadLibraryExA's documentation asks not to be given.
#ifndef WINDOWS_PATH_H
#define WINDOWS_PATH_H

#include <algorithm>
#include <string>

inline std::string WindowsPath(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

#endif
