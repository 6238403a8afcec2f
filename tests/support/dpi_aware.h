// A scope in which this thread is aware of the DPI, and so sees the screen's real DPI and the
// real size of windows that the system scales.
#ifndef DPI_AWARE_H
#define DPI_AWARE_H

#include <windows.h>

class DpiAwareThread {
public:
    DpiAwareThread() : previous(SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE)) {}
    ~DpiAwareThread()
    {
        if (previous)
            SetThreadDpiAwarenessContext(previous);
    }
    DpiAwareThread(const DpiAwareThread &) = delete;
    DpiAwareThread &operator=(const DpiAwareThread &) = delete;

private:
    DPI_AWARENESS_CONTEXT previous;
};

#endif
