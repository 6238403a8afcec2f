// Forced into the tests' guarded copy of the hook (hook_guard_tests): every text function that
// writes into one of the hook's buffers is handed that buffer's size, as the compiler knows it at the
// call, and fails the test when it would write past it. Nothing is written past it even then, so a
// buffer one byte short fails a test here rather than overwrite whatever the stack holds next.
#ifndef BUFFER_GUARD_H
#define BUFFER_GUARD_H

#include <windows.h>
#include <cstddef>

// What __builtin_object_size gives for a buffer whose size it cannot see.
const size_t UNKNOWN_BUFFER_SIZE = static_cast<size_t>(-1);

int GuardedGetWindowTextA(HWND window, char *buffer, size_t size, int count);
int GuardedWsprintfA(char *buffer, size_t size, const char *format, UINT value);
char *GuardedLstrcpyA(char *buffer, size_t size, const char *text);
char *GuardedLstrcatA(char *buffer, size_t size, const char *text);

#define GetWindowTextA(window, buffer, count) GuardedGetWindowTextA(window, buffer, __builtin_object_size(buffer, 1), count)
#define wsprintfA(buffer, format, value) GuardedWsprintfA(buffer, __builtin_object_size(buffer, 1), format, value)
#define lstrcpyA(buffer, text) GuardedLstrcpyA(buffer, __builtin_object_size(buffer, 1), text)
#define lstrcatA(buffer, text) GuardedLstrcatA(buffer, __builtin_object_size(buffer, 1), text)

#endif
