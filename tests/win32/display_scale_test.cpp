// The main window on a scaled display, run in prefixes whose LogPixels is 96, 144 and 192 (100, 150
// and 200 %): its size, every control's place and size, the layout, the font and the logo are the
// 96-DPI ones times the scale; every caption fits its control; WM_DPICHANGED scales all of it to
// the new DPI; the progress dialog, the system's own, scales itself.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "common/win32/win32.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/control_ids.h"
#include "common/win32/find_child.h"
#include "scaled_expectations.h"
#include "support.h"
#include "tools/main_window_host.h"
#include "window_picture.h"

namespace {

// The controls as they are made at 96 DPI: place, size and caption. A drop-down combo box makes
// itself as high as its selection field, whatever it was given (-1).
struct Made {
    int id;
    int x, y, width, height;
    const char* caption;
};

const Made MADE[] = {
    {ID_DATASET_LIST, 0, 0, 200, 400, nullptr},   {ID_PORT_COMBO, 20, 20, 100, -1, nullptr},
    {ID_CONFIG_BUTTON, 40, 20, 100, 22, "Konfiguration"}, {ID_CONNECT_BUTTON, 20, 20, 100, 22, "Anslut"},
    {ID_DOWNLOAD_BUTTON, 120, 50, 100, 22, "Ladda ner"},  {ID_SAVE_BUTTON, 150, 20, 100, 22, "Spara data"},
    {ID_CLEAR_BUTTON, 150, 20, 100, 22, "Töm enhet"},     {ID_LOGO_STATIC, 200, 0, 256, 128, nullptr},
    {ID_FORMAT_COMBO, 20, 20, 218, -1, nullptr},
};

// Where the layout puts a control below the logo at 96 DPI: the left column 20 pixels in from
// the column's edge, the right one 20 pixels short of the window's edge, rows from the logo's
// bottom.
struct Placed {
    int id;
    bool right;
    int row;
};

const Placed PLACED[] = {
    {ID_PORT_COMBO, false, 0},      {ID_CONFIG_BUTTON, true, 0}, {ID_CONNECT_BUTTON, false, 32},
    {ID_DOWNLOAD_BUTTON, true, 32}, {ID_SAVE_BUTTON, true, 64},  {ID_CLEAR_BUTTON, false, 64},
    {ID_FORMAT_COMBO, false, 120},
};

class DisplayScaleTest : public MainWindowFixture {
protected:
    HFONT Font() { return (HFONT)SendMessageA(Control(ID_DATASET_LIST), WM_GETFONT, 0, 0); }
    HBITMAP Logo() { return (HBITMAP)SendMessageA(Control(ID_LOGO_STATIC), STM_GETIMAGE, IMAGE_BITMAP, 0); }

    // Every control's size as made at dpi, the font's height and the logo's size. With made, the
    // places too, as they hold before the first layout.
    void ExpectControlsAt(int dpi, bool made, const char* file = __builtin_FILE(), int line = __builtin_LINE())
    {
        ::testing::ScopedTrace caller(file, line, "ExpectControlsAt " + std::to_string(dpi));
        for (const Made& m : MADE) {
            SCOPED_TRACE(testing::Message() << "id " << m.id);
            RECT rect = RectInParent(m.id);
            if (made) {
                ExpectScaled(rect.left, m.x, dpi, "x");
                ExpectScaled(rect.top, m.y, dpi, "y");
            }
            if (m.id == ID_DATASET_LIST && !made) continue;
            ExpectScaled(rect.right - rect.left, m.width, dpi, "the width");
            if (m.height > 0) ExpectScaled(rect.bottom - rect.top, m.height, dpi, "the height");
            else EXPECT_GE(rect.bottom - rect.top, ScaledFont(dpi)) << "a combo box lower than its font";
        }
        LOGFONTA font;
        ASSERT_NE(GetObjectA(Font(), sizeof font, &font), 0);
        EXPECT_EQ(font.lfHeight, ScaledFont(dpi));
        EXPECT_STREQ(font.lfFaceName, "MS Shell Dlg");
        for (const Made& m : MADE) {
            if (m.id != ID_LOGO_STATIC) {
                EXPECT_EQ((HFONT)SendMessageA(Control(m.id), WM_GETFONT, 0, 0), Font()) << "id " << m.id;
            }
        }
        BITMAP logo;
        ASSERT_NE(GetObjectA(Logo(), sizeof logo, &logo), 0);
        EXPECT_EQ(logo.bmWidth, 256 * dpi / 96);
        EXPECT_EQ(logo.bmHeight, 128 * dpi / 96);
    }

