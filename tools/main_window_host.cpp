// The main window made by a host program.
#include "main_window_host.h"

#include "../app/main_controls.h"
#include "../app/main_window.h"

HWND CreateHostedMainWindow()
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (RegisterMainWindowClass(instance) == 0) return nullptr;
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    HWND window = CreateMainWindow(instance);
    if (window != nullptr && CreateMainControls(window) != 0) {
        DestroyWindow(window);
        window = nullptr;
    }
    return window;
}

void DestroyHostedMainWindow(HWND window)
{
    if (IsWindow(window)) DestroyWindow(window);
    // Dispatched, not only removed: a pending WM_PAINT stays until a window has painted.
    MSG message;
    for (int i = 0; i < 10000 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessageA(&message);
    UnregisterClassA(MAIN_WINDOW_CLASS, GetModuleHandleA(nullptr));
}
