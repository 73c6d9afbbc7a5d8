// Creation and layout of the main window's controls, scaled to the display.
#include "main_controls.h"

#include "../common/control_ids.h"
#include "../common/log_file.h"
#include "../common/win32/display_scale.h"
#include "../common/win32/find_child.h"
#include "dataset_list_watch.h"
#include "logo_bitmap.h"
#include "port_combo.h"

// Every control is a visible child that clips its own children; the table adds the rest.
static const DWORD CONTROL_BASE_STYLE = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;

struct ControlDefinition {
    int id;
    const char* windowClass;
    const char* text;
    DWORD extraStyle;
    DWORD extendedStyle;
    int x, y, width, height;  // at 96 DPI
};

// In creation order. The positions hold only until the first layout; the sizes stay.
static const ControlDefinition MAIN_CONTROLS[] = {
    {ID_DATASET_LIST, "LISTBOX", "",
     LBS_MULTIPLESEL | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT | LBS_EXTENDEDSEL, WS_EX_CLIENTEDGE,
     0, 0, 200, 400},
    {ID_PORT_COMBO, "ComboBox", "", CBS_DROPDOWN, 0, 20, 20, 100, 20},
    {ID_CONFIG_BUTTON, "BUTTON", "Konfiguration", 0, 0, 40, 20, 100, 22},
    {ID_CONNECT_BUTTON, "BUTTON", "Anslut", 0, 0, 20, 20, 100, 22},
    {ID_DOWNLOAD_BUTTON, "BUTTON", "Ladda ner", 0, 0, 120, 50, 100, 22},
    {ID_SAVE_BUTTON, "BUTTON", "Spara data", 0, 0, 150, 20, 100, 22},
    {ID_CLEAR_BUTTON, "BUTTON", "Töm enhet", 0, 0, 150, 20, 100, 22},
    {ID_LOGO_STATIC, "STATIC", "", SS_BITMAP | SS_CENTERIMAGE, 0, 200, 0, LOGO_WIDTH, LOGO_HEIGHT},
    {ID_FORMAT_COMBO, "ComboBox", "", CBS_DROPDOWN, 0, 20, 20, 218, 20},
};

// The export formats, in the order the save formats are numbered.
static const char* const FORMAT_ENTRIES[] = {
    "Kommaseparerad lista (ASCII)",
    "Kommaseparerad lista (UTF-16)",
    "Rådataformat (binärt LE)",
};

// The dialog font's height at 96 DPI.
static const int FONT_HEIGHT = 16;

// Both live as long as the process; a change of the display's scaling replaces them.
static HFONT DialogFont = nullptr;
static HBITMAP LogoBitmap = nullptr;

// The display's DPI that the controls were made or last scaled for.
static int ControlsDpi = BASE_DPI;

static int Scaled(int value)
{
    return ScaledForDpi(value, ControlsDpi);
}

static HFONT CreateDialogFont(int dpi)
{
    return CreateFontA(ScaledForDpi(FONT_HEIGHT, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       "MS Shell Dlg");
}

static void SetControlFont(HWND control)
{
    SendMessageA(control, WM_SETFONT, (WPARAM)DialogFont, TRUE);
}

// The per-control set-up after a successful creation; false when the logo bitmap is missing.
static bool SetUpControl(HWND control, int id, HINSTANCE instance)
{
    switch (id) {
    case ID_DATASET_LIST:
        SetControlFont(control);
        // Without it the list works as before; only the dataset preview is missing.
        if (!WatchDatasetList(control)) LogWrite("Notice: the dataset preview is not available.\n");
        return true;
    case ID_PORT_COMBO:
        SetControlFont(control);
        FillPortCombo(control);
        return true;
    case ID_DOWNLOAD_BUTTON:
    case ID_SAVE_BUTTON:
    case ID_CLEAR_BUTTON:
        SetControlFont(control);
        EnableWindow(control, FALSE);
        return true;
    case ID_LOGO_STATIC:
        LogoBitmap = LoadLogoBitmap(instance, ControlsDpi);
        if (LogoBitmap == nullptr) {
            LogWrite("Unable to load bitmap image for logo. Please contact support.\n");
            return false;
        }
        SetControlFont(control);
        SendMessageA(control, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)LogoBitmap);
        return true;
    case ID_FORMAT_COMBO:
        for (const char* entry : FORMAT_ENTRIES) SendMessageA(control, CB_ADDSTRING, 0, (LPARAM)entry);
        SendMessageA(control, CB_SETCURSEL, 0, 0);
        SetControlFont(control);
        return true;
    default:
        SetControlFont(control);
        return true;
    }
}

int CreateMainControls(HWND mainWindow)
{
    HINSTANCE instance = (HINSTANCE)GetWindowLongA(mainWindow, GWL_HINSTANCE);
    ControlsDpi = WindowDpi(mainWindow);

    DialogFont = CreateDialogFont(ControlsDpi);
    if (DialogFont == nullptr) LogWrite("Unable to find Shell Dlg font.\n");

    for (const ControlDefinition& definition : MAIN_CONTROLS) {
        HWND control = CreateWindowExA(definition.extendedStyle, definition.windowClass, definition.text,
                                       CONTROL_BASE_STYLE | definition.extraStyle, Scaled(definition.x),
                                       Scaled(definition.y), Scaled(definition.width), Scaled(definition.height),
                                       mainWindow, (HMENU)(INT_PTR)definition.id, instance, nullptr);
        if (control == nullptr) return -1;
        if (!SetUpControl(control, definition.id, instance)) return -1;
    }
    return 0;
}

