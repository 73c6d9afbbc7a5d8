// The preview's placement over the work area of the main window's screen.
#include "preview_placement.h"

#include "../common/control_ids.h"
#include "../common/win32/find_child.h"

static int Within(int value, int low, int high)
{
    if (value > high) value = high;
    return value < low ? low : value;
}

POINT PreviewPosition(HWND mainWindow, int width, int height)
{
    RECT main = {0, 0, 0, 0};
    GetWindowRect(mainWindow, &main);
    MONITORINFO monitor;
    monitor.cbSize = sizeof monitor;
    RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (GetMonitorInfoA(MonitorFromWindow(mainWindow, MONITOR_DEFAULTTONEAREST), &monitor)) work = monitor.rcWork;
    POINT corner = {0, Within(main.top, work.top, work.bottom - height)};
    if (main.right + width <= work.right) {
        corner.x = main.right;
    } else if (main.left - width >= work.left) {
        corner.x = main.left - width;
    } else {
        RECT list = main;
        HWND listWindow = FindChildById(mainWindow, ID_DATASET_LIST);
        if (listWindow != nullptr) GetWindowRect(listWindow, &list);
        corner.x = Within((list.left + list.right) / 2, work.left, work.right - width);
    }
    return corner;
}
