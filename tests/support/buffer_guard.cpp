// The guarded text functions of buffer_guard.h: each does what the platform's does, into a scratch
// buffer of ample size, then checks that the result fits the hook's buffer before copying it there.
#include <gtest/gtest.h>

#include <windows.h>
#include <cstring>
#include <string>

// Not the macros: these are the platform's own functions.
#include "buffer_guard.h"
#undef GetWindowTextA
#undef wsprintfA
#undef lstrcpyA
#undef lstrcatA

namespace {

// More than any text that the hook handles: wsprintfA writes at most 1024 bytes.
const size_t SCRATCH_SIZE = 1100;

// Copies bytes (the terminating zero among them) into the hook's buffer, or as many as fit in it
// when they do not, failing the test then.
void CopyChecked(const char *what, char *buffer, size_t size, const char *bytes, size_t count)
{
    if (size == UNKNOWN_BUFFER_SIZE) {
        ADD_FAILURE() << what << ": the size of the buffer is not known at the call; "
                      << "the guarded hook must be built with its helpers inlined";
        return;
    }
    if (count > size)
        ADD_FAILURE() << what << " would write " << count << " bytes into a buffer of " << size;
    std::memcpy(buffer, bytes, count < size ? count : size);
}

} // namespace

int GuardedGetWindowTextA(HWND window, char *buffer, size_t size, int count)
{
    if (size != UNKNOWN_BUFFER_SIZE && static_cast<size_t>(count) > size)
        ADD_FAILURE() << "GetWindowTextA is allowed " << count << " bytes of a buffer of " << size;
    std::string scratch(static_cast<size_t>(count) + 1, '\0');
    const int length = GetWindowTextA(window, &scratch[0], count);
    CopyChecked("GetWindowTextA", buffer, size, scratch.c_str(), static_cast<size_t>(length) + 1);
    return length;
}

int GuardedWsprintfA(char *buffer, size_t size, const char *format, UINT value)
{
    char scratch[SCRATCH_SIZE] = "";
    const int length = wsprintfA(scratch, format, value);
    CopyChecked("wsprintfA", buffer, size, scratch, static_cast<size_t>(length) + 1);
    return length;
}

char *GuardedLstrcpyA(char *buffer, size_t size, const char *text)
{
    CopyChecked("lstrcpyA", buffer, size, text, std::strlen(text) + 1);
    return buffer;
}

char *GuardedLstrcatA(char *buffer, size_t size, const char *text)
{
    // What is in the buffer already is the hook's own, within it.
    std::string joined = std::string(buffer) + text;
    CopyChecked("lstrcatA", buffer, size, joined.c_str(), joined.size() + 1);
    return buffer;
}
