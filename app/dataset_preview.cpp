// The preview window: its class, its copy of the dataset with the view of it and the plot thinned
// to its size, the readings' strip, its sizes and font at the display's DPI, and its messages
// (double-buffered painting, the same painter for WM_PRINTCLIENT, the keys, the wheel and the
// mouse turned into calls on the view, the copy, a change of the display's scaling, Esc and
// closing).
#include "dataset_preview.h"

#include <math.h>
#include <stdlib.h>

#include <string>

#include "../common/control_ids.h"
#include "../common/format_bounded.h"
#include "../common/log_file.h"
#include "../common/win32/display_scale.h"
#include "../common/win32/message_box.h"
#include "../data/dataset_snapshot.h"
#include "../data/dump_decoder.h"
#include "../data/plot_frame.h"
#include "../data/plot_model.h"
#include "../data/plot_view.h"
#include "preview_clipboard.h"
#include "preview_painter.h"
#include "preview_placement.h"

static const DWORD PREVIEW_STYLE = (WS_OVERLAPPEDWINDOW & ~WS_MINIMIZEBOX) | WS_CLIPCHILDREN;
// The sizes at the DPI of the screen the preview is on (or opens on).
static PreviewMetrics Metrics = PreviewMetricsAt96Dpi();

static HWND PreviewWindow = nullptr;
static HWND Strip = nullptr;  // the readings, a static text in UTF-16 (they hold Δ and −)
static DatasetSnapshot Shown = EmptyDatasetSnapshot();
static PlotView View;
static DatasetPlot ShownPlot;
static long ShownColumns = 0;  // the columns ShownPlot is thinned to; 0 when it is to be thinned anew
// A line the strip shows after the readings until the view or a cursor changes: a copy that was
// cut short, or one that could not be made.
static std::string StripNotice;
// The control that had the focus in the main window when the preview was shown: it gets the
// focus back when the user closes the preview.
static HWND FocusBefore = nullptr;
// Made for the DPI it was last needed at, and kept for the next preview when that one opens at
// the same DPI; replaced when it opens, or is moved, on a screen of another scaling.
static HFONT PreviewFont = nullptr;
static int PreviewFontDpi = 0;
// The left button held down: where it went down, the span's first record then, and whether the
// pointer has moved far enough to be a drag rather than a click.
static struct {
    bool down, dragging;
    int x;
    long first;
} Held = {false, false, 0, 0};
static int WheelRest = 0;  // the wheel's turn short of a notch

static bool ShownIsCutOff()
{
    return Shown.announced > Shown.length;
}

static bool StripShown()
{
    return Strip != nullptr && IsWindowVisible(Strip);
}

// The height of the picture: the client area above the strip, when the strip is shown.
static int PictureHeight(int clientHeight)
{
    return StripShown() ? clientHeight - PreviewStripHeight(Metrics) : clientHeight;
}

static PlotFrame Frame(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    return PreviewPlotFrame(client.right, PictureHeight(client.bottom), ShownIsCutOff(), Metrics);
}

// Thins the plot anew when the view or the plot area's width has changed.
static void FitPlot(int width, int height)
{
    long columns = PlotFrameColumns(PreviewPlotFrame(width, height, ShownIsCutOff(), Metrics));
    if (columns == ShownColumns) return;
    ShownPlot = PlotViewPlot(View, columns, nullptr);
    ShownColumns = columns;
}

static void Paint(HWND window, HDC dc)
{
    RECT client;
    GetClientRect(window, &client);
    int height = PictureHeight(client.bottom);
    FitPlot(client.right, height);
    PaintPreview(dc, client.right, height, Shown, ShownPlot, View.cursors, PreviewFont, Metrics);
    if (height < client.bottom) {
        RECT strip = {0, height, client.right, client.bottom};
        FillRect(dc, &strip, (HBRUSH)GetStockObject(WHITE_BRUSH));
    }
}

static HFONT CreatePreviewFont(int height)
{
    return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Shell Dlg");
}

// The sizes and the font for a display of dpi, the font given to the strip when there is one. A
// font that cannot be made leaves the one there was (or the DC's own, without one); the old one is
// released only once its successor is in place.
static void ScaleTo(int dpi)
{
    Metrics = PreviewMetricsForDpi(dpi);
    if (PreviewFont != nullptr && PreviewFontDpi == dpi) return;
    HFONT font = CreatePreviewFont(Metrics.fontHeight);
    if (font == nullptr) return;
    if (Strip != nullptr) SendMessageA(Strip, WM_SETFONT, (WPARAM)font, TRUE);
    if (PreviewFont != nullptr) DeleteObject(PreviewFont);
    PreviewFont = font;
    PreviewFontDpi = dpi;
}

static void LayOutStrip(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    int top = client.bottom - PreviewStripHeight(Metrics) + Metrics.stripPadding;
    MoveWindow(Strip, Metrics.edge, top, client.right - 2 * Metrics.edge, Metrics.stripRows * Metrics.textHeight,
               TRUE);
}

