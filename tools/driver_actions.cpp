// The driver's actions over the window system's cross-process messages. Sent messages use
// SendMessageTimeoutA, so a busy program never blocks the driver for good.
#include "driver_actions.h"

#include "../app/dataset_preview.h"
#include "../app/main_window.h"
#include "../app/preview_painter.h"
#include "../common/control_ids.h"
#include "../common/win32/display_scale.h"
#include "../common/win32/find_child.h"

static const DWORD SEND_TIMEOUT_MS = 10000;
static const DWORD POLL_MS = 20;

struct WindowSearch {
    DWORD processId;
    HWND found;
};

static BOOL CALLBACK MatchMainWindow(HWND window, LPARAM lParam)
{
    WindowSearch* search = (WindowSearch*)lParam;
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (lstrcmpA(name, MAIN_WINDOW_CLASS) == 0 && IsWindowVisible(window) &&
        (search->processId == 0 || owner == search->processId)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND WaitForProgramWindow(DWORD processId, DWORD timeoutMs)
{
    for (DWORD waited = 0;; waited += POLL_MS) {
        WindowSearch search = {processId, nullptr};
        EnumWindows(MatchMainWindow, (LPARAM)&search);
        if (search.found != nullptr || waited >= timeoutMs) return search.found;
        Sleep(POLL_MS);
    }
}

HWND ProgramControl(HWND mainWindow, int id)
{
    return FindChildById(mainWindow, id);
}

std::string ControlText(HWND control)
{
    char text[512] = "";
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(control, WM_GETTEXT, sizeof text, (LPARAM)text, SMTO_ABORTIFHUNG, SEND_TIMEOUT_MS, &ignored);
    return text;
}

bool SetControlText(HWND control, const char* text)
{
    DWORD_PTR result = 0;
    return control != nullptr &&
           SendMessageTimeoutA(control, WM_SETTEXT, 0, (LPARAM)text, SMTO_ABORTIFHUNG, SEND_TIMEOUT_MS, &result) != 0;
}

bool ClickButton(HWND mainWindow, int id)
{
    HWND button = ProgramControl(mainWindow, id);
    if (button == nullptr || !IsWindowEnabled(button)) return false;
    // Posted, as a mouse click would be: the handler may show boxes that the driver must answer.
    return PostMessageA(button, BM_CLICK, 0, 0) != 0;
}

bool WaitForControlText(HWND mainWindow, int id, const char* text, DWORD timeoutMs)
{
    for (DWORD waited = 0;; waited += POLL_MS) {
        if (ControlText(ProgramControl(mainWindow, id)) == text) return true;
        if (waited >= timeoutMs) return false;
        Sleep(POLL_MS);
    }
}

struct BoxSearch {
    HWND owner;
    HWND found;
};

// A message box is a dialog of the standard class that holds the box's text control, id 0xFFFF;
// the progress dialog has no such control.
static BOOL CALLBACK MatchBox(HWND window, LPARAM lParam)
{
    BoxSearch* search = (BoxSearch*)lParam;
    char name[16] = "";
    GetClassNameA(window, name, sizeof name);
    if (lstrcmpA(name, "#32770") == 0 && IsWindowVisible(window) && GetWindow(window, GW_OWNER) == search->owner &&
        GetDlgItem(window, 0xFFFF) != nullptr) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

ProgramBox WaitForBox(HWND mainWindow, DWORD timeoutMs)
{
    ProgramBox box = {nullptr, "", ""};
    for (DWORD waited = 0;; waited += POLL_MS) {
        BoxSearch search = {mainWindow, nullptr};
        EnumWindows(MatchBox, (LPARAM)&search);
        if (search.found != nullptr) {
            box.window = search.found;
            box.caption = ControlText(search.found);
            box.text = ControlText(GetDlgItem(search.found, 0xFFFF));
            return box;
        }
        if (waited >= timeoutMs) return box;
        Sleep(POLL_MS);
    }
}

bool AnswerBox(const ProgramBox& box, int button)
{
    if (box.window == nullptr || !PostMessageA(box.window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0)) return false;
    for (DWORD waited = 0; waited < SEND_TIMEOUT_MS; waited += POLL_MS) {
        if (!IsWindow(box.window)) return true;
        Sleep(POLL_MS);
    }
    return false;
}

std::vector<std::string> ListLines(HWND mainWindow)
{
    std::vector<std::string> lines;
    HWND list = ProgramControl(mainWindow, ID_DATASET_LIST);
    DWORD_PTR count = 0;
    if (!SendMessageTimeoutA(list, LB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, SEND_TIMEOUT_MS, &count)) return lines;
    // Read as wide text and turned back into the program's code page: Wine hands an ANSI caller
    // in another process the wide text of LB_GETTEXT.
    for (int i = 0; i < (int)count; ++i) {
        wchar_t wide[256] = L"";
        DWORD_PTR length = 0;
        SendMessageTimeoutW(list, LB_GETTEXT, (WPARAM)i, (LPARAM)wide, SMTO_ABORTIFHUNG, SEND_TIMEOUT_MS, &length);
        char line[512] = "";
        WideCharToMultiByte(CP_ACP, 0, wide, -1, line, sizeof line, nullptr, nullptr);
        lines.push_back(line);
    }
    return lines;
}

bool WaitForListLines(HWND mainWindow, int count, DWORD timeoutMs)
{
    HWND list = ProgramControl(mainWindow, ID_DATASET_LIST);
    for (DWORD waited = 0;; waited += POLL_MS) {
        DWORD_PTR lines = 0;
        if (SendMessageTimeoutA(list, LB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, POLL_MS * 5, &lines) &&
            (int)lines >= count)
            return true;
        if (waited >= timeoutMs) return false;
        Sleep(POLL_MS);
    }
}

bool SelectAllLines(HWND mainWindow)
{
    HWND list = ProgramControl(mainWindow, ID_DATASET_LIST);
    DWORD_PTR count = 0, result = 0;
    if (!SendMessageTimeoutA(list, LB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, SEND_TIMEOUT_MS, &count) || count == 0)
        return false;
    return SendMessageTimeoutA(list, LB_SELITEMRANGEEX, 0, (LPARAM)(count - 1), SMTO_ABORTIFHUNG, SEND_TIMEOUT_MS,
                               &result) != 0;
}

bool ClickButtonAndWait(HWND mainWindow, int id, DWORD timeoutMs)
{
    HWND button = ProgramControl(mainWindow, id);
    if (button == nullptr || !IsWindowEnabled(button)) return false;
    // Sent, so it returns once the button has told the window and the handler has run.
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(button, BM_CLICK, 0, 0, 0, timeoutMs, &result) != 0;
}

int ProgressPosition(HWND mainWindow)
{
    HWND dialog = FindWindowA("#32770", "Nerladdning pågår");
    if (dialog == nullptr || GetWindow(dialog, GW_OWNER) != mainWindow) return -1;
    DWORD_PTR position = 0;
    if (!SendMessageTimeoutA(FindChildById(dialog, ID_PROGRESS_BAR), PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG,
                             SEND_TIMEOUT_MS, &position))
        return -1;
    return (int)position;
}

HWND ProgramPreview()
{
    HWND preview = FindWindowA(DATASET_PREVIEW_CLASS, nullptr);
    return preview != nullptr && IsWindowVisible(preview) ? preview : nullptr;
}

HWND OpenPreview(HWND mainWindow, int line, DWORD timeoutMs)
{
    HWND list = ProgramControl(mainWindow, ID_DATASET_LIST);
    DWORD_PTR height = 0, top = 0;
    if (!SendMessageTimeoutA(list, LB_GETITEMHEIGHT, 0, 0, SMTO_ABORTIFHUNG, SEND_TIMEOUT_MS, &height) ||
        !SendMessageTimeoutA(list, LB_GETTOPINDEX, 0, 0, SMTO_ABORTIFHUNG, SEND_TIMEOUT_MS, &top))
        return nullptr;
    int y = (line - (int)top) * (int)height + (int)height / 2;
    // Posted, as the mouse's double-click arrives; the list's own handling opens the preview.
    if (!PostMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, y))) return nullptr;
    for (DWORD waited = 0;; waited += POLL_MS) {
        HWND preview = ProgramPreview();
        if (preview != nullptr && GetUpdateRect(preview, nullptr, FALSE) == FALSE) return preview;
        if (waited >= timeoutMs) return nullptr;
        Sleep(POLL_MS);
    }
}

bool ClosePreview(DWORD timeoutMs)
{
    HWND preview = ProgramPreview();
    if (preview == nullptr || !PostMessageA(preview, WM_KEYDOWN, VK_ESCAPE, 1)) return false;
    for (DWORD waited = 0;; waited += POLL_MS) {
        if (!IsWindow(preview)) return true;
        if (waited >= timeoutMs) return false;
        Sleep(POLL_MS);
    }
}

// Sends the message to the preview and waits until it has painted what it changed.
static bool SendToPreview(UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs)
{
    HWND preview = ProgramPreview();
    DWORD_PTR result = 0;
    if (preview == nullptr || !SendMessageTimeoutA(preview, message, wParam, lParam, SMTO_ABORTIFHUNG, timeoutMs, &result))
        return false;
    for (DWORD waited = 0;; waited += POLL_MS) {
        if (GetUpdateRect(preview, nullptr, FALSE) == FALSE) return true;
        if (waited >= timeoutMs) return false;
        Sleep(POLL_MS);
    }
}

bool PreviewKey(WPARAM key, DWORD timeoutMs)
{
    return SendToPreview(WM_KEYDOWN, key, 1, timeoutMs);
}

bool PreviewClick(int x, int y, bool right, DWORD timeoutMs)
{
    return SendToPreview(right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, right ? MK_RBUTTON : MK_LBUTTON, MAKELPARAM(x, y),
                         timeoutMs) &&
           SendToPreview(right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, MAKELPARAM(x, y), timeoutMs);
}

bool PreviewWheel(int notches, int x, int y, DWORD timeoutMs)
{
    POINT at = {x, y};
    HWND preview = ProgramPreview();
    if (preview == nullptr || !ClientToScreen(preview, &at)) return false;
    return SendToPreview(WM_MOUSEWHEEL, MAKEWPARAM(0, (short)(notches * WHEEL_DELTA)), MAKELPARAM(at.x, at.y),
                         timeoutMs);
}

bool PreviewPlotColumns(int* left, int* right)
{
    HWND preview = ProgramPreview();
    RECT client;
    if (preview == nullptr || !GetClientRect(preview, &client)) return false;
    // The columns do not depend on the rows above the plot area, a cut-off notice's among them.
    PlotFrame frame = PreviewPlotFrame(client.right, client.bottom, false, PreviewMetricsForDpi(WindowDpi(preview)));
    *left = frame.left;
    *right = frame.right;
    return true;
}

std::wstring PreviewStripText()
{
    HWND preview = ProgramPreview();
    HWND strip = preview != nullptr ? FindChildById(preview, ID_PREVIEW_STRIP) : nullptr;
    wchar_t text[1024] = L"";
    DWORD_PTR ignored = 0;
    if (strip != nullptr)
        SendMessageTimeoutW(strip, WM_GETTEXT, 1024, (LPARAM)text, SMTO_ABORTIFHUNG, SEND_TIMEOUT_MS, &ignored);
    return text;
}