    // The layout of a client area of width x height at dpi.
    void ExpectLayoutAt(int dpi, const char* file = __builtin_FILE(), int line = __builtin_LINE())
    {
        ::testing::ScopedTrace caller(file, line, "ExpectLayoutAt " + std::to_string(dpi));
        RECT client;
        GetClientRect(window_, &client);
        int w = client.right, h = client.bottom;
        RECT logo = RectInParent(ID_LOGO_STATIC);
        ExpectScaled(w - logo.left, 256, dpi, "the column's width");
        EXPECT_EQ(logo.right, w);
        EXPECT_EQ(logo.top, 0);
        ExpectScaled(logo.bottom, 128, dpi, "the logo's bottom");
        RECT list = RectInParent(ID_DATASET_LIST);
        EXPECT_EQ(list.left, 0);
        EXPECT_EQ(list.top, 0);
        EXPECT_EQ(list.right, logo.left);
        EXPECT_EQ(list.bottom, h);
        for (const Placed& p : PLACED) {
            SCOPED_TRACE(testing::Message() << "id " << p.id);
            RECT rect = RectInParent(p.id);
            if (p.right) ExpectScaled(w - rect.right, 20, dpi, "the gap to the right edge");
            else ExpectScaled(rect.left - logo.left, 20, dpi, "the gap to the column's edge");
            ExpectScaled(rect.top - logo.bottom, p.row, dpi, "the row below the logo");
        }
    }

    static int ScaledFont(int dpi) { return 16 * dpi / 96; }
};

TEST_F(DisplayScaleTest, ThePrefixHasTheScalingAsked)
{
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), ExpectedDpi());
    ReleaseDC(nullptr, screen);
}

TEST_F(DisplayScaleTest, TheWindowAndItsControlsAreMadeScaled)
{
    int dpi = ExpectedDpi();
    RECT frame;
    GetWindowRect(window_, &frame);
    ExpectScaled(frame.right - frame.left, 600, dpi, "the window's width");
    ExpectScaled(frame.bottom - frame.top, 400, dpi, "the window's height");
    ExpectControlsAt(dpi, true);
}

TEST_F(DisplayScaleTest, TheLayoutIsScaled)
{
    int dpi = ExpectedDpi();
    // The client areas of the window made at 100 % and of one made larger and smaller by the user
    // (at 200 % the largest fills most of the test's 1280 x 1024 screen).
    const SIZE sizes[] = {{584, 362}, {620, 470}, {560, 330}};
    for (const SIZE& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.cx << " x " << size.cy << " at 96 DPI");
        int w = size.cx * dpi / 96, h = size.cy * dpi / 96;
        SetClientSize(window_, w, h);
        ExpectLayoutAt(dpi);
        std::string line = "Client rect: x: 0, y: 0, w: " + std::to_string(w) + ", h: " + std::to_string(h) + "\r\n";
        EXPECT_NE(log_.Text().find(line), std::string::npos) << log_.Text();
    }
}

// The caption as the control's font draws it fits inside the control's client area.
void ExpectCaptionsFit(HWND window, const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    ::testing::ScopedTrace caller(file, line, "ExpectCaptionsFit");
    for (const Made& m : MADE) {
        if (m.caption == nullptr) continue;
        SCOPED_TRACE(m.caption);
        HWND control = FindChildById(window, m.id);
        HDC dc = GetDC(control);
        HGDIOBJ previous = SelectObject(dc, (HFONT)SendMessageA(control, WM_GETFONT, 0, 0));
        SIZE text = {0, 0};
        EXPECT_TRUE(GetTextExtentPoint32A(dc, m.caption, lstrlenA(m.caption), &text));
        SelectObject(dc, previous);
        ReleaseDC(control, dc);
        RECT client;
        GetClientRect(control, &client);
        EXPECT_LE(text.cx, client.right) << "the caption is " << text.cx << " pixels wide";
        EXPECT_LE(text.cy, client.bottom) << "the caption is " << text.cy << " pixels high";
    }
}

TEST_F(DisplayScaleTest, EveryCaptionFitsItsControl)
{
    ExpectCaptionsFit(window_);
}

// The mean difference per colour channel between two pictures of one size.
double MeanDifference(const Picture& a, const Picture& b)
{
    if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 255;
    double sum = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        COLORREF p = a.pixels[i], q = b.pixels[i];
        sum += abs(GetRValue(p) - GetRValue(q)) + abs(GetGValue(p) - GetGValue(q)) + abs(GetBValue(p) - GetBValue(q));
    }
    return sum / (3.0 * (double)a.pixels.size());
}

