// The preview window: its class, its copy of the dataset and the plot thinned to its size, and its
// messages (double-buffered painting, the same painter for WM_PRINTCLIENT, Esc and closing).
#include "dataset_preview.h"

#include "../common/control_ids.h"
#include "../common/format_bounded.h"
#include "../common/win32/message_box.h"
#include "../data/dataset_snapshot.h"
#include "../data/dump_decoder.h"
#include "../data/plot_frame.h"
#include "../data/plot_model.h"
#include "preview_painter.h"

static const int PREVIEW_WIDTH = 640, PREVIEW_HEIGHT = 420;
static const int PREVIEW_MIN_WIDTH = 360, PREVIEW_MIN_HEIGHT = 260;
static const DWORD PREVIEW_STYLE = WS_OVERLAPPEDWINDOW & ~WS_MINIMIZEBOX;

static HWND PreviewWindow = nullptr;
static DatasetSnapshot Shown = EmptyDatasetSnapshot();
static DatasetPlot ShownPlot;
static long ShownColumns = 0;  // the columns ShownPlot is thinned to; 0 for none yet
// The control that had the focus in the main window when the preview was shown: it gets the
// focus back when the user closes the preview.
static HWND FocusBefore = nullptr;
// Made once, like the main window's dialog font; lives until the process ends.
static HFONT PreviewFont = nullptr;

static bool ShownIsCutOff()
{
    return Shown.announced > Shown.length;
}

// Thins the plot anew when the plot area's width has changed; the thinning reads every record.
static void FitPlot(int width, int height)
{
    long columns = PlotFrameColumns(PreviewPlotFrame(width, height, ShownIsCutOff()));
    if (columns == ShownColumns) return;
    ShownPlot = MakeDatasetPlot(SnapshotEntry(Shown), columns);
    ShownColumns = columns;
}

static void Paint(HWND window, HDC dc)
{
    RECT client;
    GetClientRect(window, &client);
    FitPlot(client.right, client.bottom);
    PaintPreview(dc, client.right, client.bottom, Shown, ShownPlot, PreviewFont);
}

// Painted into a bitmap first and copied in one piece, so a resize shows no half-drawn picture.
static void OnPaint(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    HDC buffer = CreateCompatibleDC(dc);
    HBITMAP bitmap = buffer != nullptr ? CreateCompatibleBitmap(dc, client.right, client.bottom) : nullptr;
    if (bitmap != nullptr) {
        HGDIOBJ previous = SelectObject(buffer, bitmap);
        Paint(window, buffer);
        BitBlt(dc, 0, 0, client.right, client.bottom, buffer, 0, 0, SRCCOPY);
        SelectObject(buffer, previous);
        DeleteObject(bitmap);
    } else {
        Paint(window, dc);
    }
    if (buffer != nullptr) DeleteDC(buffer);
    EndPaint(window, &paint);
}

static void OnClose(HWND window)
{
    HWND owner = GetWindow(window, GW_OWNER);
    HWND focus = FocusBefore;
    DestroyWindow(window);
    // Only while the main window is the active one: a box of a command may be up.
    if (focus != nullptr && IsWindow(focus) && GetActiveWindow() == owner) SetFocus(focus);
}

static void OnDestroy(HWND window)
{
    if (window != PreviewWindow) return;
    PreviewWindow = nullptr;
    FocusBefore = nullptr;
    ReleaseDatasetSnapshot(&Shown);
    ShownPlot = DatasetPlot();
    ShownColumns = 0;
}

static LRESULT CALLBACK PreviewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: OnPaint(window); return 0;
    case WM_PRINTCLIENT: Paint(window, (HDC)wParam); return 0;
    case WM_ERASEBKGND: return 1;  // the painter covers every pixel
    case WM_GETFONT: return (LRESULT)PreviewFont;
    case WM_GETMINMAXINFO:
        ((MINMAXINFO*)lParam)->ptMinTrackSize.x = PREVIEW_MIN_WIDTH;
        ((MINMAXINFO*)lParam)->ptMinTrackSize.y = PREVIEW_MIN_HEIGHT;
        return 0;
    // The message loop has no dialog keyboard handling, so the window takes its own Esc.
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) OnClose(window);
        return 0;
    case WM_CLOSE: OnClose(window); return 0;
    case WM_DESTROY: OnDestroy(window); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

static bool RegisterPreviewClass(HINSTANCE instance)
{
    WNDCLASSA windowClass;
    if (GetClassInfoA(instance, DATASET_PREVIEW_CLASS, &windowClass)) return true;
    ZeroMemory(&windowClass, sizeof windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = PreviewWndProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(ID_APP_ICON));
    windowClass.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    windowClass.lpszClassName = DATASET_PREVIEW_CLASS;
    return RegisterClassA(&windowClass) != 0;
}

static HWND CreatePreviewWindow(HWND mainWindow)
{
    HINSTANCE instance = (HINSTANCE)GetWindowLongA(mainWindow, GWL_HINSTANCE);
    if (!RegisterPreviewClass(instance)) return nullptr;
    if (PreviewFont == nullptr)
        PreviewFont = CreateFontA(16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Shell Dlg");
    return CreateWindowExA(0, DATASET_PREVIEW_CLASS, "", PREVIEW_STYLE, CW_USEDEFAULT, CW_USEDEFAULT, PREVIEW_WIDTH,
                           PREVIEW_HEIGHT, mainWindow, nullptr, instance, nullptr);
}

void ShowDatasetPreview(HWND mainWindow, int line)
{
    if (line < 0 || line >= DatasetCount) return;
    DatasetSnapshot copy;
    if (!TakeDatasetSnapshot(DatasetTable[line], &copy)) {
        ShowMessageBox(mainWindow, "Datorn har inte tillräckligt med fritt minne för att kunna visa datasetet.",
                       "För lite fritt minne", MB_OK | MB_ICONWARNING);
        return;
    }
    if (PreviewWindow == nullptr) {
        PreviewWindow = CreatePreviewWindow(mainWindow);
        if (PreviewWindow == nullptr) {
            ReleaseDatasetSnapshot(&copy);
            ShowMessageBox(mainWindow, "Datasetet kunde inte visas.", "Fel", MB_OK | MB_ICONERROR);
            return;
        }
    }
    ReleaseDatasetSnapshot(&Shown);
    Shown = copy;
    ShownColumns = 0;
    HWND focus = GetFocus();
    if (focus != nullptr && IsChild(mainWindow, focus)) FocusBefore = focus;

    RECT client;
    GetClientRect(PreviewWindow, &client);
    FitPlot(client.right, client.bottom);
    char caption[160];
    FormatBounded(caption, sizeof caption, "Dataset %u, %u Hz, %u mätvärden", (unsigned)Shown.id,
                  (unsigned)Shown.frequency, (unsigned)ShownPlot.records);
    SetWindowTextA(PreviewWindow, caption);
    InvalidateRect(PreviewWindow, nullptr, FALSE);
    ShowWindow(PreviewWindow, SW_SHOW);
    SetActiveWindow(PreviewWindow);
}

void CloseDatasetPreview()
{
    if (PreviewWindow != nullptr) DestroyWindow(PreviewWindow);
}
