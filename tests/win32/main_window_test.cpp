// The real main window under Wine: its nine controls, their layout, the dispatch and the lookup.
#include <gtest/gtest.h>
#include "common/win32/win32.h"

#include <stdlib.h>

#include <algorithm>
#include <set>
#include <string>

#include "app/main_window.h"
#include "common/control_ids.h"
#include "common/win32/find_child.h"
#include "dos_device.h"
#include "support.h"
#include "tools/main_window_host.h"
#include "window_picture.h"

namespace {

// A main window of the real class, made the way start-up makes it.
class MainWindowTest : public MainWindowFixture {
protected:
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

// The port selector's entries.
std::vector<std::string> Entries(HWND combo)
{
    std::vector<std::string> entries;
    int count = (int)SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        char entry[64] = "";
        SendMessageA(combo, CB_GETLBTEXT, i, (LPARAM)entry);
        entries.push_back(entry);
    }
    return entries;
}

// The number of a COM<n> name, or -1 for any other name.
long ComNumber(const std::string& name)
{
    if (name.size() < 4 || name.compare(0, 3, "COM") != 0 || name[3] < '1' || name[3] > '9') return -1;
    char* end = nullptr;
    long number = strtol(name.c_str() + 3, &end, 10);
    return *end == '\0' ? number : -1;
}

// COM1 to COM20 first; after them the ports the system lists past COM20 (Wine lists COM21 of its
// own), in the order of their numbers.
void ExpectPortEntries(const std::vector<std::string>& entries, const char* file = __builtin_FILE(),
                       int line = __builtin_LINE())
{
    ::testing::ScopedTrace caller(file, line, "ExpectPortEntries");
    ASSERT_GE(entries.size(), 20u);
    for (int n = 1; n <= 20; ++n) EXPECT_EQ(entries[n - 1], "COM" + std::to_string(n));
    long previous = 20;
    for (size_t i = 20; i < entries.size(); ++i) {
        long number = ComNumber(entries[i]);
        EXPECT_GT(number, previous) << entries[i];
        previous = number;
    }
}

TEST_F(MainWindowTest, FillsTheSelectorsAndEmptiesTheList)
{
    HWND ports = Control(ID_PORT_COMBO);
    ExpectPortEntries(Entries(ports));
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

TEST_F(MainWindowTest, PortsPastCom20ThatTheSystemListsFollowCom20InTheirNumbersOrder)
{
    DosDevice com77("COM77", "\\Device\\Null"), com25("COM25", "\\Device\\Null"), other("COMX4", "\\Device\\Null");
    ASSERT_TRUE(com77.Defined() && com25.Defined() && other.Defined());
    DestroyHostedMainWindow(window_);
    window_ = CreateHostedMainWindow();
    ASSERT_NE(window_, nullptr);
    std::vector<std::string> entries = Entries(Control(ID_PORT_COMBO));
    ExpectPortEntries(entries);
    size_t at25 = std::find(entries.begin(), entries.end(), "COM25") - entries.begin();
    size_t at77 = std::find(entries.begin(), entries.end(), "COM77") - entries.begin();
    EXPECT_LT(at25, at77);
    EXPECT_LT(at77, entries.size()) << "COM77 is missing";
    EXPECT_EQ(std::find(entries.begin(), entries.end(), "COMX4"), entries.end());
    EXPECT_EQ(SendMessageA(Control(ID_PORT_COMBO), CB_GETCURSEL, 0, 0), 0);
}

// What the port selector shows at a start with LastPort as the case has it.
struct LastPortCase {
    const char* what;
    DWORD type;
    std::string bytes;
    const char* shown;
    int selected;  // the entry, -1 for typed text
    bool noticed;  // "not a port name" is logged
};

const std::string NOT_USED_NOTICE = "Notice: HKCU\\Software\\Zelkorva\\LastPort holds no port name; it is not used.\r\n";

TEST_F(MainWindowTest, TheLastPortIsShownAtTheNextStartAndIgnoredWhenItIsNoPortName)
{
    using namespace std::string_literals;
    const std::string name31 = "\\\\.\\" + std::string(27, 'P');
    const LastPortCase cases[] = {
        {"an entry", REG_SZ, "COM7\0"s, "COM7", 6, false},
        {"an entry in small letters", REG_SZ, "com12\0"s, "COM12", 11, false},
        {"without its terminating zero", REG_SZ, "COM5", "COM5", 4, false},
        {"a name that is no entry", REG_SZ, "\\\\.\\COM30\0"s, "\\\\.\\COM30", -1, false},
        {"31 characters", REG_SZ, name31 + "\0"s, name31.c_str(), -1, false},
        {"32 characters", REG_SZ, name31 + "Q\0"s, "COM1", 0, true},
        {"far too long", REG_SZ, std::string(300, 'C') + "\0"s, "COM1", 0, true},
        {"empty", REG_SZ, "\0"s, "COM1", 0, true},
        {"with a space", REG_SZ, "COM 3\0"s, "COM1", 0, true},
        {"with a line break", REG_SZ, "COM3\r\n\0"s, "COM1", 0, true},
        {"with a zero inside", REG_SZ, "COM3\0X\0"s, "COM1", 0, true},
        {"not ASCII", REG_SZ, "COM\xC5\0"s, "COM1", 0, true},
        {"a number", REG_DWORD, "\x03\0\0\0"s, "COM1", 0, true},
        {"expandable text", REG_EXPAND_SZ, "COM3\0"s, "COM1", 0, true},
        {"bytes", REG_BINARY, "COM3"s, "COM1", 0, true},
    };
    for (const LastPortCase& c : cases) {
        SCOPED_TRACE(c.what);
        DestroyHostedMainWindow(window_);
        ForgetLastPort();
        ASSERT_TRUE(PutLastPortValue(c.type, c.bytes));
        std::string before = log_.Text();
        window_ = CreateHostedMainWindow();
        ASSERT_NE(window_, nullptr);
        HWND ports = Control(ID_PORT_COMBO);
        EXPECT_EQ(WindowText(ports), c.shown);
        EXPECT_EQ(SendMessageA(ports, CB_GETCURSEL, 0, 0), c.selected);
        EXPECT_EQ(log_.Text().substr(before.size()), c.noticed ? NOT_USED_NOTICE : "");
        ExpectPortEntries(Entries(ports));
    }
}

TEST_F(MainWindowTest, NoLastPortShowsCom1AndLogsNothingAndOneThatCannotBeReadIsLogged)
{
    // The key is there, without the value.
    DestroyHostedMainWindow(window_);
    ASSERT_TRUE(PutLastPortValue(REG_SZ, std::string("COM7\0", 5)));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Zelkorva", 0, KEY_SET_VALUE, &key), 0);
    RegDeleteValueA(key, "LastPort");
    RegCloseKey(key);
    std::string before = log_.Text();
    window_ = CreateHostedMainWindow();
    EXPECT_EQ(WindowText(Control(ID_PORT_COMBO)), "COM1");
    EXPECT_EQ(log_.Text(), before);

    DestroyHostedMainWindow(window_);
    RefusingLastPortKey refusing(KEY_QUERY_VALUE);
    ASSERT_TRUE(refusing.Made());
    before = log_.Text();
    window_ = CreateHostedMainWindow();
    ASSERT_NE(window_, nullptr);
    EXPECT_EQ(WindowText(Control(ID_PORT_COMBO)), "COM1");
    EXPECT_EQ(SendMessageA(Control(ID_PORT_COMBO), CB_GETCURSEL, 0, 0), 0);
    std::string added = log_.Text().substr(before.size());
    ExpectSystemErrorLine(added, "Error: the last port could not be read from HKCU\\Software\\Zelkorva\\LastPort: ", 5);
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

// The logo's place on the screen shows exactly the logo's bitmap. The main window clips its
// children: without that its own erase, after it has grown, paints over the column they stand in.
TEST_F(MainWindowTest, TheLogoIsDrawnAfterTheWindowGrowsAndIsMaximised)
{
    EXPECT_EQ((DWORD)GetWindowLongA(window_, GWL_STYLE) & ~(DWORD)(WS_VISIBLE | WS_MAXIMIZE),
              (DWORD)(WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
    Picture logo = BitmapPicture((HBITMAP)SendMessageA(Control(ID_LOGO_STATIC), STM_GETIMAGE, IMAGE_BITMAP, 0));
    ASSERT_EQ(logo.width, 256);
    ASSERT_EQ(logo.height, 128);
    ShowWindow(window_, SW_SHOWNORMAL);
    SetForegroundWindow(window_);
    ASSERT_TRUE(PumpUntilPainted(window_));
    for (int show : {-1, SW_MAXIMIZE}) {
        SCOPED_TRACE(show < 0 ? "grown to 900 x 650" : "maximised");
        if (show < 0) SetClientSize(window_, 900, 650);
        else ShowWindow(window_, show);
        ASSERT_TRUE(PumpUntilPainted(window_));
        RECT place = RectInParent(ID_LOGO_STATIC);
        RECT client;
        GetClientRect(window_, &client);
        EXPECT_EQ(place.right, client.right);
        Picture shown = ScreenPicture(window_, place);
        ASSERT_EQ(shown.width, 256);
        size_t differing = 0;
        for (size_t i = 0; i < shown.pixels.size(); ++i) differing += shown.pixels[i] != logo.pixels[i];
        EXPECT_EQ(differing, 0u) << "of " << shown.pixels.size() << " pixels";
        // The controls below it are drawn too: a button is more than one colour.
        Picture button = ScreenPicture(window_, RectInParent(ID_CONNECT_BUTTON));
        std::set<COLORREF> colours(button.pixels.begin(), button.pixels.end());
        EXPECT_GT(colours.size(), 2u) << "the button \"Anslut\" is blank";
    }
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