static RECT ClientRectOf(HWND window)
{
    RECT rect = {0, 0, 0, 0};
    if (window != nullptr) GetClientRect(window, &rect);
    return rect;
}

// The controls below the logo, in the order they are moved. Two columns: the left one 20 pixels
// in from the column's left edge, the right one ending 20 pixels short of the window's right edge
// (at 96 DPI, like the row offsets).
struct ColumnPlace {
    int id;
    bool rightColumn;
    int rowOffset;  // from the logo's bottom edge
};

static const ColumnPlace COLUMN_PLACES[] = {
    {ID_PORT_COMBO, false, 0},       {ID_CONFIG_BUTTON, true, 0},  {ID_CONNECT_BUTTON, false, 32},
    {ID_DOWNLOAD_BUTTON, true, 32},  {ID_SAVE_BUTTON, true, 64},   {ID_CLEAR_BUTTON, false, 64},
    {ID_FORMAT_COMBO, false, 120},
};

static const int COLUMN_MARGIN = 20;

// Moves a control and has it painted whole at its new place. A move keeps the control's old
// pixels for it where it can; under Wine, after the main window had been enlarged or maximised,
// the controls moved into the new part were then never painted and the column stayed blank.
static void MoveControl(HWND control, int x, int y, int width, int height)
{
    MoveWindow(control, x, y, width, height, TRUE);
    RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

int LayoutMainControls(HWND mainWindow)
{
    RECT client = ClientRectOf(mainWindow);
    int w = client.right;
    int h = client.bottom;
    HWND logo = FindChildById(mainWindow, ID_LOGO_STATIC);
    RECT logoRect = ClientRectOf(logo);
    int logoWidth = logoRect.right;
    int logoHeight = logoRect.bottom;

    LogWrite("Client rect: x: %u, y: %u, w: %u, h: %u\n", (unsigned)client.left, (unsigned)client.top,
             (unsigned)client.right, (unsigned)client.bottom);

    HWND list = FindChildById(mainWindow, ID_DATASET_LIST);
    if (list != nullptr) MoveControl(list, 0, 0, w - logoWidth, h);
    if (logo != nullptr) MoveControl(logo, w - logoWidth, 0, logoWidth, logoHeight);

    for (const ColumnPlace& place : COLUMN_PLACES) {
        HWND control = FindChildById(mainWindow, place.id);
        if (control == nullptr) continue;
        RECT own = ClientRectOf(control);
        int x = place.rightColumn ? w - own.right - Scaled(COLUMN_MARGIN) : w - logoWidth + Scaled(COLUMN_MARGIN);
        MoveControl(control, x, logoHeight + Scaled(place.rowOffset), own.right, own.bottom);
    }
    return 0;
}

// The font, the logo and the controls' sizes for a new DPI. What cannot be made anew stays as it
// was: the old font or logo is released only once its successor is in place.
static void ScaleControls(HWND mainWindow, int dpi)
{
    ControlsDpi = dpi;
    HFONT font = CreateDialogFont(dpi);
    if (font == nullptr) LogWrite("Unable to find Shell Dlg font.\n");
    HINSTANCE instance = (HINSTANCE)GetWindowLongA(mainWindow, GWL_HINSTANCE);
    HBITMAP logo = LoadLogoBitmap(instance, dpi);
    if (logo == nullptr) LogWrite("Unable to load bitmap image for logo. Please contact support.\n");

    for (const ControlDefinition& definition : MAIN_CONTROLS) {
        HWND control = FindChildById(mainWindow, definition.id);
        if (control == nullptr) continue;
        if (font != nullptr) SendMessageA(control, WM_SETFONT, (WPARAM)font, TRUE);
        if (definition.id == ID_LOGO_STATIC && logo != nullptr)
            SendMessageA(control, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)logo);
        SetWindowPos(control, nullptr, 0, 0, Scaled(definition.width), Scaled(definition.height),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (font != nullptr) {
        if (DialogFont != nullptr) DeleteObject(DialogFont);
        DialogFont = font;
    }
    if (logo != nullptr) {
        if (LogoBitmap != nullptr) DeleteObject(LogoBitmap);
        LogoBitmap = logo;
    }
}

void RescaleMainControls(HWND mainWindow, int dpi, const RECT* suggested)
{
    if (dpi <= 0) return;
    ScaleControls(mainWindow, dpi);
    RECT before = ClientRectOf(mainWindow);
    if (suggested != nullptr)
        SetWindowPos(mainWindow, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    // A window whose client area keeps its size gets no WM_SIZE to lay it out.
    RECT after = ClientRectOf(mainWindow);
    if (after.right == before.right && after.bottom == before.bottom) LayoutMainControls(mainWindow);
}
