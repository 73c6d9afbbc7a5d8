// MainWndProc: one line per message, one line per command id; the handlers live with their modules.
#include "main_window.h"

#include "../common/control_ids.h"
#include "../common/log_file.h"
#include "../common/win32/display_scale.h"
#include "../data/win32/download_button.h"
#include "../data/win32/save_button.h"
#include "../link/win32/connection.h"
#include "configure_command.h"
#include "main_controls.h"

// A command looks at the message queue while it runs (the transfer's idle turns, the modal loops
// of its boxes), and that delivers what other threads and programs send, clicks on the buttons
// included. A second command started there would release or refill the dump and the list under
// the first one, so it is refused, silently, until the first has returned.
static bool CommandRunning = false;

// A close that came while a command ran, carried out once the command has returned: destroying
// the window under it would leave the transfer running with no window and lose its dump.
static bool CloseDeferred = false;

static void RunAlone(void (*command)(HWND), HWND hwnd)
{
    if (CommandRunning) return;
    CommandRunning = true;
    command(hwnd);
    CommandRunning = false;
    if (CloseDeferred) {
        CloseDeferred = false;
        DestroyWindow(hwnd);
    }
}

static LRESULT OnClose(HWND hwnd)
{
    if (CommandRunning) CloseDeferred = true;
    else DestroyWindow(hwnd);
    return 0;
}

// The title bar's close button and the taskbar's Close come as SC_CLOSE, which DefWindowProcA
// drops while a command's box keeps the window disabled; it is kept like a WM_CLOSE.
static LRESULT OnSysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    if ((wParam & 0xFFF0) == SC_CLOSE && CommandRunning) return OnClose(hwnd);
    return DefWindowProcA(hwnd, WM_SYSCOMMAND, wParam, lParam);
}

// A log-off or shutdown would end the program with the transfer's bytes lost: refused while a
// download runs.
static LRESULT OnQueryEndSession(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    if (DownloadRunning) return FALSE;
    return DefWindowProcA(hwnd, WM_QUERYENDSESSION, wParam, lParam);
}

// Moved to a screen of another scaling: both halves of wParam hold the new DPI, lParam the
// window's rectangle at it.
static LRESULT OnDpiChanged(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    RescaleMainControls(hwnd, LOWORD(wParam), (const RECT*)lParam);
    return 0;
}

// The notification code in the high word is not looked at: any notification runs the action.
static LRESULT OnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case ID_CONNECT_BUTTON: RunAlone(OnConnectToggle, hwnd); return 0;
    case ID_DOWNLOAD_BUTTON: RunAlone(OnDownload, hwnd); return 0;
    case ID_SAVE_BUTTON: RunAlone(OnSaveData, hwnd); return 0;
    case ID_CLEAR_BUTTON: RunAlone(OnClearDevice, hwnd); return 0;
    case ID_PORT_COMBO: return 0;
    // The notice has no owner and may stay open while the user goes on, so it holds no other
    // command off; inside one of them it is refused like any second command.
    case ID_CONFIG_BUTTON:
        if (!CommandRunning) OnConfigure(hwnd);
        return 0;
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
    case WM_CLOSE: return OnClose(hwnd);
    case WM_SYSCOMMAND: return OnSysCommand(hwnd, wParam, lParam);
    case WM_QUERYENDSESSION: return OnQueryEndSession(hwnd, wParam, lParam);
    case WM_ENDSESSION: OnSessionEnd(wParam != FALSE); return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_MOUSEMOVE: return 0;
    case WM_COMMAND: return OnCommand(hwnd, wParam, lParam);
    case WM_DPICHANGED: return OnDpiChanged(hwnd, wParam, lParam);
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

static const int MAIN_WINDOW_WIDTH = 600;
static const int MAIN_WINDOW_HEIGHT = 400;

HWND CreateMainWindow(HINSTANCE instance)
{
    int dpi = WindowDpi(nullptr);
    HWND window = CreateWindowExA(0, MAIN_WINDOW_CLASS, MAIN_WINDOW_TITLE,
                                  WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CW_USEDEFAULT,
                                  CW_USEDEFAULT, ScaledForDpi(MAIN_WINDOW_WIDTH, dpi),
                                  ScaledForDpi(MAIN_WINDOW_HEIGHT, dpi), nullptr, nullptr, instance, nullptr);
    // A window placed on a screen whose scaling is not the main screen's.
    int own = window != nullptr ? WindowDpi(window) : dpi;
    if (own != dpi)
        SetWindowPos(window, nullptr, 0, 0, ScaledForDpi(MAIN_WINDOW_WIDTH, own), ScaledForDpi(MAIN_WINDOW_HEIGHT, own),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return window;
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
