// Creation and layout of the main window's controls.
#include "main_controls.h"

#include "../common/control_ids.h"
#include "../common/format_bounded.h"
#include "../common/log_file.h"
#include "../common/win32/find_child.h"
#include "dataset_list_watch.h"

// Every control is a visible child that clips its own children; the table adds the rest.
static const DWORD CONTROL_BASE_STYLE = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;

struct ControlDefinition {
    int id;
    const char* windowClass;
    const char* text;
    DWORD extraStyle;
    DWORD extendedStyle;
    int x, y, width, height;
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
    {ID_LOGO_STATIC, "STATIC", "", SS_BITMAP | SS_CENTERIMAGE, 0, 200, 0, 256, 128},
    {ID_FORMAT_COMBO, "ComboBox", "", CBS_DROPDOWN, 0, 20, 20, 218, 20},
};

// The export formats, in the order the save formats are numbered.
static const char* const FORMAT_ENTRIES[] = {
    "Kommaseparerad lista (ASCII)",
    "Kommaseparerad lista (UTF-16)",
    "Rådataformat (binärt LE)",
};

static const int PORT_ENTRY_COUNT = 20;
static const int LOGO_WIDTH = 256;
static const int LOGO_HEIGHT = 128;

// Both live as long as the process.
static HFONT DialogFont = nullptr;
static HBITMAP LogoBitmap = nullptr;

static void SetControlFont(HWND control)
{
    SendMessageA(control, WM_SETFONT, (WPARAM)DialogFont, TRUE);
}

static void FillPortCombo(HWND combo)
{
    for (int n = 1; n <= PORT_ENTRY_COUNT; ++n) {
        char name[8];
        FormatBounded(name, sizeof name, "COM%d", n);
        SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)name);
    }
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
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
        LogoBitmap = (HBITMAP)LoadImageA(instance, MAKEINTRESOURCEA(ID_LOGO_BITMAP), IMAGE_BITMAP,
                                         LOGO_WIDTH, LOGO_HEIGHT, LR_DEFAULTCOLOR);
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

    DialogFont = CreateFontA(16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, "MS Shell Dlg");
    if (DialogFont == nullptr) LogWrite("Unable to find Shell Dlg font.\n");

    for (const ControlDefinition& definition : MAIN_CONTROLS) {
        HWND control = CreateWindowExA(definition.extendedStyle, definition.windowClass, definition.text,
                                       CONTROL_BASE_STYLE | definition.extraStyle, definition.x, definition.y,
                                       definition.width, definition.height, mainWindow,
                                       (HMENU)(INT_PTR)definition.id, instance, nullptr);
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
// in from the column's left edge, the right one ending 20 pixels short of the window's right edge.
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
    if (list != nullptr) MoveWindow(list, 0, 0, w - logoWidth, h, TRUE);
    if (logo != nullptr) MoveWindow(logo, w - logoWidth, 0, logoWidth, logoHeight, TRUE);

    for (const ColumnPlace& place : COLUMN_PLACES) {
        HWND control = FindChildById(mainWindow, place.id);
        if (control == nullptr) continue;
        RECT own = ClientRectOf(control);
        int x = place.rightColumn ? w - own.right - 20 : w - logoWidth + 20;
        MoveWindow(control, x, logoHeight + place.rowOffset, own.right, own.bottom, TRUE);
    }
    return 0;
}
