// The display's DPI for a window, and numbers scaled to it.
#include "display_scale.h"

typedef UINT(WINAPI* DpiForWindowFunction)(HWND window);

// Looked up at run time: the program also runs on Windows 7 and 8, whose user32 has no such
// function.
static DpiForWindowFunction DpiForWindowOfSystem()
{
    HMODULE user32 = GetModuleHandleA("user32.dll");
    if (user32 == nullptr) return nullptr;
    return (DpiForWindowFunction)(void (*)())GetProcAddress(user32, "GetDpiForWindow");
}

static int ScreenDpi()
{
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) return BASE_DPI;
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : BASE_DPI;
}

int WindowDpi(HWND window)
{
    DpiForWindowFunction dpiForWindow = DpiForWindowOfSystem();
    if (window != nullptr && dpiForWindow != nullptr) {
        UINT dpi = dpiForWindow(window);
        if (dpi > 0) return (int)dpi;
    }
    return ScreenDpi();
}

int ScaledForDpi(int value, int dpi)
{
    return MulDiv(value, dpi, BASE_DPI);
}
