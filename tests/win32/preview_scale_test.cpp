// The dataset preview on a scaled display, run in prefixes whose LogPixels is 96, 144 and 192 (100,
// 150 and 200 %): its window's size and place, its font, the picture's margins, rows and lines and
// the readings' strip are the 96-DPI ones times the scale; WM_DPICHANGED scales all of it to the
// new DPI; at 96 DPI the picture is, pixel for pixel, the one the preview painted before it scaled
// itself.
#include <gtest/gtest.h>

#include "common/win32/win32.h"

#include <string>
#include <vector>

#include "app/dataset_preview.h"
#include "common/control_ids.h"
#include "common/win32/find_child.h"
#include "data/dump_decoder.h"
#include "data/sha256.h"
#include "scaled_expectations.h"
#include "support.h"
#include "support/dump_records.h"
#include "tools/driver_actions.h"
#include "window_picture.h"

namespace {

const COLORREF X_COLOUR = RGB(200, 60, 50), Y_COLOUR = RGB(40, 150, 74), Z_COLOUR = RGB(40, 90, 180);
const COLORREF AXIS_COLOUR = RGB(136, 136, 136), TEXT_COLOUR = RGB(51, 51, 51), NOTICE_COLOUR = RGB(170, 30, 30);
const COLORREF CURSOR_A = RGB(230, 120, 0), CURSOR_B = RGB(0, 150, 160);

// What each scaling makes of the two numbers that are not just within a pixel of the scaled ones:
// the font's height, whole pixels, and the lines' width, 1.5 pixels at 150 % rounded up to 2.
struct Scale {
    int dpi, fontHeight, lineWidth;
};
const Scale SCALES[] = {{96, 16, 1}, {144, 24, 2}, {192, 32, 2}};

Scale ScaleAt(int dpi)
{
    for (const Scale& scale : SCALES)
        if (scale.dpi == dpi) return scale;
    ADD_FAILURE() << "no expectations for " << dpi << " DPI";
    return SCALES[0];
}

// Three values at 50 Hz; and one that the dump's end cuts off after 396 of its 400 bytes.
std::string ScaleDump()
{
    return DumpRecord(8, 50, ThreeBands(400)) + DumpRecord(11, 25, ThreeBands(50).substr(0, 396), 400);
}

HWND Preview()
{
    return FindWindowA(DATASET_PREVIEW_CLASS, nullptr);
}

HWND Strip()
{
    return FindChildById(Preview(), ID_PREVIEW_STRIP);
}

HFONT PreviewFont()
{
    return (HFONT)SendMessageA(Preview(), WM_GETFONT, 0, 0);
}

RECT ClientOf(HWND window)
{
    RECT client = {0, 0, 0, 0};
    GetClientRect(window, &client);
    return client;
}

// A child's window rectangle in the preview's client coordinates.
RECT RectInPreview(HWND child)
{
    RECT rect = {0, 0, 0, 0};
    GetWindowRect(child, &rect);
    MapWindowPoints(HWND_DESKTOP, Preview(), (POINT*)&rect, 2);
    return rect;
}

// The lines that cross a good part of the picture: the plot area's frame. Columns (or, with
// columns false, rows) holding the axis colour in more than a quarter of their pixels; the ticks
// are far shorter.
std::vector<int> FrameLines(const Picture& picture, bool columns)
{
    std::vector<int> lines;
    int length = columns ? picture.height : picture.width, count = columns ? picture.width : picture.height;
    for (int i = 0; i < count; ++i) {
        int found = 0;
        for (int j = 0; j < length; ++j) found += (columns ? picture.At(i, j) : picture.At(j, i)) == AXIS_COLOUR;
        if (found > length / 4) lines.push_back(i);
    }
    return lines;
}

// The number of lines that follow one another from the first (or, with fromEnd, up to the last).
int RunLength(const std::vector<int>& lines, bool fromEnd)
{
    if (lines.empty()) return 0;
    int run = 1;
    if (fromEnd) {
        for (size_t i = lines.size() - 1; i > 0 && lines[i - 1] == lines[i] - 1; --i) ++run;
    } else {
        for (size_t i = 1; i < lines.size() && lines[i] == lines[i - 1] + 1; ++i) ++run;
    }
    return run;
}

std::string PictureDigest(const Picture& picture)
{
    char hex[SHA256_HEX_SIZE];
    Sha256Hex(picture.pixels.data(), picture.pixels.size() * sizeof picture.pixels[0], hex);
    return hex;
}

class PreviewScaleTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_NE(window_, nullptr);
        ShowWindow(window_, SW_SHOW);
        Pump();
        dump_ = ScaleDump();
        DatasetCount = DATASET_TABLE_CAPACITY;
        ASSERT_EQ(DecodeDump((const unsigned char*)dump_.data(), (int32_t)dump_.size(), DatasetTable, &DatasetCount), 0);
    }
    void TearDown() override
    {
        CloseDatasetPreview();
        DatasetCount = 0;
        MainWindowFixture::TearDown();
    }
    // The dataset of the table's entry shown in the preview, opened if need be; the preview.
    HWND Show(int entry)
    {
        ShowDatasetPreview(window_, entry);
        Pump();
        return Preview();
    }
    // Cursor A and cursor B set by clicks at 35 % and 65 % across the client area.
    void SetCursors()
    {
        RECT client = ClientOf(Preview());
        int y = client.bottom / 2, a = client.right * 35 / 100, b = client.right * 65 / 100;
        PostMessageA(Preview(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(a, y));
        PostMessageA(Preview(), WM_LBUTTONUP, 0, MAKELPARAM(a, y));
        PostMessageA(Preview(), WM_RBUTTONUP, 0, MAKELPARAM(b, y));
        Pump();
    }

    std::string dump_;
};

