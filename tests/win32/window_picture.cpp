// Pictures read through 32-bit top-down DIB sections.
#include "window_picture.h"

#include <stdint.h>

namespace {

// A 32-bit top-down DIB section of the size, selected into a memory DC.
class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height)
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
    ~Canvas()
    {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    HDC Dc() const { return dc_; }
    Picture Read() const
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

private:
    int width_, height_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ previous_;
    uint32_t* bits_ = nullptr;
};

}  // namespace

Picture ScreenPicture(HWND window, const RECT& part)
{
    Canvas canvas(part.right - part.left, part.bottom - part.top);
    HDC dc = GetDC(window);
    BitBlt(canvas.Dc(), 0, 0, part.right - part.left, part.bottom - part.top, dc, part.left, part.top, SRCCOPY);
    ReleaseDC(window, dc);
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
