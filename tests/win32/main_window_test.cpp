// The real main window under Wine: its nine controls, their layout, the dispatch and the lookup.
#include <gtest/gtest.h>
#include "common/win32/win32.h"

#include <string>

#include "app/main_window.h"
#include "common/control_ids.h"
#include "common/win32/find_child.h"
#include "support.h"

namespace {

// A main window of the real class, made the way start-up makes it.
class MainWindowTest : public MainWindowFixture {
protected:
    RECT RectInParent(int id)
    {
        RECT rect;
        GetWindowRect(Control(id), &rect);
        MapWindowPoints(HWND_DESKTOP, window_, (POINT*)&rect, 2);
        return rect;
    }

    HINSTANCE instance_ = GetModuleHandleA(nullptr);
};

std::string WindowText(HWND window)
{
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string ClassOf(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

struct ControlRow {
    int id;
    const char* windowClass;
    const char* text;
    DWORD style;
    DWORD extendedStyle;
    int x, y, width, height;
    bool enabled;
};

const ControlRow CONTROL_TABLE[] = {
    {ID_DATASET_LIST, "ListBox", "", 0x52000988, WS_EX_CLIENTEDGE, 0, 0, 200, 400, true},
    {ID_PORT_COMBO, "ComboBox", "COM1", 0x52000002, 0, 20, 20, 100, -1, true},
    {ID_CONFIG_BUTTON, "Button", "Konfiguration", 0x52000000, 0, 40, 20, 100, 22, true},
    {ID_CONNECT_BUTTON, "Button", "Anslut", 0x52000000, 0, 20, 20, 100, 22, true},
    {ID_DOWNLOAD_BUTTON, "Button", "Ladda ner", 0x52000000, 0, 120, 50, 100, 22, false},
    {ID_SAVE_BUTTON, "Button", "Spara data", 0x52000000, 0, 150, 20, 100, 22, false},
    {ID_CLEAR_BUTTON, "Button", "Töm enhet", 0x52000000, 0, 150, 20, 100, 22, false},
    {ID_LOGO_STATIC, "Static", "", 0x5200020E, 0, 200, 0, 256, 128, true},
    {ID_FORMAT_COMBO, "ComboBox", "Kommaseparerad lista (ASCII)", 0x52000002, 0, 20, 20, 218, -1, true},
};

TEST_F(MainWindowTest, CreatesTheNineControlsAsTheTableGivesThem)
{
    HWND previous = nullptr;
    for (const ControlRow& row : CONTROL_TABLE) {
        HWND control = Control(row.id);
        ASSERT_NE(control, nullptr) << "id " << row.id;
        SCOPED_TRACE(testing::Message() << "id " << row.id);
        EXPECT_EQ(GetParent(control), window_);
        EXPECT_STRCASEEQ(ClassOf(control).c_str(), row.windowClass);
        EXPECT_EQ(WindowText(control), row.text);
        DWORD style = (DWORD)GetWindowLongA(control, GWL_STYLE);
        // Disabling a control adds WS_DISABLED; the enabled state is checked below.
        EXPECT_EQ(style & ~(DWORD)WS_DISABLED, row.style) << std::hex << style;
        EXPECT_EQ((DWORD)GetWindowLongA(control, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, row.extendedStyle);
        EXPECT_EQ((HINSTANCE)GetWindowLongA(control, GWL_HINSTANCE), instance_);
        EXPECT_EQ(IsWindowEnabled(control) != FALSE, row.enabled);
        // The creation place holds until the first layout.
        RECT rect = RectInParent(row.id);
        EXPECT_EQ(rect.left, row.x);
        EXPECT_EQ(rect.top, row.y);
        EXPECT_EQ(rect.right - rect.left, row.width);
        // A drop-down combo box makes itself as high as its selection field, whatever it was given.
        if (row.height > 0) {
            EXPECT_EQ(rect.bottom - rect.top, row.height);
        }
        // Created in table order: each one comes after the one before among the window's children.
        EXPECT_EQ(GetWindow(control, GW_HWNDPREV), previous);
        previous = control;
    }
}

TEST_F(MainWindowTest, FillsTheSelectorsAndEmptiesTheList)
{
    HWND ports = Control(ID_PORT_COMBO);
    ASSERT_EQ(SendMessageA(ports, CB_GETCOUNT, 0, 0), 20);
    for (int n = 1; n <= 20; ++n) {
        char entry[32] = "";
        SendMessageA(ports, CB_GETLBTEXT, n - 1, (LPARAM)entry);
        EXPECT_EQ(std::string(entry), "COM" + std::to_string(n));
    }
    EXPECT_EQ(SendMessageA(ports, CB_GETCURSEL, 0, 0), 0);

    const char* formats[] = {"Kommaseparerad lista (ASCII)", "Kommaseparerad lista (UTF-16)",
                             "Rådataformat (binärt LE)"};
    HWND formatCombo = Control(ID_FORMAT_COMBO);
    ASSERT_EQ(SendMessageA(formatCombo, CB_GETCOUNT, 0, 0), 3);
    for (int i = 0; i < 3; ++i) {
        char entry[64] = "";
        SendMessageA(formatCombo, CB_GETLBTEXT, i, (LPARAM)entry);
        EXPECT_STREQ(entry, formats[i]);
    }
    EXPECT_EQ(SendMessageA(formatCombo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(SendMessageA(Control(ID_DATASET_LIST), LB_GETCOUNT, 0, 0), 0);
}

TEST_F(MainWindowTest, GivesEveryControlTheDialogFontAndTheLogoItsBitmap)
{
    HFONT font = (HFONT)SendMessageA(Control(ID_DATASET_LIST), WM_GETFONT, 0, 0);
    ASSERT_NE(font, nullptr);
    LOGFONTA description;
    ASSERT_NE(GetObjectA(font, sizeof description, &description), 0);
    EXPECT_EQ(description.lfHeight, 16);
    EXPECT_EQ(description.lfWidth, 0);
    EXPECT_EQ(description.lfWeight, FW_NORMAL);
    EXPECT_FALSE(description.lfItalic || description.lfUnderline || description.lfStrikeOut);
    EXPECT_EQ(description.lfCharSet, DEFAULT_CHARSET);
    EXPECT_STREQ(description.lfFaceName, "MS Shell Dlg");
    // The static control keeps no font, so it is left out here.
    for (const ControlRow& row : CONTROL_TABLE) {
        if (row.id == ID_LOGO_STATIC) continue;
        EXPECT_EQ((HFONT)SendMessageA(Control(row.id), WM_GETFONT, 0, 0), font) << "id " << row.id;
    }

    HBITMAP logo = (HBITMAP)SendMessageA(Control(ID_LOGO_STATIC), STM_GETIMAGE, IMAGE_BITMAP, 0);
    ASSERT_NE(logo, nullptr);
    BITMAP bitmap;
    ASSERT_NE(GetObjectA(logo, sizeof bitmap, &bitmap), 0);
    EXPECT_EQ(bitmap.bmWidth, 256);
    EXPECT_EQ(bitmap.bmHeight, 128);
}

struct LayoutCase {
    int width, height;
};

TEST_F(MainWindowTest, LaysTheControlsOutOnEveryResize)
{
    // Normal sizes, and one narrower than the column, where the list gets no width at all.
    const LayoutCase cases[] = {{584, 362}, {1000, 700}, {300, 250}, {200, 150}};
    RECT portBefore = RectInParent(ID_PORT_COMBO), formatBefore = RectInParent(ID_FORMAT_COMBO);
    int portHeight = portBefore.bottom - portBefore.top, formatHeight = formatBefore.bottom - formatBefore.top;
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        SetClientSize(window_, c.width, c.height);
        RECT client;
        GetClientRect(window_, &client);
        ASSERT_EQ(client.right, c.width);
        ASSERT_EQ(client.bottom, c.height);
        int w = c.width, h = c.height, column = w - 256;
        struct Expected {
            int id, x, y, width, height;
        } expected[] = {
            {ID_LOGO_STATIC, column, 0, 256, 128},
            {ID_PORT_COMBO, column + 20, 128, 100, portHeight},
            {ID_CONFIG_BUTTON, w - 100 - 20, 128, 100, 22},
            {ID_CONNECT_BUTTON, column + 20, 160, 100, 22},
            {ID_DOWNLOAD_BUTTON, w - 100 - 20, 160, 100, 22},
            {ID_SAVE_BUTTON, w - 100 - 20, 192, 100, 22},
            {ID_CLEAR_BUTTON, column + 20, 192, 100, 22},
            {ID_FORMAT_COMBO, column + 20, 248, 218, formatHeight},
        };
        for (const Expected& e : expected) {
            RECT rect = RectInParent(e.id);
            EXPECT_EQ(rect.left, e.x) << "id " << e.id;
            EXPECT_EQ(rect.top, e.y) << "id " << e.id;
            EXPECT_EQ(rect.right - rect.left, e.width) << "id " << e.id;
            EXPECT_EQ(rect.bottom - rect.top, e.height) << "id " << e.id;
        }
        RECT list = RectInParent(ID_DATASET_LIST);
        EXPECT_EQ(list.left, 0);
        EXPECT_EQ(list.top, 0);
        EXPECT_EQ(list.right - list.left, column > 0 ? column : 0);
        EXPECT_EQ(list.bottom - list.top, h);
        std::string line = "Client rect: x: 0, y: 0, w: " + std::to_string(w) + ", h: " + std::to_string(h) + "\r\n";
        EXPECT_NE(log_.Text().find(line), std::string::npos) << log_.Text();
    }
}

TEST_F(MainWindowTest, MinimisingLaysOutAZeroClientAreaAndRestoringLaysOutAgain)
{
    ShowWindow(window_, SW_SHOWNORMAL);
    SetClientSize(window_, 584, 362);
    ShowWindow(window_, SW_MINIMIZE);
    EXPECT_NE(log_.Text().find("Client rect: x: 0, y: 0, w: 0, h: 0\r\n"), std::string::npos) << log_.Text();
    RECT logo = RectInParent(ID_LOGO_STATIC);
    EXPECT_EQ(logo.left, -256);
    ShowWindow(window_, SW_RESTORE);
    RECT client;
    GetClientRect(window_, &client);
    EXPECT_EQ(RectInParent(ID_LOGO_STATIC).left, client.right - 256);
    EXPECT_EQ(RectInParent(ID_DATASET_LIST).right, client.right - 256);
}

TEST_F(MainWindowTest, ALayoutBeforeTheControlsExistOnlyLogs)
{
    HWND bare = CreateWindowExA(0, MAIN_WINDOW_CLASS, "bare", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                nullptr, instance_, nullptr);
    ASSERT_NE(bare, nullptr);
    std::string before = log_.Text();
    EXPECT_EQ(SendMessageA(bare, WM_SIZE, SIZE_RESTORED, MAKELPARAM(100, 50)), 0);
    std::string added = log_.Text().substr(before.size());
    RECT client;
    GetClientRect(bare, &client);
    EXPECT_EQ(added, "Client rect: x: 0, y: 0, w: " + std::to_string(client.right) +
                         ", h: " + std::to_string(client.bottom) + "\r\n");
    DestroyWindow(bare);
}

TEST_F(MainWindowTest, ConfigurationButtonShowsItsNoticeWithoutOwnerEachTime)
{
    BoxRecorder boxes;
    EXPECT_EQ(SendMessageA(window_, WM_COMMAND, MAKEWPARAM(ID_CONFIG_BUTTON, BN_CLICKED),
                           (LPARAM)Control(ID_CONFIG_BUTTON)), 0);
    SendMessageA(window_, WM_COMMAND, MAKEWPARAM(ID_CONFIG_BUTTON, BN_CLICKED), (LPARAM)Control(ID_CONFIG_BUTTON));
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    for (const ShownBox& box : boxes.Boxes()) {
        EXPECT_EQ(box.owner, nullptr);
        EXPECT_EQ(box.caption, "Portkonfiguration ej implementerad.");
        EXPECT_EQ(box.text, "Portkonfigurationen är ännu ej implementerad i mjukvaran.\n"
                            "Tills vidare används 115200 baud, 8N1-format som standard.");
        EXPECT_EQ(box.type, (UINT)MB_OK);
    }
}

TEST_F(MainWindowTest, LogsCommandsFromControlsWithoutAHandler)
{
    HWND formatCombo = Control(ID_FORMAT_COMBO);
    HWND list = Control(ID_DATASET_LIST);
    std::string before = log_.Text();
    // A real notification: focus moving into the format selector.
    SetFocus(formatCombo);
    std::string afterFocus = log_.Text().substr(before.size());
    std::string notice = "Notice: Unhandled WM_COMMAND message for " + std::to_string((unsigned)(UINT_PTR)formatCombo) + "\r\n.";
    EXPECT_EQ(afterFocus.rfind(notice, 0), 0u) << afterFocus;

    before = log_.Text();
    SendMessageA(window_, WM_COMMAND, MAKEWPARAM(ID_DATASET_LIST, LBN_SELCHANGE), (LPARAM)list);
    SendMessageA(window_, WM_COMMAND, MAKEWPARAM(ID_FORMAT_COMBO, CBN_SELCHANGE), (LPARAM)formatCombo);
    std::string expected = "Notice: Unhandled WM_COMMAND message for " + std::to_string((unsigned)(UINT_PTR)list) +
                           "\r\n.Notice: Unhandled WM_COMMAND message for " +
                           std::to_string((unsigned)(UINT_PTR)formatCombo) + "\r\n.";
    EXPECT_EQ(log_.Text().substr(before.size()), expected);

    // The port selector's notifications are ignored.
    before = log_.Text();
    EXPECT_EQ(SendMessageA(window_, WM_COMMAND, MAKEWPARAM(ID_PORT_COMBO, CBN_EDITCHANGE),
                           (LPARAM)Control(ID_PORT_COMBO)), 0);
    EXPECT_EQ(log_.Text(), before);
}

TEST_F(MainWindowTest, KeyAndMouseMessagesAreSwallowedAndClosingEndsTheLoop)
{
    EXPECT_EQ(SendMessageA(window_, WM_KEYDOWN, VK_RETURN, 0), 0);
    EXPECT_EQ(SendMessageA(window_, WM_KEYUP, VK_RETURN, 0), 0);
    EXPECT_EQ(SendMessageA(window_, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5)), 0);
    EXPECT_EQ(SendMessageA(window_, WM_CREATE, 0, 0), 0);

    EXPECT_EQ(SendMessageA(window_, WM_CLOSE, 0, 0), 0);
    EXPECT_FALSE(IsWindow(window_));
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 0u);
}

TEST_F(MainWindowTest, FindChildByIdSearchesAllDescendants)
{
    for (const ControlRow& row : CONTROL_TABLE)
        EXPECT_EQ(GetWindowLongA(Control(row.id), GWL_ID), row.id);
    EXPECT_EQ(FindChildById(window_, 4242), nullptr);

    // The edit field inside the port selector is a grandchild; its id is none of ours.
    HWND edit = FindWindowExA(Control(ID_PORT_COMBO), nullptr, "Edit", nullptr);
    ASSERT_NE(edit, nullptr);
    int editId = GetWindowLongA(edit, GWL_ID);
    for (const ControlRow& row : CONTROL_TABLE) EXPECT_NE(editId, row.id);
    EXPECT_EQ(FindChildById(window_, editId), edit);
}

}  // namespace
