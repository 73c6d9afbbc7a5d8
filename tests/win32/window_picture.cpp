// Pictures read through 32-bit top-down DIB sections.
#include "window_picture.h"

#include <gtest/gtest.h>

#include <algorithm>

Canvas::Canvas(int width, int height) : width_(width), height_(height)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, (void**)&bits_, nullptr, 0);
    previous_ = SelectObject(dc_, bitmap_);
}

Canvas::~Canvas()
{
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
}

void Canvas::Fill(COLORREF colour)
{
    RECT all = {0, 0, width_, height_};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
}

Picture Canvas::Read() const
{
    GdiFlush();
    Picture picture;
    if (bits_ == nullptr) return picture;
    picture.width = width_;
    picture.height = height_;
    for (int i = 0; i < width_ * height_; ++i) {
        uint32_t bgr = bits_[i];
        picture.pixels.push_back(RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF));
    }
    return picture;
}

Picture ScreenPicture(HWND window, const RECT& part)
{
    Canvas canvas(part.right - part.left, part.bottom - part.top);
    HDC dc = GetDC(window);
    BitBlt(canvas.Dc(), 0, 0, part.right - part.left, part.bottom - part.top, dc, part.left, part.top, SRCCOPY);
    ReleaseDC(window, dc);
    return canvas.Read();
}

Picture ScreenPicture(HWND window)
{
    RECT client = {0, 0, 0, 0};
    GetClientRect(window, &client);
    return ScreenPicture(window, client);
}

Picture PrintedPicture(HWND window)
{
    RECT client = {0, 0, 0, 0};
    GetClientRect(window, &client);
    Canvas canvas(client.right, client.bottom);
    canvas.Fill(RGB(0, 0, 0));
    EXPECT_TRUE(PrintWindow(window, canvas.Dc(), PW_CLIENTONLY));
    return canvas.Read();
}

Picture BitmapPicture(HBITMAP bitmap)
{
    BITMAP size;
    if (bitmap == nullptr || GetObjectA(bitmap, sizeof size, &size) == 0) return Picture();
    Canvas canvas(size.bmWidth, size.bmHeight);
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(source, bitmap);
    BitBlt(canvas.Dc(), 0, 0, size.bmWidth, size.bmHeight, source, 0, 0, SRCCOPY);
    SelectObject(source, previous);
    DeleteDC(source);
    return canvas.Read();
}

int ColumnsWith(const Picture& picture, COLORREF colour)
{
    return (int)ColumnsWithBelow(picture, colour, 0).size();
}

std::vector<int> ColumnsWithBelow(const Picture& picture, COLORREF colour, int top)
{
    std::vector<int> columns;
    for (int x = 0; x < picture.width; ++x) {
        for (int y = top; y < picture.height; ++y) {
            if (picture.At(x, y) != colour) continue;
            columns.push_back(x);
            break;
        }
    }
    return columns;
}

int TopRowWith(const Picture& picture, COLORREF colour)
{
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.At(x, y) == colour) return y;
    return -1;
}

int TextTop(const Picture& picture, const char* text, HFONT font, COLORREF colour)
{
    const COLORREF white = RGB(255, 255, 255);
    Canvas measure(1, 1);
    SelectObject(measure.Dc(), font);
    SIZE size = {0, 0};
    GetTextExtentPoint32A(measure.Dc(), text, lstrlenA(text), &size);
    Canvas canvas(size.cx, size.cy);
    canvas.Fill(white);
    SelectObject(canvas.Dc(), font);
    SetBkMode(canvas.Dc(), TRANSPARENT);
    SetTextColor(canvas.Dc(), colour);
    TextOutA(canvas.Dc(), 0, 0, text, lstrlenA(text));
    Picture glyphs = canvas.Read();
    int left = glyphs.width, right = -1, top = glyphs.height, bottom = -1;
    for (int y = 0; y < glyphs.height; ++y)
        for (int x = 0; x < glyphs.width; ++x)
            if (glyphs.At(x, y) != white) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) return -1;
    // The ink's first pixel anchors the search.
    int anchorX = left;
    while (glyphs.At(anchorX, top) == white) ++anchorX;
    COLORREF anchor = glyphs.At(anchorX, top);
    for (int y0 = 0; y0 + (bottom - top) < picture.height; ++y0) {
        for (int x0 = 0; x0 + (right - left) < picture.width; ++x0) {
            if (picture.At(x0 + anchorX - left, y0) != anchor) continue;
            bool same = true;
            for (int y = top; same && y <= bottom; ++y)
                for (int x = left; same && x <= right; ++x)
                    same = glyphs.At(x, y) == picture.At(x0 + x - left, y0 + y - top);
            if (same) return y0;
        }
    }
    return -1;
}

bool ShowsText(const Picture& picture, const char* text, HFONT font, COLORREF colour)
{
    return TextTop(picture, text, font, colour) >= 0;
}

void Pump()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

bool PumpUntil(const std::function<bool()>& condition, DWORD boundMs)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < boundMs;) {
        Pump();
        if (condition()) return true;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    Pump();
    return condition();
}

static BOOL CALLBACK FindUnpainted(HWND child, LPARAM found)
{
    if (GetUpdateRect(child, nullptr, FALSE)) {
        *(bool*)found = true;
        return FALSE;
    }
    return TRUE;
}

bool PumpUntilPainted(HWND window, DWORD boundMs)
{
    return PumpUntil(
        [window] {
            bool unpainted = GetUpdateRect(window, nullptr, FALSE) != FALSE;
            if (!unpainted) EnumChildWindows(window, FindUnpainted, (LPARAM)&unpainted);
            return !unpainted;
        },
        boundMs);
}