// The strip's text from the view (and the notice); shown while it has any, and the picture made
// smaller to leave it room.
static void UpdateStrip(HWND window)
{
    std::wstring text = WideFromUtf8(PlotViewReadings(View));
    if (!StripNotice.empty()) text += (text.empty() ? L"" : L"\r\n") + WideFromAnsi(StripNotice.c_str());
    SetWindowTextW(Strip, text.c_str());
    bool show = !text.empty();
    if (show != StripShown()) {
        LayOutStrip(window);
        ShowWindow(Strip, show ? SW_SHOWNA : SW_HIDE);
    }
    InvalidateRect(window, nullptr, FALSE);
}

static void ViewChanged(HWND window)
{
    ShownColumns = 0;
    StripNotice.clear();
    UpdateStrip(window);
}

static void CursorsChanged(HWND window)
{
    StripNotice.clear();
    UpdateStrip(window);
}

// Zooms about the pointer's column x (client coordinates).
static void ZoomAbout(HWND window, double factor, int x)
{
    ZoomPlotView(&View, factor, PlotFrameShare(Frame(window), x));
    ViewChanged(window);
}

static void ZoomAboutMiddle(HWND window, double factor)
{
    ZoomPlotView(&View, factor, 0.5);
    ViewChanged(window);
}

static void Pan(HWND window, int direction)
{
    long step = View.count / 10 > 0 ? View.count / 10 : 1;
    PanPlotView(&View, direction * step);
    ViewChanged(window);
}

static void PutCursor(HWND window, int cursor, int x)
{
    if (ShownPlot.kind == PLOT_NOTHING) return;
    SetPlotCursor(&View, cursor, PlotViewRecordAt(View, ShownPlot, PlotFrameShare(Frame(window), x)));
    CursorsChanged(window);
}

// The user's decimal mark, as UTF-8.
static std::string DecimalMark()
{
    char mark[8] = ",";
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, mark, sizeof mark) <= 1) lstrcpyA(mark, ",");
    std::wstring wide = WideFromAnsi(mark);
    char utf8[32] = ",";
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
    return utf8;
}

// The records shown onto the clipboard; the strip says so when not all of them fit.
static void CopyShown(HWND window)
{
    long rows = 0;
    std::string text = PlotViewCopyText(View, DecimalMark().c_str(), PLOT_VIEW_MOST_ROWS, &rows);
    char notice[160] = "";
    Failure copied = PutTextOnClipboard(window, text);
    if (copied.code != 0) {
        char reason[256];
        SystemErrorText(copied.systemError, reason, sizeof reason);
        LogWrite("Error: the records shown could not be copied: %s failed: %s (%lu).\n", copied.step, reason,
                 (unsigned long)copied.systemError);
        FormatBounded(notice, sizeof notice, "Mätvärdena kunde inte kopieras.");
    } else if (rows < View.count)
        FormatBounded(notice, sizeof notice, "Bara de första %ld av %ld mätvärdena kopierades.", rows, View.count);
    StripNotice = notice;
    UpdateStrip(window);
}

static void OnKeyDown(HWND window, WPARAM key)
{
    switch (key) {
    case VK_ESCAPE: SendMessageA(window, WM_CLOSE, 0, 0); break;
    case VK_ADD: case VK_OEM_PLUS: ZoomAboutMiddle(window, 0.5); break;
    case VK_SUBTRACT: case VK_OEM_MINUS: ZoomAboutMiddle(window, 2); break;
    case VK_HOME: ShowWholePlotView(&View); ViewChanged(window); break;
    case VK_DELETE: ClearPlotCursors(&View); CursorsChanged(window); break;
    case VK_LEFT: Pan(window, -1); break;
    case VK_RIGHT: Pan(window, 1); break;
    case 'C': if (GetKeyState(VK_CONTROL) < 0) CopyShown(window); break;
    }
}

// A notch away from the user halves the span shown, one towards the user doubles it.
static void OnMouseWheel(HWND window, WPARAM wParam, LPARAM lParam)
{
    WheelRest += GET_WHEEL_DELTA_WPARAM(wParam);
    int notches = WheelRest / WHEEL_DELTA;
    WheelRest -= notches * WHEEL_DELTA;
    if (notches == 0) return;
    POINT at = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    ScreenToClient(window, &at);
    ZoomAbout(window, pow(0.5, notches), at.x);
}

static void OnLeftButtonDown(HWND window, int x)
{
    SetCapture(window);
    Held.down = true;
    Held.dragging = false;
    Held.x = x;
    Held.first = View.first;
}

// While the left button is held, the span follows the pointer once it has moved as far as a drag
// takes.
static void OnMouseMove(HWND window, int x)
{
    if (!Held.down) return;
    if (!Held.dragging && abs(x - Held.x) < GetSystemMetrics(SM_CXDRAG)) return;
    Held.dragging = true;
    PlotFrame frame = Frame(window);
    double perPixel = frame.right > frame.left ? (double)View.count / (frame.right - frame.left) : 0;
    long first = View.first;
    MovePlotViewTo(&View, Held.first - (long)floor((x - Held.x) * perPixel + 0.5));
    if (View.first != first) ViewChanged(window);
}