TEST_F(PreviewScaleTest, TheWindowAndItsFontAreMadeScaled)
{
    int dpi = ExpectedDpi();
    HWND preview = Show(0);
    ASSERT_NE(preview, nullptr);
    RECT frame;
    GetWindowRect(preview, &frame);
    ExpectScaled(frame.right - frame.left, 640, dpi, "the window's width");
    ExpectScaled(frame.bottom - frame.top, 420, dpi, "the window's height");
    MINMAXINFO limits = {};
    SendMessageA(preview, WM_GETMINMAXINFO, 0, (LPARAM)&limits);
    ExpectScaled(limits.ptMinTrackSize.x, 360, dpi, "the least width");
    ExpectScaled(limits.ptMinTrackSize.y, 260, dpi, "the least height");
    LOGFONTA font;
    ASSERT_NE(GetObjectA(PreviewFont(), sizeof font, &font), 0);
    EXPECT_EQ(font.lfHeight, ScaleAt(dpi).fontHeight);
    EXPECT_STREQ(font.lfFaceName, "MS Shell Dlg");
    EXPECT_EQ((HFONT)SendMessageA(Strip(), WM_GETFONT, 0, 0), PreviewFont()) << "the strip's font";
    char caption[128] = "";
    GetWindowTextA(preview, caption, sizeof caption);
    EXPECT_STREQ(caption, "Dataset 8, 50 Hz, 400 mätvärden");
}

