// Driving the running program from another process, as a user would: find its window, click
// enabled buttons, type a port name, read and answer message boxes, read and select list lines,
// open and close the dataset preview.
#ifndef ZELKORVA_DRIVER_ACTIONS_H
#define ZELKORVA_DRIVER_ACTIONS_H

#include "../common/win32/win32.h"

#include <string>
#include <vector>

// The program's visible main window (of the given process, or of any when processId is 0), or
// null after the time-out.
HWND WaitForProgramWindow(DWORD processId, DWORD timeoutMs);

// The control with the given id inside the main window, or null.
HWND ProgramControl(HWND mainWindow, int id);

// A control's text, read across the process boundary.
std::string ControlText(HWND control);

// Types text into a control (the port selector's edit field).
bool SetControlText(HWND control, const char* text);

// Clicks the button with the given id; false when it is missing or disabled.
bool ClickButton(HWND mainWindow, int id);

// Waits until the control with the given id shows the text; false after the time-out.
bool WaitForControlText(HWND mainWindow, int id, const char* text, DWORD timeoutMs);

// A message box owned by the main window, as the user sees it.
struct ProgramBox {
    HWND window;
    std::string caption;
    std::string text;
};

// Waits for a message box owned by mainWindow; window is null after the time-out.
ProgramBox WaitForBox(HWND mainWindow, DWORD timeoutMs);

// Presses a box's button (IDOK, IDCANCEL) and waits until the box is gone.
bool AnswerBox(const ProgramBox& box, int button);

// The dataset list's lines.
std::vector<std::string> ListLines(HWND mainWindow);

// Waits until the dataset list holds at least count lines; false after the time-out.
bool WaitForListLines(HWND mainWindow, int count, DWORD timeoutMs);

// Selects every line of the dataset list.
bool SelectAllLines(HWND mainWindow);

// The position of the progress dialog's bar (the bytes received so far), or -1 while no progress
// dialog is shown.
int ProgressPosition(HWND mainWindow);

// Clicks the button and waits until its handler has finished; false when the button is missing
// or disabled, or the handler is still running (a box waiting for an answer) after the time-out.
bool ClickButtonAndWait(HWND mainWindow, int id, DWORD timeoutMs);

// The dataset preview's window, or null while none is shown.
HWND ProgramPreview();

// Double-clicks the list's line where it is drawn and waits until the preview is shown and
// painted; the preview's window, or null after the time-out.
HWND OpenPreview(HWND mainWindow, int line, DWORD timeoutMs);

// Presses Esc in the preview and waits until it is gone; false after the time-out.
bool ClosePreview(DWORD timeoutMs);

// The preview's answers to the keyboard and the mouse, each sent as the message it arrives as
// (a key's WM_KEYDOWN, a click's button down and up at one point, a wheel's notches at a point of
// the client area), returning once the preview has handled it and painted; false when there is
// no preview or it did not answer within the time-out.
bool PreviewKey(WPARAM key, DWORD timeoutMs);
bool PreviewClick(int x, int y, bool right, DWORD timeoutMs);
bool PreviewWheel(int notches, int x, int y, DWORD timeoutMs);

// The first and the last column of the preview's plot area in its client area, as the preview lays
// it out at its window's DPI; false when there is no preview.
bool PreviewPlotColumns(int* left, int* right);

// The preview's readings strip as UTF-16 text (it holds Δ and −).
std::wstring PreviewStripText();

#endif
