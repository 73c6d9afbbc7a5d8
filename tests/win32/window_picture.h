// Pictures of windows and bitmaps for the Win32 tests, pixel by pixel, what they show (colours,
// texts in a font), and pumping the thread's queue until windows have painted.
#ifndef ZELKORVA_WINDOW_PICTURE_H
#define ZELKORVA_WINDOW_PICTURE_H

#include "common/win32/win32.h"

#include <stdint.h>

#include <functional>
#include <vector>

// A picture, top row first, each pixel as a COLORREF.
struct Picture {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const { return pixels[(size_t)y * (size_t)width + (size_t)x]; }
};

// A 32-bit top-down DIB section of the size, selected into a memory DC; the bits are read back
// as a Picture.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    HDC Dc() const { return dc_; }
    void Fill(COLORREF colour);
    Picture Read() const;

private:
    int width_, height_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ previous_;
    uint32_t* bits_ = nullptr;
};

// The part of a window's client area as the screen shows it, copied from the window's DC.
Picture ScreenPicture(HWND window, const RECT& part);

// The whole client area as the screen shows it.
Picture ScreenPicture(HWND window);

// The client area as PrintWindow gives it (the window paints it on WM_PRINTCLIENT), on black.
Picture PrintedPicture(HWND window);

// A bitmap's pixels (an empty picture when they cannot be read).
Picture BitmapPicture(HBITMAP bitmap);

// The number of pixel columns that hold the colour at least once.
int ColumnsWith(const Picture& picture, COLORREF colour);

// The columns that hold the colour somewhere from row top down.
std::vector<int> ColumnsWithBelow(const Picture& picture, COLORREF colour, int top);

// The topmost row that holds the colour, or -1.
int TopRowWith(const Picture& picture, COLORREF colour);

// The row where the text stands in the picture as the font draws it in the colour on white
// (every pixel of the box its ink takes, ink and white alike), the first from the top; -1 when
// it stands nowhere.
int TextTop(const Picture& picture, const char* text, HFONT font, COLORREF colour);
bool ShowsText(const Picture& picture, const char* text, HFONT font, COLORREF colour);

// Dispatches what waits in the thread's queue.
void Pump();

// Pumps the queue until the condition holds; false when it did not within boundMs.
bool PumpUntil(const std::function<bool()>& condition, DWORD boundMs = 20000);

// Pumps until no window of the thread waits to be painted (the window and all its descendants);
// false when they did not within boundMs.
bool PumpUntilPainted(HWND window, DWORD boundMs = 20000);

#endif
