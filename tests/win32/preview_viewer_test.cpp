// The preview of the real zelkorva.exe under Wine as a viewer, driven from outside as a user
// drives it: keys, the wheel, a drag and clicks through SendInput with the preview in front, the
// picture on the screen as the view changes, the readings strip after two clicks, and the
// clipboard after Ctrl+C with the decimal mark of the user's locale.
#include <gtest/gtest.h>
#include <math.h>

#include "common/win32/win32.h"

#include <functional>
#include <string>
#include <vector>

#include "app/dataset_preview.h"
#include "common/control_ids.h"
#include "data/dump_decoder.h"
#include "data/sample_records.h"
#include "support.h"
#include "tools/driver_actions.h"

namespace {

const DWORD BOUND_MS = 20000;
const int FRAME_LEFT = 64, FRAME_RIGHT_MARGIN = 21;  // the plot area's first column, and from its last to the edge

bool WaitFor(const std::function<bool()>& condition)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < BOUND_MS; Sleep(20))
        if (condition()) return true;
    return condition();
}

// The preview's client area as the screen shows it.
std::vector<uint32_t> ScreenPicture(HWND preview)
{
    RECT client;
    GetClientRect(preview, &client);
    POINT corner = {0, 0};
    ClientToScreen(preview, &corner);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = client.right;
    info.bmiHeader.biHeight = -client.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    uint32_t* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, (void**)&bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, client.right, client.bottom, screen, corner.x, corner.y, SRCCOPY);
    GdiFlush();
    std::vector<uint32_t> pixels(bits, bits + client.right * client.bottom);
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

void Key(WORD key, bool up)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof input);
}

void Press(WORD key)
{
    Key(key, false);
    Key(key, true);
}

void Mouse(DWORD flags, DWORD data = 0)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    input.mi.mouseData = data;
    SendInput(1, &input, sizeof input);
}

