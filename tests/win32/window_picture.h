// Pictures of windows and bitmaps for the Win32 tests, pixel by pixel, and pumping the thread's
// queue until windows have painted.
#ifndef ZELKORVA_WINDOW_PICTURE_H
#define ZELKORVA_WINDOW_PICTURE_H

#include "common/win32/win32.h"

#include <functional>
#include <vector>

// A picture, top row first, each pixel as a COLORREF.
struct Picture {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const { return pixels[(size_t)y * (size_t)width + (size_t)x]; }
};

// The part of a window's client area as the screen shows it, copied from the window's DC.
Picture ScreenPicture(HWND window, const RECT& part);

// A bitmap's pixels (an empty picture when they cannot be read).
Picture BitmapPicture(HBITMAP bitmap);

// Dispatches what waits in the thread's queue.
void Pump();

// Pumps the queue until the condition holds; false when it did not within boundMs.
bool PumpUntil(const std::function<bool()>& condition, DWORD boundMs = 20000);

// Pumps until no window of the thread waits to be painted (the window and all its descendants);
// false when they did not within boundMs.
bool PumpUntilPainted(HWND window, DWORD boundMs = 20000);

#endif
