// Loading the logo, shrunk from its double-size picture where the display is scaled.
#include "logo_bitmap.h"

#include "../common/control_ids.h"
#include "../common/win32/display_scale.h"

// Draws source into a new bitmap of width x height, compatible with the screen; null on failure.
static HBITMAP ShrunkWithHalftone(HBITMAP source, int width, int height)
{
    BITMAP sourceSize;
    if (GetObjectA(source, sizeof sourceSize, &sourceSize) == 0) return nullptr;
    HDC screen = GetDC(nullptr);
    HDC from = CreateCompatibleDC(screen);
    HDC to = CreateCompatibleDC(screen);
    HBITMAP shrunk = CreateCompatibleBitmap(screen, width, height);
    bool drawn = false;
    if (from != nullptr && to != nullptr && shrunk != nullptr) {
        HGDIOBJ previousFrom = SelectObject(from, source);
        HGDIOBJ previousTo = SelectObject(to, shrunk);
        // HALFTONE wants the brush origin set after the mode.
        SetStretchBltMode(to, HALFTONE);
        SetBrushOrgEx(to, 0, 0, nullptr);
        drawn = StretchBlt(to, 0, 0, width, height, from, 0, 0, sourceSize.bmWidth, sourceSize.bmHeight, SRCCOPY) != 0;
        SelectObject(from, previousFrom);
        SelectObject(to, previousTo);
    }
    if (to != nullptr) DeleteDC(to);
    if (from != nullptr) DeleteDC(from);
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    if (!drawn && shrunk != nullptr) {
        DeleteObject(shrunk);
        shrunk = nullptr;
    }
    return shrunk;
}

HBITMAP LoadLogoBitmap(HINSTANCE instance, int dpi)
{
    if (dpi == BASE_DPI)
        return (HBITMAP)LoadImageA(instance, MAKEINTRESOURCEA(ID_LOGO_BITMAP), IMAGE_BITMAP, LOGO_WIDTH, LOGO_HEIGHT,
                                   LR_DEFAULTCOLOR);
    HBITMAP doubleSize = (HBITMAP)LoadImageA(instance, MAKEINTRESOURCEA(ID_LOGO_BITMAP_2X), IMAGE_BITMAP, 0, 0,
                                             LR_CREATEDIBSECTION);
    if (doubleSize == nullptr) return nullptr;
    HBITMAP logo = ShrunkWithHalftone(doubleSize, ScaledForDpi(LOGO_WIDTH, dpi), ScaledForDpi(LOGO_HEIGHT, dpi));
    DeleteObject(doubleSize);
    return logo;
}