// The pointer moved, as the mouse moves it, to a point of the preview's client area; returns once
// the system has it there, so that the buttons pressed next press there.
void PointAt(HWND preview, int x, int y)
{
    POINT at = {x, y};
    ClientToScreen(preview, &at);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    input.mi.dx = (LONG)(((int64_t)at.x * 65536 + 65535) / GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = (LONG)(((int64_t)at.y * 65536 + 65535) / GetSystemMetrics(SM_CYSCREEN));
    SendInput(1, &input, sizeof input);
    EXPECT_TRUE(WaitFor([&] {
        POINT now;
        return GetCursorPos(&now) && now.x == at.x && now.y == at.y;
    })) << "the pointer did not get to " << at.x << ", " << at.y;
}

std::wstring ClipboardText(UINT format)
{
    std::wstring text;
    if (!OpenClipboard(nullptr)) return L"<clipboard not opened>";
    HANDLE data = GetClipboardData(format);
    if (data != nullptr) {
        void* locked = GlobalLock(data);
        if (format == CF_UNICODETEXT) {
            text = (const wchar_t*)locked;
        } else {
            int n = MultiByteToWideChar(CP_ACP, 0, (const char*)locked, -1, nullptr, 0);
            text.resize((size_t)(n > 0 ? n - 1 : 0));
            if (n > 1) MultiByteToWideChar(CP_ACP, 0, (const char*)locked, -1, &text[0], n);
        }
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

// The user's decimal mark in the registry, as the control panel keeps it; the old one back at
// the end of the object's lifetime.
class DecimalMark {
public:
    explicit DecimalMark(const char* mark)
    {
        RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\International", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key_, nullptr);
        DWORD size = sizeof old_;
        had_ = RegQueryValueExA(key_, "sDecimal", nullptr, nullptr, (BYTE*)old_, &size) == ERROR_SUCCESS;
        RegSetValueExA(key_, "sDecimal", 0, REG_SZ, (const BYTE*)mark, (DWORD)strlen(mark) + 1);
    }
    ~DecimalMark()
    {
        if (had_) RegSetValueExA(key_, "sDecimal", 0, REG_SZ, (const BYTE*)old_, (DWORD)strlen(old_) + 1);
        else RegDeleteValueA(key_, "sDecimal");
        RegCloseKey(key_);
    }

private:
    HKEY key_ = nullptr;
    char old_[16] = "";
    bool had_ = false;
};

// The records of the first dataset of a dump.
std::vector<SampleRecord> FirstDatasetRecords(const std::string& dump)
{
    DatasetEntry entries[4];
    int32_t count = 4;
    std::vector<SampleRecord> records;
    if (DecodeDump((const unsigned char*)dump.data(), (int32_t)dump.size(), entries, &count) != 0 || count < 1)
        return records;
    SampleRecord record;
    int32_t position = 0;
    while (NextSampleRecord(entries[0], &position, &record)) records.push_back(record);
    return records;
}

std::wstring Number(int value)
{
    return value < 0 ? L"\u2212" + std::to_wstring(-value) : std::to_wstring(value);
}

TEST(PreviewViewer, TheRealProgramsPreviewZoomsPansTakesTwoCursorsAndCopiesWhatItShows)
{
    ScratchWorkingFolder scratch;
    WriteBytes("zelkorva.cfg", "baudrate 115200\ndatabits 8\nparity none\nstopbits 1\nflowcontrol none\n");
    DecimalMark comma(",");
    // COM3's logger: dataset 7, 40 records at 25 Hz, first in its dump.
    std::vector<SampleRecord> records = FirstDatasetRecords(SimulatorDump("com3"));
    ASSERT_EQ(records.size(), 40u);
    RunningZelkorva program;
    HWND window = program.Window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(SetControlText(ProgramControl(window, ID_PORT_COMBO), "COM3"));
    ASSERT_TRUE(ClickButton(window, ID_CONNECT_BUTTON));
    ASSERT_TRUE(WaitForControlText(window, ID_CONNECT_BUTTON, "Koppla ner", 10000));
    ASSERT_TRUE(ClickButton(window, ID_DOWNLOAD_BUTTON));
    ProgramBox box = WaitForBox(window, BOUND_MS);
    ASSERT_NE(box.window, nullptr);
    AnswerBox(box, IDOK);
    ASSERT_TRUE(WaitForListLines(window, 3, 10000));
    HWND preview = OpenPreview(window, 0, BOUND_MS);
    ASSERT_NE(preview, nullptr);
    char caption[128] = "";
    GetWindowTextA(preview, caption, sizeof caption);
    ASSERT_STREQ(caption, "Dataset 7, 25 Hz, 40 mätvärden");
    SetForegroundWindow(preview);
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == preview; }));
    std::vector<uint32_t> whole = ScreenPicture(preview);
    auto captionStays = [&] {
        char now[128] = "";
        GetWindowTextA(preview, now, sizeof now);
        return std::string(now) == caption;
    };

    RECT client;
    GetClientRect(preview, &client);
    int y = client.bottom / 2, left = FRAME_LEFT, right = client.right - FRAME_RIGHT_MARGIN;
    std::vector<uint32_t> shown = whole;
    auto changes = [&](const char* what, const std::function<void()>& act) {
        SCOPED_TRACE(what);
        act();
        EXPECT_TRUE(WaitFor([&] { return ScreenPicture(preview) != shown; })) << "the picture did not change";
        shown = ScreenPicture(preview);
        EXPECT_TRUE(captionStays());
    };
    // 40 records: 20, then 10 about the middle, moved and zoomed out to 20 again.
    changes("+ on the number pad", [] { Press(VK_ADD); });
    changes("the wheel, a notch away from the user", [&] {
        PointAt(preview, (left + right) / 2, y);
        Mouse(MOUSEEVENTF_WHEEL, (DWORD)WHEEL_DELTA);
    });
    changes("a drag to the right", [&] {
        PointAt(preview, left + 100, y);
        Mouse(MOUSEEVENTF_LEFTDOWN);
        for (int dx = 10; dx <= 120; dx += 10) PointAt(preview, left + 100 + dx, y);
        Mouse(MOUSEEVENTF_LEFTUP);
    });
    changes("the right arrow", [] { Press(VK_RIGHT); });
    changes("the wheel, a notch towards the user", [&] {
        PointAt(preview, (left + right) / 2, y);
        Mouse(MOUSEEVENTF_WHEEL, (DWORD)-WHEEL_DELTA);
    });
    Press(VK_HOME);
    EXPECT_TRUE(WaitFor([&] { return ScreenPicture(preview) == whole; })) << "Home gives the opening picture back";
    EXPECT_EQ(PreviewStripText(), L"") << "no click among the gestures";

    // A click with each button: on records 10 and 30 of the 40 across the plot area.
    int a = left + (int)lround((right - left) * 10 / 40.0), b = left + (int)lround((right - left) * 30 / 40.0);
    PointAt(preview, a, y);
    Mouse(MOUSEEVENTF_LEFTDOWN);
    Mouse(MOUSEEVENTF_LEFTUP);
    PointAt(preview, b, y);
    Mouse(MOUSEEVENTF_RIGHTDOWN);
    Mouse(MOUSEEVENTF_RIGHTUP);
    std::wstring rowA = L"A: t = 0,400 s   x = " + Number(records[10].values[0]) + L"   y = " +
                        Number(records[10].values[1]) + L"   z = " + Number(records[10].values[2]);
    std::wstring rowB = L"B: t = 1,200 s   x = " + Number(records[30].values[0]) + L"   y = " +
                        Number(records[30].values[1]) + L"   z = " + Number(records[30].values[2]);
    ASSERT_TRUE(WaitFor([] { return PreviewStripText().find(L"\u0394t = ") != std::wstring::npos; }))
        << "the strip after two clicks: " << testing::PrintToString(PreviewStripText());
    std::wstring strip = PreviewStripText();
    EXPECT_EQ(strip.substr(0, strip.find(L"\u0394")), rowA + L"\r\n" + rowB + L"\r\n");
    EXPECT_EQ(strip.substr(strip.find(L"\u0394"), 22), L"\u0394t = 0,800 s   x: min ");
    EXPECT_TRUE(WaitFor([&] { return ScreenPicture(preview) != whole; })) << "the cursors are drawn";

    // Ctrl+C: every record shown, with the decimal comma of the locale set above.
    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
    Key(VK_CONTROL, false);
    Press('C');
    Key(VK_CONTROL, true);
    ASSERT_TRUE(WaitFor([] { return !ClipboardText(CF_UNICODETEXT).empty(); })) << "nothing was copied";
    std::wstring copied = ClipboardText(CF_UNICODETEXT);
    std::wstring expected = L"t (s)\tx\ty\tz\r\n";
    for (size_t i = 0; i < records.size(); ++i) {
        // 25 Hz: 0.04 s a record.
        std::wstring time = i == 0 ? L"0" : std::to_wstring(i * 4 / 100) + (i % 25 == 0 ? L"" : L",");
        if (i % 25 != 0) {
            std::wstring hundredths = std::to_wstring(i * 4 % 100);
            if (hundredths.size() == 1) hundredths = L"0" + hundredths;
            if (hundredths.back() == L'0') hundredths.pop_back();
            time += hundredths;
        }
        expected += time;
        for (int v = 0; v < 3; ++v) expected += L"\t" + std::to_wstring(records[i].values[v]);
        expected += L"\r\n";
    }
    EXPECT_EQ(copied, expected);
    EXPECT_EQ(ClipboardText(CF_TEXT), expected) << "the ANSI text says the same";

    // Delete takes the cursors away: the opening picture again.
    Press(VK_DELETE);
    EXPECT_TRUE(WaitFor([&] { return ScreenPicture(preview) == whole; })) << "Delete gives the picture without cursors";
    EXPECT_EQ(PreviewStripText(), L"");
    ASSERT_TRUE(ClosePreview(10000));
    ASSERT_TRUE(ClickButton(window, ID_CONNECT_BUTTON));
    ASSERT_TRUE(WaitForControlText(window, ID_CONNECT_BUTTON, "Anslut", 10000));
    EXPECT_EQ(program.CloseAndWait().exitCode, 0);
}

}  // namespace