// The picture shrunk (or grown) to width x height by weighting each source pixel with the part of
// it that a target pixel covers: what averaging the pixels makes of it.
Picture AreaAverage(const Picture& source, int width, int height)
{
    Picture target;
    target.width = width;
    target.height = height;
    double sx = (double)source.width / width, sy = (double)source.height / height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double r = 0, g = 0, b = 0, weight = 0;
            for (int v = (int)(y * sy); v < source.height && v < (y + 1) * sy; ++v)
                for (int u = (int)(x * sx); u < source.width && u < (x + 1) * sx; ++u) {
                    double cover = (std::min((x + 1) * sx, u + 1.0) - std::max(x * sx, (double)u)) *
                                   (std::min((y + 1) * sy, v + 1.0) - std::max(y * sy, (double)v));
                    COLORREF c = source.At(u, v);
                    r += cover * GetRValue(c), g += cover * GetGValue(c), b += cover * GetBValue(c);
                    weight += cover;
                }
            target.pixels.push_back(RGB((int)(r / weight + 0.5), (int)(g / weight + 0.5), (int)(b / weight + 0.5)));
        }
    return target;
}

// A bitmap resource of the test executable, which links the program's resources.
Picture ResourcePicture(int id)
{
    HBITMAP bitmap = (HBITMAP)LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0,
                                         LR_CREATEDIBSECTION);
    Picture picture = BitmapPicture(bitmap);
    DeleteObject(bitmap);
    return picture;
}

TEST_F(DisplayScaleTest, TheLogoIsTheDoubleSizePictureShrunkAndTheScreenShowsIt)
{
    int dpi = ExpectedDpi();
    Picture logo = BitmapPicture(Logo());
    Picture single = ResourcePicture(ID_LOGO_BITMAP), doubled = ResourcePicture(ID_LOGO_BITMAP_2X);
    ASSERT_EQ(single.width, 256);
    ASSERT_EQ(doubled.width, 512);
    ASSERT_EQ(logo.width, 256 * dpi / 96);
    ASSERT_EQ(logo.height, 128 * dpi / 96);
    if (dpi == 96) {
        EXPECT_TRUE(logo.pixels == single.pixels) << "at 100 % the logo is the stored bitmap";
    }
    if (dpi == 192) {
        EXPECT_TRUE(logo.pixels == doubled.pixels) << "at 200 % the logo is the double-size bitmap";
    }
    // Averaged, not picked, and from the double-size picture: under Wine at 150 % the logo differs
    // from the area average by 0.7 per channel, against 1.6 for every 1.33rd pixel picked and 2.2
    // for the single-size bitmap stretched.
    if (dpi != 96 && dpi != 192) {
        double difference = MeanDifference(logo, AreaAverage(doubled, logo.width, logo.height));
        EXPECT_LT(difference, 1.0) << "the mean difference per channel from the area average";
    }

    ShowWindow(window_, SW_SHOWNORMAL);
    ASSERT_TRUE(PumpUntilPainted(window_));
    Picture shown = ScreenPicture(window_, RectInParent(ID_LOGO_STATIC));
    EXPECT_TRUE(shown.pixels == logo.pixels) << "the screen does not show the logo's bitmap";
}

TEST_F(DisplayScaleTest, AChangeOfScalingScalesEverythingToTheNewDpi)
{
    int own = ExpectedDpi();
    for (int dpi : {192, 96, 144, own}) {
        SCOPED_TRACE(testing::Message() << "to " << dpi << " DPI");
        HFONT oldFont = Font();
        HBITMAP oldLogo = Logo();
        RECT frame;
        GetWindowRect(window_, &frame);
        RECT suggested = {frame.left, frame.top, frame.left + 600 * dpi / 96, frame.top + 400 * dpi / 96};
        std::string before = log_.Text();
        EXPECT_EQ(SendMessageA(window_, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), (LPARAM)&suggested), 0);
        GetWindowRect(window_, &frame);
        EXPECT_EQ(frame.right - frame.left, suggested.right - suggested.left);
        EXPECT_EQ(frame.bottom - frame.top, suggested.bottom - suggested.top);
        ExpectControlsAt(dpi, false);
        ExpectLayoutAt(dpi);
        ExpectCaptionsFit(window_);
        // The old font and logo are released once replaced.
        EXPECT_EQ(GetObjectType(oldFont), 0u);
        EXPECT_EQ(GetObjectType(oldLogo), 0u);
        EXPECT_NE(log_.Text().find("Client rect: ", before.size()), std::string::npos) << "not laid out again";
    }
}

INT_PTR CALLBACK PlainDialogProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

// The progress dialog is made from its template in dialog units of its font, whose pixel size the
// system takes from the display's DPI: it grows with the scaling by itself, as far as the font's
// sizes go (under Wine 850 x 103 at 150 % and 1150 x 134 at 200 %, against 600 x 69 at 100 %).
TEST_F(DisplayScaleTest, TheProgressDialogScalesItself)
{
    int dpi = ExpectedDpi();
    HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(ID_PROGRESS_DIALOG), nullptr,
                                     PlainDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    RECT client;
    GetClientRect(dialog, &client);
    DestroyWindow(dialog);
    EXPECT_NEAR(client.right, At(600, dpi), At(600, dpi) / 10);
    EXPECT_NEAR(client.bottom, At(69, dpi), At(69, dpi) / 10);
}

}  // namespace
