// The dataset preview in the real main window under Wine: opened from the list by a double-click
// (posted, and a real one through SendInput) or Enter, its caption and its picture as PrintWindow
// and the screen give it, what it adds to the log, its own copy of the dataset, and a download,
// a command and the main window's close while it is open.
#include <gtest/gtest.h>
#include <math.h>
#include <wchar.h>
#include <string.h>

#include "common/win32/win32.h"

#include <string>
#include <vector>

#include "app/dataset_preview.h"
#include "common/control_ids.h"
#include "common/dump_memory.h"
#include "common/win32/find_child.h"
#include "common/win32/list_box.h"
#include "data/dataset_list_line.h"
#include "data/win32/download_button.h"
#include "data/dump_decoder.h"
#include "link/win32/connection.h"
#include "link/win32/program_port.h"
#include "support.h"
#include "support/dump_records.h"
#include "window_picture.h"

namespace {

// The colours of the lines, as the SVG plot has them too.
const COLORREF X_COLOUR = RGB(200, 60, 50), Y_COLOUR = RGB(40, 150, 74), Z_COLOUR = RGB(40, 90, 180);
const COLORREF COUNTER_COLOUR = RGB(122, 60, 154);
const COLORREF TEXT_COLOUR = RGB(51, 51, 51), NOTICE_COLOUR = RGB(170, 30, 30);

std::string Counters(int records)
{
    std::string payload;
    for (int i = 0; i < records; ++i) payload += CounterAlone(i * 50 % 16384);
    return payload;
}

// Four datasets: three values at 50 Hz, counters alone at 10 Hz, an empty one, and one that the
// dump's end cuts off after 396 of its 400 bytes (49 records and a counter whose values are cut).
std::string PreviewDump()
{
    return DumpRecord(8, 50, ThreeBands(400)) + DumpRecord(9, 10, Counters(300)) + DumpRecord(10, 25, "") +
           DumpRecord(11, 25, ThreeBands(50).substr(0, 396), 400);
}

RECT ClientOf(HWND window)
{
    RECT client = {0, 0, 0, 0};
    GetClientRect(window, &client);
    return client;
}

HWND Preview()
{
    return FindWindowA(DATASET_PREVIEW_CLASS, nullptr);
}

std::string Caption(HWND window)
{
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string Notice(HWND control)
{
    return "Notice: Unhandled WM_COMMAND message for " + std::to_string((unsigned)(UINT_PTR)control) + "\r\n.";
}

// The main window shown, with the counting dump allocator and a log.
class PreviewTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        StartCountingDumpBlocks();
        MainWindowFixture::SetUp();
        ASSERT_NE(window_, nullptr);
        ShowWindow(window_, SW_SHOW);
        SetForegroundWindow(window_);
        Pump();
    }
    void TearDown() override
    {
        CloseDatasetPreview();
        CloseSerialPort();
        ConnectionState = STATE_DISCONNECTED;
        EndCountingDumpBlocks();
        MainWindowFixture::TearDown();
    }
    HWND List() { return Control(ID_DATASET_LIST); }
    // What a download leaves: the dump in DumpBuffer, its entries in the table, a line for each.
    void Listed(const std::string& dump)
    {
        SendMessageA(List(), LB_RESETCONTENT, 0, 0);
        DumpRelease(DumpBuffer);
        DumpBuffer = (unsigned char*)DumpAllocate(dump.size());
        ASSERT_NE(DumpBuffer, nullptr);
        memcpy(DumpBuffer, dump.data(), dump.size());
        DatasetCount = DATASET_TABLE_CAPACITY;
        ASSERT_EQ(DecodeDump(DumpBuffer, (int32_t)dump.size(), DatasetTable, &DatasetCount), 0);
        char line[DATASET_LIST_LINE_SIZE];
        for (int32_t i = 0; i < DatasetCount; ++i) {
            FormatDatasetListLine(line, sizeof line, DatasetTable[i]);
            AddListLine(List(), line);
        }
    }
    // The middle of a line, in the list's client coordinates.
    POINT LinePoint(int line)
    {
        RECT rect = {0, 0, 0, 0};
        SendMessageA(List(), LB_GETITEMRECT, line, (LPARAM)&rect);
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    void PostDoubleClick(int line)
    {
        POINT at = LinePoint(line);
        PostMessageA(List(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    }
    // Waits until the preview shows the caption; false when it did not within the bound.
    bool PreviewShows(const std::string& caption)
    {
        return PumpUntil([&] { return IsWindowVisible(Preview()) && Caption(Preview()) == caption; });
    }
    HFONT PreviewFont() { return (HFONT)SendMessageA(Preview(), WM_GETFONT, 0, 0); }

};

// What one dataset's preview shows: the lines drawn across most of the width in their colours,
// none in the others, and its texts.
struct PictureCase {
    const char* how;  // "double-click" or "Enter"
    int line;
    const char* caption;
    std::vector<COLORREF> drawn, absent;
    std::vector<const char*> texts;  // in the text colour
    const char* notice;               // in the notice colour, or null
};

void ExpectPicture(const Picture& picture, const PictureCase& c, HFONT font)
{
    ASSERT_GT(picture.width, 0);
    for (COLORREF colour : c.drawn)
        EXPECT_GE(ColumnsWith(picture, colour), picture.width * 3 / 4) << std::hex << colour;
    for (COLORREF colour : c.absent) EXPECT_EQ(ColumnsWith(picture, colour), 0) << std::hex << colour;
    for (const char* text : c.texts) EXPECT_TRUE(ShowsText(picture, text, font, TEXT_COLOUR)) << text;
    if (c.notice != nullptr) {
        int notice = TextTop(picture, c.notice, font, NOTICE_COLOUR);
        EXPECT_GE(notice, 0) << c.notice;
        // The legend's row comes below the notice's, its swatches out of the notice's way.
        for (COLORREF colour : c.drawn) EXPECT_GE(TopRowWith(picture, colour), notice + 16) << std::hex << colour;
    }
}

TEST_F(PreviewTest, EachLineShowsItsDatasetInTheOneWindowAndTheLogGetsOnlyTheFocusNotices)
{
    ASSERT_NO_FATAL_FAILURE(Listed(PreviewDump()));
    SetFocus(List());
    std::string before = log_.Text();
    const std::vector<COLORREF> values = {X_COLOUR, Y_COLOUR, Z_COLOUR};
    const PictureCase cases[] = {
        {"double-click", 0, "Dataset 8, 50 Hz, 400 mätvärden", values, {COUNTER_COLOUR}, {"x", "y", "z", "tid (s)"}, nullptr},
        {"Enter", 1, "Dataset 9, 10 Hz, 300 mätvärden", {COUNTER_COLOUR}, values, {"räknare", "tid (s)"}, nullptr},
        {"double-click", 2, "Dataset 10, 25 Hz, 0 mätvärden", {}, {X_COLOUR, Y_COLOUR, Z_COLOUR, COUNTER_COLOUR},
         {"Inga mätvärden att visa."}, nullptr},
        {"double-click", 3, "Dataset 11, 25 Hz, 50 mätvärden", values, {COUNTER_COLOUR},
         {"x", "tid (s)"}, "Datasetet är avklippt: 396 av 400 byte kom fram."},
    };
    HWND first = nullptr;
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.how << " on line " << c.line);
        if (std::string(c.how) == "Enter") {
            SendMessageA(List(), LB_SETCARETINDEX, c.line, FALSE);
            PostMessageA(List(), WM_KEYDOWN, VK_RETURN, 1);
        } else {
            PostDoubleClick(c.line);
        }
        ASSERT_TRUE(PreviewShows(c.caption)) << Caption(Preview());
        if (first == nullptr) first = Preview();
        EXPECT_EQ(Preview(), first) << "one window for every dataset";
        EXPECT_EQ(GetWindow(Preview(), GW_OWNER), window_);
        ExpectPicture(PrintedPicture(Preview()), c, PreviewFont());
    }
    // Esc closes it, and the list has the focus again.
    PostMessageA(Preview(), WM_KEYDOWN, VK_ESCAPE, 1);
    ASSERT_TRUE(PumpUntil([] { return Preview() == nullptr; }));
    EXPECT_EQ(GetFocus(), List());
    EXPECT_EQ(log_.Text().substr(before.size()), Notice(List()) + Notice(List())) << "the focus out and back";
    EXPECT_EQ(LiveBlocks.size(), 1u) << "the preview's copy is released; the dump stays";
}

// A real double-click: the pointer moved onto the line and the button pressed twice through
// SendInput, as the mouse does; false when SendInput did not take it all.
bool DoubleClickAt(POINT screen)
{
    if (!SetCursorPos(screen.x, screen.y)) return false;
    INPUT inputs[4] = {};
    for (int i = 0; i < 4; ++i) {
        inputs[i].type = INPUT_MOUSE;
        inputs[i].mi.dwFlags = i % 2 == 0 ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    }
    return SendInput(4, inputs, sizeof(INPUT)) == 4;
}

TEST_F(PreviewTest, ARealDoubleClickOpensItAndTheScreenShowsWhatPrintWindowGives)
{
    ASSERT_NO_FATAL_FAILURE(Listed(PreviewDump()));
    SetFocus(window_);
    std::string before = log_.Text();
    POINT at = LinePoint(0);
    ClientToScreen(List(), &at);
    ASSERT_TRUE(DoubleClickAt(at));
    ASSERT_TRUE(PreviewShows("Dataset 8, 50 Hz, 400 mätvärden")) << Caption(Preview());
    // Painted on the screen (WM_PAINT, through the buffer) as on WM_PRINTCLIENT, pixel for pixel.
    ASSERT_TRUE(PumpUntil([] { return GetUpdateRect(Preview(), nullptr, FALSE) == FALSE; }));
    ASSERT_EQ(GetForegroundWindow(), Preview());
    Picture screen = ScreenPicture(Preview());
    EXPECT_TRUE(screen.pixels == PrintedPicture(Preview()).pixels);
    for (COLORREF colour : {X_COLOUR, Y_COLOUR, Z_COLOUR}) EXPECT_GE(ColumnsWith(screen, colour), screen.width * 3 / 4);
    // The click gave the list the focus, and the preview took it: a notice for each.
    EXPECT_EQ(log_.Text().substr(before.size()), Notice(List()) + Notice(List()));
}

TEST_F(PreviewTest, ItDrawsFromItsOwnCopyAfterTheDumpIsReleasedAndRefitsToItsWidth)
{
    ASSERT_NO_FATAL_FAILURE(Listed(PreviewDump()));
    PostDoubleClick(0);
    ASSERT_TRUE(PreviewShows("Dataset 8, 50 Hz, 400 mätvärden"));
    RECT client = ClientOf(Preview());
    Picture first = PrintedPicture(Preview());
    // What the next download does first: the dump goes (the counting allocator fills it with
    // 0xDD, which would read as counters alone) and the entries with it.
    DumpRelease(DumpBuffer);
    DumpBuffer = nullptr;
    ZeroMemory(DatasetTable, sizeof DatasetTable);
    DatasetCount = 0;
    // A wider window thins the lines anew, from the copy, across the new width.
    SetClientSize(Preview(), client.right + 300, client.bottom + 100);
    Picture wider = PrintedPicture(Preview());
    EXPECT_EQ(wider.width, client.right + 300);
    for (COLORREF colour : {X_COLOUR, Y_COLOUR, Z_COLOUR}) EXPECT_GE(ColumnsWith(wider, colour), wider.width * 3 / 4);
    EXPECT_EQ(ColumnsWith(wider, COUNTER_COLOUR), 0);
    SetClientSize(Preview(), client.right, client.bottom);
    EXPECT_TRUE(PrintedPicture(Preview()).pixels == first.pixels);
    EXPECT_EQ(Caption(Preview()), "Dataset 8, 50 Hz, 400 mätvärden");
}

// Values that jump at random from record to record, so that every column of a thinning has other
// extremes than at another width.
std::string Noise(int records)
{
    std::string payload;
    uint32_t state = 12345;
    for (int i = 0; i < records; ++i) {
        int value[3];
        for (int& v : value) {
            state = state * 1103515245u + 12345u;
            v = (int)((state >> 16) % 4000) - 2000;
        }
        payload += CounterWithValues(i % 16384, value[0], value[1], value[2]);
    }
    return payload;
}

TEST_F(PreviewTest, AResizedPreviewDrawsAsOneShownAtThatSize)
{
    ASSERT_NO_FATAL_FAILURE(Listed(DumpRecord(4, 100, Noise(20000)) + DumpRecord(5, 10, Counters(30))));
    PostDoubleClick(0);
    ASSERT_TRUE(PreviewShows("Dataset 4, 100 Hz, 20000 mätvärden"));
    for (SIZE size : {SIZE{400, 300}, SIZE{1000, 500}}) {
        SCOPED_TRACE(testing::Message() << size.cx << " x " << size.cy);
        SetClientSize(Preview(), size.cx, size.cy);
        Picture resized = PrintedPicture(Preview());
        ASSERT_EQ(resized.width, size.cx);
        // The other dataset and back: shown anew in the window of this size.
        PostDoubleClick(1);
        ASSERT_TRUE(PreviewShows("Dataset 5, 10 Hz, 30 mätvärden"));
        PostDoubleClick(0);
        ASSERT_TRUE(PreviewShows("Dataset 4, 100 Hz, 20000 mätvärden"));
        EXPECT_TRUE(PrintedPicture(Preview()).pixels == resized.pixels);
    }
}

TEST_F(PreviewTest, ItsBackgroundIsNotErasedApartFromThePicture)
{
    ASSERT_NO_FATAL_FAILURE(Listed(PreviewDump()));
    PostDoubleClick(0);
    ASSERT_TRUE(PreviewShows("Dataset 8, 50 Hz, 400 mätvärden"));
    // An erase before each paint is what flickers on a resize: the painter covers every pixel.
    Canvas canvas(50, 50);
    canvas.Fill(RGB(255, 0, 255));
    EXPECT_NE(SendMessageA(Preview(), WM_ERASEBKGND, (WPARAM)canvas.Dc(), 0), 0);
    EXPECT_EQ(canvas.Read().pixels, std::vector<COLORREF>(2500, RGB(255, 0, 255)));
}

TEST_F(PreviewTest, ALongDatasetKeepsItsOneSpike)
{
    // 200,000 records at 100 Hz, x at 0 but for one record at 2047; thinned to a few hundred
    // columns, the spike must stay as a line up to the top of the plot.
    std::string payload;
    for (int i = 0; i < 200000; ++i) payload += CounterWithValues(i % 16384, i == 123457 ? 2047 : 0, -500, -1000);
    ASSERT_NO_FATAL_FAILURE(Listed(DumpRecord(3, 100, payload)));
    PostDoubleClick(0);
    ASSERT_TRUE(PreviewShows("Dataset 3, 100 Hz, 200000 mätvärden"));
    Picture picture = PrintedPicture(Preview());
    // The highest red pixel below the legend's swatch, and the line's row a quarter of the way in.
    int highest = -1;
    for (int y = 30; y < picture.height && highest < 0; ++y)
        for (int x = 0; x < picture.width && highest < 0; ++x)
            if (picture.At(x, y) == X_COLOUR) highest = y;
    int line = -1;
    for (int y = 0; y < picture.height && line < 0; ++y)
        if (picture.At(picture.width / 4, y) == X_COLOUR) line = y;
    EXPECT_GT(line, picture.height / 2);
    EXPECT_GE(highest, 30);
    EXPECT_LT(highest, picture.height / 5) << "the spike reaches up to 2047, near the top";
    EXPECT_GE(ColumnsWith(picture, X_COLOUR), picture.width * 3 / 4);
}

TEST_F(PreviewTest, ClicksOnNoDatasetOpenNothing)
{
    ASSERT_NO_FATAL_FAILURE(Listed(PreviewDump()));
    std::string before = log_.Text();
    // Below the last line; then on a line that another program added, by a click and by Enter.
    POINT below = LinePoint(3);
    below.y += 60;
    PostMessageA(List(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(below.x, below.y));
    // A message of its own after each, so that it has been handled when this one has.
    PostMessageA(List(), WM_NULL, 0, 0);
    Pump();
    EXPECT_EQ(Preview(), nullptr) << "below the last line";
    AddListLine(List(), "id: 99\tfrequency: 1\tsamples: 2");
    PostDoubleClick(4);
    SendMessageA(List(), LB_SETCARETINDEX, 4, FALSE);
    PostMessageA(List(), WM_KEYDOWN, VK_RETURN, 1);
    PostMessageA(List(), WM_NULL, 0, 0);
    Pump();
    EXPECT_EQ(Preview(), nullptr) << "another program's line";
    EXPECT_EQ(log_.Text(), before);
}

// Refuses the creation of the preview's windows on this thread for the object's lifetime.
class PreviewBlocker {
public:
    PreviewBlocker() : hook_(SetWindowsHookExA(WH_CBT, Refuse, nullptr, GetCurrentThreadId())) {}
    ~PreviewBlocker() { UnhookWindowsHookEx(hook_); }

private:
    static LRESULT CALLBACK Refuse(int code, WPARAM wParam, LPARAM lParam)
    {
        char name[64] = "";
        if (code == HCBT_CREATEWND && GetClassNameA((HWND)wParam, name, sizeof name) &&
            lstrcmpiA(name, DATASET_PREVIEW_CLASS) == 0)
            return 1;
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK hook_;
};

TEST_F(PreviewTest, APreviewThatCannotBeMadeIsToldAndAnOpenOneStays)
{
    ASSERT_NO_FATAL_FAILURE(Listed(PreviewDump()));
    {
        BoxRecorder boxes;
        PreviewBlocker blocker;
        PostDoubleClick(0);
        ASSERT_TRUE(PumpUntil([&] { return !boxes.Boxes().empty(); }));
        ExpectOneBox(boxes.Boxes(), window_, "Fel", "Datasetet kunde inte visas.", MB_OK | MB_ICONERROR);
    }
    EXPECT_EQ(Preview(), nullptr);
    EXPECT_EQ(LiveBlocks.size(), 1u) << "the copy is released again";

    PostDoubleClick(0);
    ASSERT_TRUE(PreviewShows("Dataset 8, 50 Hz, 400 mätvärden"));
    Picture shown = PrintedPicture(Preview());
    BoxRecorder boxes;
    RefusedSize = (size_t)DatasetTable[1].length;
    PostDoubleClick(1);
    ASSERT_TRUE(PumpUntil([&] { return !boxes.Boxes().empty(); }));
    ExpectOneBox(boxes.Boxes(), window_, "För lite fritt minne",
                 "Datorn har inte tillräckligt med fritt minne för att kunna visa datasetet.", MB_OK | MB_ICONWARNING);
    EXPECT_EQ(Caption(Preview()), "Dataset 8, 50 Hz, 400 mätvärden");
    EXPECT_TRUE(PrintedPicture(Preview()).pixels == shown.pixels);
}

TEST_F(PreviewTest, ClosingTheMainWindowClosesItAndReleasesItsCopy)
{
    ASSERT_NO_FATAL_FAILURE(Listed(PreviewDump()));
    PostDoubleClick(0);
    ASSERT_TRUE(PreviewShows("Dataset 8, 50 Hz, 400 mätvärden"));
    ASSERT_EQ(LiveBlocks.size(), 2u);
    SendMessageA(window_, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window_));
    EXPECT_EQ(Preview(), nullptr);
    EXPECT_EQ(LiveBlocks.size(), 1u);
    EXPECT_EQ(LiveBlocks.count(DumpBuffer), 1u);
}

TEST_F(PreviewTest, ADownloadClosesItAndLogsWhatItLogsWithout)
{
    ASSERT_EQ(OpenSerialPort("COM3", nullptr).code, 0);
    ConnectionState = STATE_CONNECTED;
    PauseRecorder pause;
    BoxRecorder boxes;
    std::string before = log_.Text();
    Press(window_, ID_DOWNLOAD_BUTTON);
    std::string alone = WithoutAddresses(log_.Text().substr(before.size()));
    ASSERT_EQ(SendMessageA(List(), LB_GETCOUNT, 0, 0), 3);

    PostDoubleClick(0);
    ASSERT_TRUE(PreviewShows("Dataset 7, 25 Hz, 40 mätvärden"));
    before = log_.Text();
    Press(window_, ID_DOWNLOAD_BUTTON);
    EXPECT_EQ(Preview(), nullptr);
    EXPECT_EQ(WithoutAddresses(log_.Text().substr(before.size())), alone);
    EXPECT_EQ(SendMessageA(List(), LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(LiveBlocks.size(), 1u) << "the new dump alone";
    EXPECT_EQ(boxes.Boxes().size(), 2u) << "Read status, once for each download";
}

// Opens the preview of line 1 while the box is up, as a user's sent double-click would, and
// answers the box.
HWND BoxList = nullptr;
std::string CaptionDuringBox;

int WINAPI OpenPreviewDuringBox(HWND, LPCSTR, LPCSTR, UINT)
{
    RECT rect = {0, 0, 0, 0};
    SendMessageA(BoxList, LB_GETITEMRECT, 1, (LPARAM)&rect);
    SendMessageA(BoxList, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(rect.left + 5, rect.top + 5));
    CaptionDuringBox = Caption(Preview());
    return IDOK;
}

TEST_F(PreviewTest, CommandsRunWhileItIsOpenAndItOpensWhileOneRuns)
{
    ASSERT_NO_FATAL_FAILURE(Listed(PreviewDump()));
    PostDoubleClick(0);
    ASSERT_TRUE(PreviewShows("Dataset 8, 50 Hz, 400 mätvärden"));
    SendMessageA(List(), LB_SELITEMRANGEEX, 0, 1);
    // id_9.txt cannot be saved: a folder stands in its place, and the save's box comes up.
    ASSERT_TRUE(CreateDirectoryA("id_9.txt", nullptr));
    BoxList = List();
    CaptionDuringBox.clear();
    MessageBoxFunction previous = MessageBoxShower;
    MessageBoxShower = OpenPreviewDuringBox;
    Press(window_, ID_SAVE_BUTTON);
    MessageBoxShower = previous;
    EXPECT_NE(ReadBytes("id_8.txt"), "<missing>");
    EXPECT_EQ(CaptionDuringBox, "Dataset 9, 10 Hz, 300 mätvärden");
}

const COLORREF CURSOR_A = RGB(230, 120, 0), CURSOR_B = RGB(0, 150, 160);
const int FRAME_LEFT = 64, FRAME_RIGHT_MARGIN = 21;  // the plot area's first column, and from the last to the edge

// The column of record index of count shown from first, as the plot area of the client's width
// places it.
int XOfRecord(HWND preview, long index, long first, long count)
{
    int right = ClientOf(preview).right - FRAME_RIGHT_MARGIN;
    return FRAME_LEFT + (int)floor((right - FRAME_LEFT) * (double)(index - first) / count + 0.5);
}

std::wstring StripText(HWND preview)
{
    wchar_t text[1024] = L"";
    SendMessageW(FindChildById(preview, ID_PREVIEW_STRIP), WM_GETTEXT, 1024, (LPARAM)text);
    return text;
}

// Posts messages to the preview and waits until it has handled them (a message of its own after
// them) and painted.
void PostAndWait(HWND preview, std::initializer_list<MSG> messages)
{
    for (const MSG& m : messages) PostMessageA(preview, m.message, m.wParam, m.lParam);
    PostMessageA(preview, WM_NULL, 0, 0);
    Pump();
}

MSG Key(WPARAM key)
{
    return {nullptr, WM_KEYDOWN, key, 1, 0, {0, 0}};
}

MSG Mouse(UINT message, int x, int y, WPARAM keys = 0)
{
    return {nullptr, message, keys, MAKELPARAM(x, y), 0, {0, 0}};
}

TEST_F(PreviewTest, KeysWheelDragAndClicksChangeTheViewAndHomeAndDeleteGiveThePicturesBack)
{
    ASSERT_NO_FATAL_FAILURE(Listed(PreviewDump()));
    PostDoubleClick(0);
    ASSERT_TRUE(PreviewShows("Dataset 8, 50 Hz, 400 mätvärden"));
    HWND preview = Preview();
    Picture whole = PrintedPicture(preview);
    int y = ClientOf(preview).bottom / 2;

    // Each key or gesture changes the picture; the caption stays.
    struct Step {
        const char* what;
        std::vector<MSG> messages;
    };
    POINT middle = {(FRAME_LEFT + ClientOf(preview).right - FRAME_RIGHT_MARGIN) / 2, y};
    ClientToScreen(preview, &middle);
    const Step steps[] = {
        {"+", {Key(VK_ADD)}},
        {"the other +", {Key(VK_OEM_PLUS)}},
        {"right arrow", {Key(VK_RIGHT)}},
        {"left arrow", {Key(VK_LEFT)}},
        {"a drag", {Mouse(WM_LBUTTONDOWN, 300, y, MK_LBUTTON), Mouse(WM_MOUSEMOVE, 340, y, MK_LBUTTON),
                    Mouse(WM_MOUSEMOVE, 380, y, MK_LBUTTON), Mouse(WM_LBUTTONUP, 380, y)}},
        {"-", {Key(VK_SUBTRACT)}},
        {"a notch away", {{nullptr, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(middle.x, middle.y), 0, {0, 0}}}},
        {"the other -", {Key(VK_OEM_MINUS)}},
    };
    Picture before = whole;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        for (const MSG& m : step.messages) PostMessageA(preview, m.message, m.wParam, m.lParam);
        PostMessageA(preview, WM_NULL, 0, 0);
        Pump();
        Picture after = PrintedPicture(preview);
        EXPECT_FALSE(after.pixels == before.pixels);
        EXPECT_EQ(Caption(preview), "Dataset 8, 50 Hz, 400 mätvärden");
        EXPECT_EQ(StripText(preview), L"") << "a drag is no click";
        before = after;
    }
    PostAndWait(preview, {Key(VK_HOME)});
    EXPECT_TRUE(PrintedPicture(preview).pixels == whole.pixels) << "Home gives the opening picture back";

    // Records 25 and 75 are the crest and the trough of the waves: a click on each, the left
    // button for A and the right for B.
    int a = XOfRecord(preview, 25, 0, 400), b = XOfRecord(preview, 75, 0, 400);
    PostAndWait(preview, {Mouse(WM_LBUTTONDOWN, a, y, MK_LBUTTON), Mouse(WM_LBUTTONUP, a, y)});
    EXPECT_EQ(StripText(preview), L"A: t = 0,500 s   x = 1600   y = 400   z = \u2212" L"800");
    PostAndWait(preview, {Mouse(WM_RBUTTONDOWN, b, y, MK_RBUTTON), Mouse(WM_RBUTTONUP, b, y)});
    EXPECT_EQ(StripText(preview),
              L"A: t = 0,500 s   x = 1600   y = 400   z = \u2212" L"800\r\n"
              L"B: t = 1,500 s   x = 800   y = \u2212" L"400   z = \u2212" L"1600\r\n"
              L"\u0394t = 1,000 s   x: min 800 / medel 1200,0 / max 1600   y: min \u2212" L"400 / medel 0,0 / max 400   "
              L"z: min \u2212" L"1600 / medel \u2212" L"1200,0 / max \u2212" L"800");
    HWND strip = FindChildById(preview, ID_PREVIEW_STRIP);
    EXPECT_TRUE(IsWindowVisible(strip));
    Picture cursors = PrintedPicture(preview);
    std::vector<int> aColumns = ColumnsWithBelow(cursors, CURSOR_A, 40), bColumns = ColumnsWithBelow(cursors, CURSOR_B, 40);
    ASSERT_FALSE(aColumns.empty());
    ASSERT_FALSE(bColumns.empty());
    EXPECT_EQ(aColumns.front(), a) << "the line stands on its record";
    EXPECT_EQ(bColumns.front(), b);
    // Zoomed and panned, the cursors stay on their records.
    PostAndWait(preview, {Key(VK_ADD), Key(VK_RIGHT)});
    EXPECT_NE(StripText(preview).find(L"A: t = 0,500 s"), std::wstring::npos);

    PostAndWait(preview, {Key(VK_DELETE)});
    EXPECT_EQ(StripText(preview), L"");
    EXPECT_FALSE(IsWindowVisible(strip));
    PostAndWait(preview, {Key(VK_HOME)});
    EXPECT_TRUE(PrintedPicture(preview).pixels == whole.pixels) << "without cursors, the picture without them";
    EXPECT_EQ(Caption(preview), "Dataset 8, 50 Hz, 400 mätvärden");
}

TEST_F(PreviewTest, ALoneRecordAndADatasetOfOneRecordAreDrawn)
{
    // A record with values between counters alone, at 1500 high above the counters' nothing;
    // and a dataset of one record, drawn in the middle of its time as the SVG draws it.
    std::string lone = Counters(5) + CounterWithValues(5, 1500, 0, -1500) + Counters(5);
    ASSERT_NO_FATAL_FAILURE(Listed(DumpRecord(3, 10, lone) + DumpRecord(4, 10, CounterWithValues(0, 7, 8, 9))));
    PostDoubleClick(0);
    ASSERT_TRUE(PreviewShows("Dataset 3, 10 Hz, 11 mätvärden"));
    Picture picture = PrintedPicture(Preview());
    int x = XOfRecord(Preview(), 5, 0, 11);
    for (COLORREF colour : {X_COLOUR, Y_COLOUR, Z_COLOUR}) {
        std::vector<int> columns = ColumnsWithBelow(picture, colour, 40);
        ASSERT_FALSE(columns.empty()) << std::hex << colour << ": the lone record is drawn";
        EXPECT_EQ(columns.front(), x) << std::hex << colour;
    }
    PostDoubleClick(1);
    ASSERT_TRUE(PreviewShows("Dataset 4, 10 Hz, 1 mätvärden"));
    picture = PrintedPicture(Preview());
    int middle = (FRAME_LEFT + ClientOf(Preview()).right - FRAME_RIGHT_MARGIN) / 2;
    std::vector<int> columns = ColumnsWithBelow(picture, X_COLOUR, 40);
    ASSERT_FALSE(columns.empty());
    EXPECT_NEAR(columns.front(), middle, 1) << "in the middle of its time, not on the frame";
}

TEST_F(PreviewTest, ItOpensBesideTheMainWindowOrLeavesTheListsLeftHalfInSight)
{
    ASSERT_NO_FATAL_FAILURE(Listed(PreviewDump()));
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    RECT main;
    GetWindowRect(window_, &main);
    int mainWidth = main.right - main.left, mainHeight = main.bottom - main.top;
    const struct {
        const char* where;
        int left, width;
    } cases[] = {
        {"at the left edge", work.left, mainWidth},
        {"at the right edge", work.right - mainWidth, mainWidth},
        {"across the screen", work.left, work.right - work.left},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        CloseDatasetPreview();
        SetWindowPos(window_, nullptr, c.left, work.top + 20, c.width, mainHeight, SWP_NOZORDER | SWP_NOACTIVATE);
        PostDoubleClick(0);
        ASSERT_TRUE(PreviewShows("Dataset 8, 50 Hz, 400 mätvärden"));
        RECT preview, list;
        GetWindowRect(Preview(), &preview);
        GetWindowRect(List(), &list);
        EXPECT_GE(preview.left, work.left);
        EXPECT_LE(preview.right, work.right);
        EXPECT_EQ(preview.top, work.top + 20);
        std::string where = c.where;
        if (where == "at the left edge") {
            EXPECT_EQ(preview.left, c.left + c.width);
        } else if (where == "at the right edge") {
            EXPECT_EQ(preview.right, c.left);
        } else {
            EXPECT_GE(preview.left, (list.left + list.right) / 2);
        }
    }
}

std::string UnicodeClipboard()
{
    std::string text;
    if (!OpenClipboard(nullptr)) return "<not opened>";
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (data != nullptr) {
        const wchar_t* wide = (const wchar_t*)GlobalLock(data);
        int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
        text.resize((size_t)(bytes > 0 ? bytes - 1 : 0));
        if (bytes > 1) WideCharToMultiByte(CP_UTF8, 0, wide, -1, &text[0], bytes, nullptr, nullptr);
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

// Another program's window holding the clipboard open, as a clipboard tool does while it reads it:
// a hidden window on a thread of the test's own, which opens it and keeps it until the object
// goes. (Under Wine a message-only window that held the clipboard left a later test's screen
// pictures of the real program's preview changed, so it is an ordinary window.)
class ClipboardHeldOpen {
public:
    ClipboardHeldOpen() : opened_(CreateEventA(nullptr, TRUE, FALSE, nullptr)), release_(CreateEventA(nullptr, TRUE, FALSE, nullptr))
    {
        thread_ = CreateThread(nullptr, 0, Hold, this, 0, nullptr);
        WaitForSingleObject(opened_, 60000);
    }
    ~ClipboardHeldOpen()
    {
        SetEvent(release_);
        WaitForSingleObject(thread_, 60000);
        CloseHandle(thread_);
        CloseHandle(opened_);
        CloseHandle(release_);
    }
    bool held = false;

private:
    static DWORD WINAPI Hold(void* self)
    {
        ClipboardHeldOpen* holder = (ClipboardHeldOpen*)self;
        HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        holder->held = window != nullptr && OpenClipboard(window);
        SetEvent(holder->opened_);
        WaitForSingleObject(holder->release_, 60000);
        if (holder->held) CloseClipboard();
        if (window != nullptr) DestroyWindow(window);
        return 0;
    }
    HANDLE opened_, release_, thread_;
};

TEST_F(PreviewTest, ACopyWhileAnotherWindowHoldsTheClipboardIsToldInTheStripAndTheLog)
{
    ASSERT_NO_FATAL_FAILURE(Listed(PreviewDump()));
    PostDoubleClick(0);
    ASSERT_TRUE(PreviewShows("Dataset 8, 50 Hz, 400 mätvärden"));
    std::string before = log_.Text();
    {
        ClipboardHeldOpen holder;
        ASSERT_TRUE(holder.held);
        PostAndWait(Preview(), {{nullptr, WM_COPY, 0, 0, 0, {0, 0}}});
        EXPECT_EQ(StripText(Preview()), L"Mätvärdena kunde inte kopieras.");
    }
    std::string logged = log_.Text().substr(before.size());
    const std::string start = "Error: the records shown could not be copied: open clipboard failed: ";
    EXPECT_EQ(logged.substr(0, start.size()), start) << logged;
    // The system's number of the failed open, ERROR_ACCESS_DENIED, and the log's CR LF.
    const std::string end = " (5).\r\n";
    ASSERT_GE(logged.size(), end.size());
    EXPECT_EQ(logged.substr(logged.size() - end.size()), end) << logged;
    // Once the clipboard is free the copy goes through.
    PostAndWait(Preview(), {{nullptr, WM_COPY, 0, 0, 0, {0, 0}}});
    EXPECT_EQ(StripText(Preview()), L"");
    EXPECT_EQ(UnicodeClipboard().substr(0, 13), "t (s)\tx\ty\tz\r\n");
}

TEST_F(PreviewTest, ACopyOfMoreThanAMillionRecordsHoldsTheFirstMillionAndTheStripSaysSo)
{
    // Counters alone at 0 Hz: a row is the record's number and its counter.
    ASSERT_NO_FATAL_FAILURE(Listed(DumpRecord(6, 0, Counters(1000005))));
    PostDoubleClick(0);
    ASSERT_TRUE(PreviewShows("Dataset 6, 0 Hz, 1000005 mätvärden"));
    PostAndWait(Preview(), {{nullptr, WM_COPY, 0, 0, 0, {0, 0}}});
    EXPECT_EQ(StripText(Preview()), L"Bara de första 1000000 av 1000005 mätvärdena kopierades.");
    std::string copied = UnicodeClipboard();
    EXPECT_EQ(Count(copied, "\r\n"), 1000001u) << "the header and a million rows";
    const std::string start = "nr\tr\xC3\xA4knare\r\n0\t0\r\n1\t50\r\n2\t100\r\n3\t150\r\n";
    EXPECT_EQ(copied.substr(0, start.size()), start);
    EXPECT_EQ(copied.substr(copied.size() - 14), "999999\t12366\r\n");
    // The next change of the view takes the notice away.
    PostAndWait(Preview(), {Key(VK_ADD)});
    EXPECT_EQ(StripText(Preview()), L"");
}

}  // namespace
