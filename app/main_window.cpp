// MainWndProc: one line per message, one line per command id; the handlers live with their modules.
#include "main_window.h"

#include "../common/control_ids.h"
#include "../common/log_file.h"
#include "../data/download_command.h"
#include "../data/save_command.h"
#include "../link/connection.h"
#include "configure_command.h"
#include "main_controls.h"

// The notification code in the high word is not looked at: any notification runs the action.
static LRESULT OnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case ID_CONNECT_BUTTON: OnConnectToggle(hwnd); return 0;
    case ID_DOWNLOAD_BUTTON: OnDownload(hwnd); return 0;
    case ID_SAVE_BUTTON: OnSaveData(hwnd); return 0;
    case ID_CLEAR_BUTTON: OnClearDevice(hwnd); return 0;
    case ID_PORT_COMBO: return 0;
    case ID_CONFIG_BUTTON: OnConfigure(hwnd); return 0;
    default:
        // The period after the line break is intended: it begins the next log line.
        LogWrite("Notice: Unhandled WM_COMMAND message for %u\n.", (unsigned)lParam);
        return DefWindowProcA(hwnd, WM_COMMAND, wParam, lParam);
    }
}

LRESULT CALLBACK MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_SIZE: LayoutMainControls(hwnd); return 0;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_MOUSEMOVE: return 0;
    case WM_COMMAND: return OnCommand(hwnd, wParam, lParam);
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

ATOM RegisterMainWindowClass(HINSTANCE instance)
{
    WNDCLASSA windowClass;
    ZeroMemory(&windowClass, sizeof windowClass);
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = MainWndProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(ID_APP_ICON));
    windowClass.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    windowClass.lpszClassName = MAIN_WINDOW_CLASS;
    return RegisterClassA(&windowClass);
}
