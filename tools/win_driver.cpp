// Drives the running program from outside, as a user would: a Win32 console tool run under Wine
// in the same prefix. Usage:
//   zelkorva-driver wait-window TIMEOUT_MS   wait until the main window is shown
//   zelkorva-driver rect                     print the main window's screen rectangle: W H X Y
//   zelkorva-driver close                    close the main window as its close box would
// Exit code 0 on success, 1 when the window is not there, 2 for a usage error.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char MAIN_CLASS[] = "ZelkorvaLinkWindowClass";

static HWND FindMainWindow()
{
    HWND window = FindWindowA(MAIN_CLASS, nullptr);
    return (window != nullptr && IsWindowVisible(window)) ? window : nullptr;
}

static int WaitWindow(DWORD timeoutMs)
{
    for (DWORD waited = 0; waited <= timeoutMs; waited += 50) {
        if (FindMainWindow() != nullptr) return 0;
        Sleep(50);
    }
    fprintf(stderr, "zelkorva-driver: no main window after %lu ms\n", (unsigned long)timeoutMs);
    return 1;
}

int main(int argc, char** argv)
{
    if (argc >= 2 && strcmp(argv[1], "wait-window") == 0) {
        return WaitWindow(argc >= 3 ? (DWORD)strtoul(argv[2], nullptr, 10) : 30000);
    }
    HWND window = FindMainWindow();
    if (argc == 2 && strcmp(argv[1], "rect") == 0) {
        if (window == nullptr) return 1;
        RECT r;
        GetWindowRect(window, &r);
        printf("%ld %ld %ld %ld\n", r.right - r.left, r.bottom - r.top, r.left, r.top);
        return 0;
    }
    if (argc == 2 && strcmp(argv[1], "close") == 0) {
        if (window == nullptr) return 1;
        PostMessageA(window, WM_CLOSE, 0, 0);
        return 0;
    }
    fprintf(stderr, "usage: zelkorva-driver wait-window TIMEOUT_MS | rect | close\n");
    return 2;
}