// The display has as many more pixels as the scaling (tests/CMakeLists.txt), so a main window at
// the right edge of the work area leaves room for the preview on its left, as at 100 %: there it
// stands right beside it only when placed by its size at the display's DPI.
TEST_F(PreviewScaleTest, ItOpensBesideTheMainWindowByItsScaledSize)
{
    RECT work, main;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(window_, &main);
    int width = main.right - main.left;
    SetWindowPos(window_, nullptr, work.right - width, work.top + 20, width, main.bottom - main.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    GetWindowRect(window_, &main);
    HWND preview = Show(0);
    ASSERT_NE(preview, nullptr);
    RECT placed;
    GetWindowRect(preview, &placed);
    EXPECT_EQ(placed.right, main.left);
    EXPECT_EQ(placed.top, main.top);
    EXPECT_GE(placed.left, work.left);
}

// The picture of a client area at dpi with the strip shown, as far as the frame, the legend, the
// texts, the cursors and the strip tell it; a failure points at the caller's line.
void ExpectPictureAt(int dpi, const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    ::testing::ScopedTrace caller(file, line, "ExpectPictureAt " + std::to_string(dpi));
    Scale scale = ScaleAt(dpi);
    HWND preview = Preview();
    RECT client = ClientOf(preview);
    Picture picture = PrintedPicture(preview);
    ASSERT_EQ(picture.width, client.right);

    // The frame: its left and right columns, top and bottom rows, each as wide as a line.
    std::vector<int> columns = FrameLines(picture, true), rows = FrameLines(picture, false);
    ASSERT_FALSE(columns.empty());
    ASSERT_FALSE(rows.empty());
    ExpectScaled(columns.front(), 64, dpi, "the plot area's left edge");
    ExpectScaled(client.right - columns.back(), 21, dpi, "the plot area's right edge from the window's");
    ExpectScaled(rows.front(), 34, dpi, "the plot area's top");
    ExpectScaled(client.bottom - rows.back(), 121, dpi, "the plot area's bottom above the strip");
    EXPECT_EQ(RunLength(columns, false), scale.lineWidth) << "the frame's left line";
    EXPECT_EQ(RunLength(columns, true), scale.lineWidth) << "the frame's right line";
    EXPECT_EQ(RunLength(rows, false), scale.lineWidth) << "the frame's top line";
    EXPECT_EQ(RunLength(rows, true), scale.lineWidth) << "the frame's bottom line";

    // The legend's first swatch, at the top right: its top, length and thickness.
    int swatchTop = TopRowWith(picture, X_COLOUR);
    ExpectScaled(swatchTop, 13, dpi, "the legend's swatch's top");
    int swatchLeft = 0;
    while (swatchLeft < picture.width && picture.At(swatchLeft, swatchTop) != X_COLOUR) ++swatchLeft;
    int length = 0, thickness = 0;
    while (swatchLeft + length < picture.width && picture.At(swatchLeft + length, swatchTop) == X_COLOUR) ++length;
    while (swatchTop + thickness < picture.height && picture.At(swatchLeft, swatchTop + thickness) == X_COLOUR)
        ++thickness;
    ExpectScaled(length, 20, dpi, "the swatch's length");
    ExpectScaled(thickness, 3, dpi, "the swatch's thickness");

    // The texts in the preview's font, and the lines of the plot across its width.
    for (const char* text : {"x", "y", "z", "tid (s)"})
        EXPECT_TRUE(ShowsText(picture, text, PreviewFont(), TEXT_COLOUR)) << text;
    for (COLORREF colour : {X_COLOUR, Y_COLOUR, Z_COLOUR})
        EXPECT_GE(ColumnsWith(picture, colour), picture.width * 3 / 4) << std::hex << colour;
    // The cursors' lines, below the letters.
    for (COLORREF colour : {CURSOR_A, CURSOR_B}) {
        std::vector<int> cursor = ColumnsWithBelow(picture, colour, rows.front() + 3 * scale.fontHeight);
        EXPECT_EQ((int)cursor.size(), scale.lineWidth) << std::hex << colour;
        EXPECT_EQ(RunLength(cursor, false), scale.lineWidth) << std::hex << colour;
    }

    // The strip below the picture, and the readings' rows inside it in its font.
    RECT strip = RectInPreview(Strip());
    ExpectScaled(strip.left, 6, dpi, "the strip's left edge");
    ExpectScaled(client.right - strip.right, 6, dpi, "the strip's right edge from the window's");
    ExpectScaled(strip.bottom - strip.top, 64, dpi, "the strip's height");
    ExpectScaled(client.bottom - strip.bottom, 4, dpi, "the strip's bottom from the window's");
    wchar_t text[1024] = L"";
    SendMessageW(Strip(), WM_GETTEXT, 1024, (LPARAM)text);
    ASSERT_NE(text[0], L'\0');
    HDC dc = GetDC(Strip());
    HGDIOBJ previous = SelectObject(dc, (HFONT)SendMessageA(Strip(), WM_GETFONT, 0, 0));
    RECT needed = {0, 0, strip.right - strip.left, 0};
    DrawTextW(dc, text, -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, previous);
    ReleaseDC(Strip(), dc);
    EXPECT_LE(needed.bottom, strip.bottom - strip.top) << "the readings need " << needed.bottom << " pixels";
}

TEST_F(PreviewScaleTest, ThePictureAndTheStripAreDrawnAtTheScaledSizes)
{
    int dpi = ExpectedDpi();
    ASSERT_NE(Show(0), nullptr);
    SetCursors();
    ASSERT_TRUE(IsWindowVisible(Strip()));
    ExpectPictureAt(dpi);
    // Where the run script's driver clicks: the plot area's first and last columns, each inside
    // the frame's line there.
    int left = 0, right = 0;
    ASSERT_TRUE(PreviewPlotColumns(&left, &right));
    std::vector<int> columns = FrameLines(PrintedPicture(Preview()), true);
    ASSERT_FALSE(columns.empty());
    EXPECT_LE(columns.front(), left);
    EXPECT_LT(left, columns.front() + ScaleAt(dpi).lineWidth);
    EXPECT_GE(columns.back(), right);
    EXPECT_GT(right, columns.back() - ScaleAt(dpi).lineWidth);
    // The cut-off notice takes a row of its own above the legend, in the preview's font.
    ASSERT_NE(Show(1), nullptr);
    Picture picture = PrintedPicture(Preview());
    int notice = TextTop(picture, "Datasetet är avklippt: 396 av 400 byte kom fram.", PreviewFont(), NOTICE_COLOUR);
    EXPECT_GE(notice, 0) << "the notice in the preview's font";
    EXPECT_GE(TopRowWith(picture, X_COLOUR), notice + ScaleAt(dpi).fontHeight) << "the legend below the notice";
}

TEST_F(PreviewScaleTest, AChangeOfScalingScalesThePreviewToTheNewDpi)
{
    int own = ExpectedDpi();
    HWND preview = Show(0);
    ASSERT_NE(preview, nullptr);
    SetCursors();
    // At the screen's corner, so that the window stays on the screen at every size (the screen
    // shows only what lies on it).
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    SetWindowPos(preview, nullptr, work.left, work.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT opened;
    GetWindowRect(preview, &opened);
    Picture opening = PrintedPicture(preview);
    std::string before = log_.Text();
    // Up, down with the window's size kept (no WM_SIZE comes then), and back to its own DPI and
    // its opening rectangle.
    std::vector<int> steps;
    for (int dpi : {192, 144, 96})
        if (dpi != (steps.empty() ? own : steps.back())) steps.push_back(dpi);
    if (steps.back() != own) steps.push_back(own);
    bool keptOnce = false;
    for (size_t i = 0; i < steps.size(); ++i) {
        int dpi = steps[i], from = i == 0 ? own : steps[i - 1];
        bool last = i + 1 == steps.size(), keepSize = !keptOnce && !last && dpi < from;
        keptOnce = keptOnce || keepSize;
        SCOPED_TRACE(testing::Message() << "from " << from << " to " << dpi << " DPI"
                                        << (keepSize ? ", the size kept" : ""));
        HFONT oldFont = PreviewFont();
        RECT frame;
        GetWindowRect(preview, &frame);
        RECT suggested = {frame.left, frame.top, frame.left + 640 * dpi / 96, frame.top + 420 * dpi / 96};
        if (keepSize) suggested = frame;
        if (last) suggested = opened;
        EXPECT_EQ(SendMessageA(preview, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), (LPARAM)&suggested), 0);
        Pump();
        GetWindowRect(preview, &frame);
        EXPECT_TRUE(EqualRect(&frame, &suggested)) << "the window's rectangle is not the one suggested";
        LOGFONTA font;
        ASSERT_NE(GetObjectA(PreviewFont(), sizeof font, &font), 0);
        EXPECT_EQ(font.lfHeight, ScaleAt(dpi).fontHeight);
        EXPECT_EQ(GetObjectType(oldFont), 0u) << "the old font is released once replaced";
        EXPECT_EQ((HFONT)SendMessageA(Strip(), WM_GETFONT, 0, 0), PreviewFont()) << "the strip's font";
        MINMAXINFO limits = {};
        SendMessageA(preview, WM_GETMINMAXINFO, 0, (LPARAM)&limits);
        ExpectScaled(limits.ptMinTrackSize.x, 360, dpi, "the least width");
        ExpectPictureAt(dpi);
        // The screen shows the new picture; the strip, a window of its own, is not in the printed one.
        ASSERT_TRUE(PumpUntilPainted(preview));
        RECT above = ClientOf(preview);
        above.bottom = RectInPreview(Strip()).top;
        Picture printed = PrintedPicture(preview);
        printed.pixels.resize((size_t)printed.width * (size_t)above.bottom);
        EXPECT_TRUE(ScreenPicture(preview, above).pixels == printed.pixels) << "the screen shows it anew";
    }
    EXPECT_TRUE(PrintedPicture(preview).pixels == opening.pixels) << "back at its own DPI, the opening picture";
    EXPECT_EQ(log_.Text(), before) << "nothing logged";
}

// Taken from the preview as it was before it scaled itself, at 100 %, with the dataset and the
// clicks of this test: record them anew only where the picture at 100 % is meant to change.
const char* const TODAYS_CURSORS_DIGEST = "d12a86fb04b6601e7f502e1558b3fc1d8d3f0be7656d41323c1383a3e407fae0";
const char* const TODAYS_CUT_OFF_DIGEST = "00c269bb49d3c54a1a32f8dfc96de5a55976467a545375376e8b225a5587c29a";

TEST_F(PreviewScaleTest, AtOneHundredPercentThePictureIsTheOneOfBefore)
{
    if (ExpectedDpi() != 96) GTEST_SKIP() << "the pictures of before are those of 100 %";
    ASSERT_NE(Show(0), nullptr);
    SetClientSize(Preview(), 600, 380);
    SetCursors();
    EXPECT_EQ(PictureDigest(PrintedPicture(Preview())), TODAYS_CURSORS_DIGEST) << "three values and both cursors";
    ASSERT_NE(Show(1), nullptr);
    EXPECT_EQ(PictureDigest(PrintedPicture(Preview())), TODAYS_CUT_OFF_DIGEST) << "the cut-off dataset";
}

}  // namespace
