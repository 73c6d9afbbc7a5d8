// WinMain: claims the working folder, opens the log, registers the class, creates and shows the
// main window, runs the loop.
#include <stdio.h>
#include "../common/win32/win32.h"

#include "../common/control_ids.h"
#include "../common/log_file.h"
#include "../common/win32/message_box.h"
#include "folder_instance.h"
#include "main_controls.h"
#include "main_window.h"

// Three progress lines go to standard output, which a GUI process only has when its starter
// redirects it; they are not log lines.
static void WriteStdout(const char* line)
{
    fputs(line, stdout);
}

static void ShowStartupError(const char* text, const char* caption)
{
    ShowMessageBox(nullptr, text, caption, MB_OK | MB_ICONERROR);
}

static void RunMessageLoop()
{
    MSG message;
    ZeroMemory(&message, sizeof message);
    for (;;) {
        BOOL result = GetMessageA(&message, nullptr, 0, 0);
        if (result == 0) return;
        if (result == -1) {
            LogWrite("An error occured.\n");
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

static int EndNormally(HINSTANCE instance)
{
    WriteStdout("Unregistering class\n");
    UnregisterClassA(MAIN_WINDOW_CLASS, instance);
    return 0;
}

// Start-up, the message loop and the end, in a working folder that this process holds.
static int RunProgram(HINSTANCE instance)
{
    // Opened without sharing restrictions, so the log can be read while the program runs. Never
    // closed here: the runtime's exit processing flushes and closes it.
    LogFile = fopen("logfile.txt", "w");
    if (LogFile == nullptr) ShowMessageBox(nullptr, "Suck my brows!", nullptr, MB_OK);

    LogWrite("Registering window class\n");
    if (RegisterMainWindowClass(instance) == 0) {
        ShowStartupError("Unable to register the window class.\nPlease contact support.", nullptr);
        return 1;
    }

    LogWrite("init common controls\n");
    INITCOMMONCONTROLSEX controls;
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_WIN95_CLASSES;
    if (!InitCommonControlsEx(&controls)) {
        ShowStartupError("Unable to initialize the common controls.\nPlease contact support.", nullptr);
        UnregisterClassA(MAIN_WINDOW_CLASS, instance);
        return 1;
    }

    WriteStdout("Creating window.\n");
    HWND mainWindow = CreateMainWindow(instance);
    if (mainWindow == nullptr) {
        ShowStartupError("Unable to create main window.\nPlease contact support.", nullptr);
        return EndNormally(instance);
    }

    if (CreateMainControls(mainWindow) < 0) {
        ShowStartupError("Unable to create main application window, please contact support for assistance.",
                         "Application error");
        return 1;
    }

    LogWrite("Calling init\n");
    LogWrite("Showing window.\n");
    ShowWindow(mainWindow, SW_SHOWDEFAULT);
    UpdateWindow(mainWindow);
    PublishMainWindow(mainWindow);

    WriteStdout("Entering message loop.\n");
    RunMessageLoop();
    return EndNormally(instance);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    // Before the log is opened: a second program in the folder would truncate the first one's.
    if (!ClaimWorkingFolder()) {
        ShowFolderOwnersWindow();
        return 0;
    }
    int exitCode = RunProgram(instance);
    ReleaseWorkingFolder();
    return exitCode;
}