// A press and a release without a drag between them is a click: cursor A.
static void OnLeftButtonUp(HWND window, int x)
{
    if (!Held.down) return;
    bool click = !Held.dragging;
    Held.down = false;
    ReleaseCapture();
    if (click) PutCursor(window, PLOT_CURSOR_A, x);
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

// The strip's text in the picture's colours on its white.
static LRESULT OnControlColour(HDC dc)
{
    SetTextColor(dc, RGB(51, 51, 51));
    SetBkColor(dc, RGB(255, 255, 255));
    return (LRESULT)GetStockObject(WHITE_BRUSH);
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
    Strip = nullptr;
    FocusBefore = nullptr;
    ReleaseDatasetSnapshot(&Shown);
    View = PlotView();
    ShownPlot = DatasetPlot();
    ShownColumns = 0;
    StripNotice.clear();
    Held.down = false;
}

static LRESULT OnMinMaxInfo(MINMAXINFO* info)
{
    info->ptMinTrackSize.x = Metrics.minWidth;
    info->ptMinTrackSize.y = Metrics.minHeight;
    return 0;
}

// Moved to a screen of another scaling: both halves of wParam hold the new DPI, lParam the
// window's rectangle at it. The plot is thinned anew for its new width when it is painted.
static LRESULT OnDpiChanged(HWND window, WPARAM wParam, LPARAM lParam)
{
    int dpi = LOWORD(wParam);
    if (dpi <= 0) return 0;
    ScaleTo(dpi);
    const RECT* suggested = (const RECT*)lParam;
    if (suggested != nullptr)
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    // A client area that keeps its size gets no WM_SIZE to lay the strip out.
    LayOutStrip(window);
    InvalidateRect(window, nullptr, FALSE);
    return 0;
}

static LRESULT CALLBACK PreviewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    int x = (short)LOWORD(lParam);
    switch (message) {
    case WM_PAINT: OnPaint(window); return 0;
    case WM_PRINTCLIENT: Paint(window, (HDC)wParam); return 0;
    case WM_ERASEBKGND: return 1;  // the painter covers every pixel
    case WM_GETFONT: return (LRESULT)PreviewFont;
    case WM_GETMINMAXINFO: return OnMinMaxInfo((MINMAXINFO*)lParam);
    case WM_SIZE: if (Strip != nullptr) LayOutStrip(window); return 0;
    case WM_CTLCOLORSTATIC: return OnControlColour((HDC)wParam);
    // The message loop has no dialog keyboard handling, so the window takes its own keys.
    case WM_KEYDOWN: OnKeyDown(window, wParam); return 0;
    case WM_COPY: CopyShown(window); return 0;
    case WM_MOUSEWHEEL: OnMouseWheel(window, wParam, lParam); return 0;
    case WM_LBUTTONDOWN: OnLeftButtonDown(window, x); return 0;
    case WM_MOUSEMOVE: OnMouseMove(window, x); return 0;
    case WM_LBUTTONUP: OnLeftButtonUp(window, x); return 0;
    case WM_CAPTURECHANGED: Held.down = false; return 0;
    case WM_RBUTTONUP: PutCursor(window, PLOT_CURSOR_B, x); return 0;
    case WM_DPICHANGED: return OnDpiChanged(window, wParam, lParam);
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
    // Sized and placed at the main window's DPI, beside which it opens.
    int dpi = WindowDpi(mainWindow);
    ScaleTo(dpi);
    POINT corner = PreviewPosition(mainWindow, Metrics.windowWidth, Metrics.windowHeight);
    HWND window = CreateWindowExA(0, DATASET_PREVIEW_CLASS, "", PREVIEW_STYLE, corner.x, corner.y,
                                  Metrics.windowWidth, Metrics.windowHeight, mainWindow, nullptr, instance, nullptr);
    if (window == nullptr) return nullptr;
    // A window that came to lie on a screen of another scaling.
    int own = WindowDpi(window);
    if (own != dpi) {
        ScaleTo(own);
        SetWindowPos(window, nullptr, 0, 0, Metrics.windowWidth, Metrics.windowHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Strip = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, window,
                            (HMENU)(INT_PTR)ID_PREVIEW_STRIP, instance, nullptr);
    if (Strip == nullptr) {
        DestroyWindow(window);
        return nullptr;
    }
    SendMessageA(Strip, WM_SETFONT, (WPARAM)PreviewFont, FALSE);
    LayOutStrip(window);
    return window;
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
    OpenPlotView(SnapshotEntry(Shown), &View);
    ShownColumns = 0;
    StripNotice.clear();
    Held.down = false;
    HWND focus = GetFocus();
    if (focus != nullptr && IsChild(mainWindow, focus)) FocusBefore = focus;

    UpdateStrip(PreviewWindow);
    RECT client;
    GetClientRect(PreviewWindow, &client);
    FitPlot(client.right, PictureHeight(client.bottom));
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
