// The resources linked into the program: icon group, logo bitmap, manifest and both dialog
// templates, read back from the module and, for the progress dialog, created for real.
#include <gtest/gtest.h>
#include "common/win32/win32.h"

#include <string>
#include <vector>

#include "common/control_ids.h"
#include "common/win32/find_child.h"

namespace {

const WORD SWEDISH = MAKELANGID(LANG_SWEDISH, SUBLANG_SWEDISH);

INT_PTR CALLBACK PlainDialogProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

// The bytes of one of the module's resources; the neutral language finds what FindResourceA finds.
std::string ResourceBytes(LPCSTR type, LPCSTR name, WORD language = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL))
{
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceExA(module, type, name, language);
    if (found == nullptr) return "";
    HGLOBAL loaded = LoadResource(module, found);
    return std::string((const char*)LockResource(loaded), SizeofResource(module, found));
}

// Reads the fields of a dialog template in order.
class TemplateReader {
public:
    explicit TemplateReader(const std::string& bytes) : bytes_(bytes) {}
    WORD Word() { return Take<WORD>(); }
    DWORD Dword() { return Take<DWORD>(); }
    short Short() { return Take<short>(); }
    BYTE Byte() { return Take<BYTE>(); }
    // A string or an ordinal; ordinals of the standard control classes come back as their names.
    std::string StringOrOrdinal()
    {
        WORD first = Peek();
        if (first == 0xFFFF) {
            Word();
            WORD ordinal = Word();
            static const char* const names[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};
            if (ordinal >= 0x80 && ordinal <= 0x85) return names[ordinal - 0x80];
            return "#" + std::to_string(ordinal);
        }
        return String();
    }
    // A zero-terminated UTF-16 string, returned as Windows-1252 like the program's own literals.
    std::string String()
    {
        std::wstring wide;
        for (WORD c = Word(); c != 0; c = Word()) wide += (wchar_t)c;
        char narrow[256] = "";
        WideCharToMultiByte(1252, 0, wide.c_str(), -1, narrow, sizeof narrow, nullptr, nullptr);
        return narrow;
    }
    void AlignToDword() { offset_ = (offset_ + 3) & ~(size_t)3; }
    bool Overrun() const { return overrun_; }

private:
    WORD Peek()
    {
        size_t keep = offset_;
        WORD w = Word();
        offset_ = keep;
        return w;
    }
    template <typename T> T Take()
    {
        T value = T();
        if (offset_ + sizeof(T) > bytes_.size()) {
            overrun_ = true;
            return value;
        }
        memcpy(&value, bytes_.data() + offset_, sizeof(T));
        offset_ += sizeof(T);
        return value;
    }
    const std::string& bytes_;
    size_t offset_ = 0;
    bool overrun_ = false;
};

struct DialogHeader {
    DWORD style;
    WORD itemCount;
    short x, y, cx, cy;
    std::string menu, windowClass, caption;
    WORD pointSize, weight;
    BYTE italic, charset;
    std::string face;
};

// The readers' failures point at the caller's line.
DialogHeader ReadHeader(TemplateReader& reader, const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    ::testing::ScopedTrace caller(file, line, "ReadHeader");
    DialogHeader h;
    EXPECT_EQ(reader.Word(), 1);       // dlgVer: an extended template
    EXPECT_EQ(reader.Word(), 0xFFFF);  // signature
    EXPECT_EQ(reader.Dword(), 0u);     // help id
    EXPECT_EQ(reader.Dword(), 0u);     // extended style
    h.style = reader.Dword();
    h.itemCount = reader.Word();
    h.x = reader.Short();
    h.y = reader.Short();
    h.cx = reader.Short();
    h.cy = reader.Short();
    h.menu = reader.StringOrOrdinal();
    h.windowClass = reader.StringOrOrdinal();
    h.caption = reader.String();
    h.pointSize = reader.Word();
    h.weight = reader.Word();
    h.italic = reader.Byte();
    h.charset = reader.Byte();
    h.face = reader.String();
    return h;
}

struct DialogItem {
    DWORD style;
    short x, y, cx, cy;
    DWORD id;
    std::string windowClass, text;
};

DialogItem ReadItem(TemplateReader& reader, const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    ::testing::ScopedTrace caller(file, line, "ReadItem");
    DialogItem item;
    reader.AlignToDword();
    EXPECT_EQ(reader.Dword(), 0u);  // help id
    EXPECT_EQ(reader.Dword(), 0u);  // extended style
    item.style = reader.Dword();
    item.x = reader.Short();
    item.y = reader.Short();
    item.cx = reader.Short();
    item.cy = reader.Short();
    item.id = reader.Dword();
    item.windowClass = reader.StringOrOrdinal();
    item.text = reader.StringOrOrdinal();
    EXPECT_EQ(reader.Word(), 0);  // no creation data
    return item;
}

TEST(Resources, ProgressDialogTemplate)
{
    std::string bytes = ResourceBytes(RT_DIALOG, MAKEINTRESOURCEA(ID_PROGRESS_DIALOG), SWEDISH);
    ASSERT_FALSE(bytes.empty()) << "no Swedish dialog 500";
    TemplateReader reader(bytes);
    DialogHeader h = ReadHeader(reader);
    EXPECT_EQ(h.style, 0x10C00040u);
    EXPECT_EQ(h.itemCount, 1);
    EXPECT_EQ(h.x, 0);
    EXPECT_EQ(h.y, 0);
    EXPECT_EQ(h.cx, 200);
    EXPECT_EQ(h.cy, 25);
    EXPECT_EQ(h.menu, "");
    EXPECT_EQ(h.windowClass, "");
    EXPECT_EQ(h.caption, "Nerladdning pågår");
    EXPECT_EQ(h.pointSize, 14);
    EXPECT_EQ(h.weight, 0);
    EXPECT_EQ(h.italic, 0);
    EXPECT_EQ(h.charset, 1);
    EXPECT_EQ(h.face, "Ms Shell Dlg");
    DialogItem bar = ReadItem(reader);
    EXPECT_EQ(bar.id, (DWORD)ID_PROGRESS_BAR);
    EXPECT_STRCASEEQ(bar.windowClass.c_str(), "msctls_progress32");
    EXPECT_EQ(bar.text, "progressbar");
    EXPECT_EQ(bar.style, 0x50800001u);
    EXPECT_EQ(bar.x, 10);
    EXPECT_EQ(bar.y, 10);
    EXPECT_EQ(bar.cx, 180);
    EXPECT_EQ(bar.cy, 5);
    EXPECT_FALSE(reader.Overrun());
}

TEST(Resources, ProgressDialogShowsItsSwedishCaptionAtRunTime)
{
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(ID_PROGRESS_DIALOG), nullptr,
                                     PlainDialogProc, 0);
    ASSERT_NE(dialog, nullptr) << GetLastError();
    char caption[64] = "";
    GetWindowTextA(dialog, caption, sizeof caption);
    EXPECT_STREQ(caption, "Nerladdning p\xE5g\xE5r");
    HWND bar = FindChildById(dialog, ID_PROGRESS_BAR);
    ASSERT_NE(bar, nullptr);
    char barClass[64] = "";
    GetClassNameA(bar, barClass, sizeof barClass);
    EXPECT_STRCASEEQ(barClass, "msctls_progress32");
    DestroyWindow(dialog);
}

struct SetupItemRow {
    const char* windowClass;
    DWORD id;
    const char* text;
    short x, y, cx, cy;
    DWORD style;
};

TEST(Resources, SerialSetupDialogTemplate)
{
    std::string bytes = ResourceBytes(RT_DIALOG, "ID_SERIALSETUP_DIALOG", SWEDISH);
    ASSERT_FALSE(bytes.empty()) << "no Swedish dialog named ID_SERIALSETUP_DIALOG";
    TemplateReader reader(bytes);
    DialogHeader h = ReadHeader(reader);
    EXPECT_EQ(h.style, 0x80C80040u);
    EXPECT_EQ(h.cx, 400);
    EXPECT_EQ(h.cy, 200);
    EXPECT_EQ(h.caption, "Serial port configuration");
    EXPECT_EQ(h.pointSize, 12);
    EXPECT_EQ(h.weight, 0);
    EXPECT_EQ(h.italic, 0);
    EXPECT_EQ(h.charset, 1);
    EXPECT_EQ(h.face, "MS Shell Dlg");
    const SetupItemRow rows[] = {
        {"Static", 0, "Baudhastighet", 0, 0, 0, 0, 0x50020000},
        {"ComboBox", 777, "", 0, 0, 0, 0, 0x50000000},
        {"Static", 0, "Paritet", 0, 0, 0, 0, 0x50020000},
        {"Button", 202, "Ingen", 0, 0, 0, 0, 0x50000009},
        {"Button", 203, "Märke", 0, 0, 0, 0, 0x50000009},
        {"Button", 204, "Blank", 0, 0, 0, 0, 0x50000009},
        {"Button", 205, "Udda", 0, 0, 0, 0, 0x50000009},
        {"Button", 206, "Jämn", 0, 0, 0, 0, 0x50000009},
        {"Static", 0, "Stoppbitar", 0, 0, 0, 0, 0x50020000},
        {"Button", 208, "1", 0, 0, 0, 0, 0x50000009},
        {"Button", 209, "2", 0, 0, 0, 0, 0x50000009},
        {"Static", 0, "Flödeskontroll", 0, 0, 0, 0, 0x50020000},
        {"Button", 211, "Ingen", 0, 0, 0, 0, 0x50000009},
        {"Button", 212, "Mjukvara", 0, 0, 0, 0, 0x50000009},
        {"Button", 213, "Hårdvara", 0, 0, 0, 0, 0x50000009},
        {"Button", 200, "Spara", 200, 200, 80, 22, 0x50010000},
        {"Button", 201, "Avbryt", 100, 200, 80, 22, 0x50010000},
    };
    ASSERT_EQ(h.itemCount, sizeof rows / sizeof rows[0]);
    for (const SetupItemRow& row : rows) {
        DialogItem item = ReadItem(reader);
        SCOPED_TRACE(row.text);
        EXPECT_STRCASEEQ(item.windowClass.c_str(), row.windowClass);
        EXPECT_EQ(item.id, row.id);
        EXPECT_EQ(item.text, row.text);
        EXPECT_EQ(item.x, row.x);
        EXPECT_EQ(item.y, row.y);
        EXPECT_EQ(item.cx, row.cx);
        EXPECT_EQ(item.cy, row.cy);
        EXPECT_EQ(item.style, row.style) << std::hex << item.style;
    }
    EXPECT_FALSE(reader.Overrun());
}

TEST(Resources, IconGroupHoldsFourSizesUpTo256PixelsAt32Bits)
{
    std::string group = ResourceBytes(RT_GROUP_ICON, MAKEINTRESOURCEA(ID_APP_ICON));
    ASSERT_GE(group.size(), 6u);
    const BYTE* p = (const BYTE*)group.data();
    WORD count = (WORD)(p[4] | (p[5] << 8));
    ASSERT_EQ(count, 4);
    ASSERT_EQ(group.size(), 6u + 14u * count);
    // Explorer's large icons and high-DPI screens take the 256-pixel image, whose size the group
    // gives as 0.
    const int sizes[] = {16, 32, 48, 256};
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(sizes[i]);
        const BYTE* entry = p + 6 + 14 * i;
        EXPECT_EQ(entry[0], sizes[i] & 0xFF);
        EXPECT_EQ(entry[1], sizes[i] & 0xFF);
        EXPECT_EQ(entry[6] | (entry[7] << 8), 32) << "bits per pixel";
        // The image itself: a bitmap of that width, and twice its height for the colours and the mask.
        std::string image = ResourceBytes(RT_ICON, MAKEINTRESOURCEA(entry[12] | (entry[13] << 8)));
        ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER));
        BITMAPINFOHEADER header;
        memcpy(&header, image.data(), sizeof header);
        EXPECT_EQ(header.biWidth, sizes[i]);
        EXPECT_EQ(header.biHeight, 2 * sizes[i]);
        EXPECT_EQ(header.biBitCount, 32);
    }
    HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(ID_APP_ICON));
    EXPECT_NE(icon, nullptr);
    HICON large = (HICON)LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(ID_APP_ICON), IMAGE_ICON, 256, 256, 0);
    ASSERT_NE(large, nullptr);
    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(large, &info));
    BITMAP colour;
    ASSERT_NE(GetObjectA(info.hbmColor, sizeof colour, &colour), 0);
    EXPECT_EQ(colour.bmWidth, 256);
    EXPECT_EQ(colour.bmHeight, 256);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(large);
}

TEST(Resources, LogoIsAn256By128BottomUpUncompressed24BitBitmap)
{
    std::string bytes = ResourceBytes(RT_BITMAP, MAKEINTRESOURCEA(ID_LOGO_BITMAP));
    ASSERT_GE(bytes.size(), sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER header;
    memcpy(&header, bytes.data(), sizeof header);
    EXPECT_EQ(header.biSize, sizeof header);
    EXPECT_EQ(header.biWidth, 256);
    EXPECT_EQ(header.biHeight, 128) << "a positive height stores the rows bottom-up";
    EXPECT_EQ(header.biBitCount, 24);
    EXPECT_EQ(header.biCompression, (DWORD)BI_RGB);
    EXPECT_EQ(bytes.size(), sizeof header + 256u * 3u * 128u);
}

TEST(Resources, ManifestAsksForVersionSixOfTheCommonControls)
{
    std::string manifest = ResourceBytes(MAKEINTRESOURCEA(24), MAKEINTRESOURCEA(1));
    ASSERT_FALSE(manifest.empty());
    auto count = [&](const std::string& needle) {
        size_t n = 0;
        for (size_t at = manifest.find(needle); at != std::string::npos; at = manifest.find(needle, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("<assemblyIdentity"), 2u);
    EXPECT_EQ(count("<dependentAssembly>"), 1u);
    EXPECT_EQ(count("type=\"win32\""), 2u);
    EXPECT_EQ(count("version=\"5.1.0.0\""), 1u);
    EXPECT_EQ(count("processorArchitecture=\"x86\""), 2u);
    EXPECT_EQ(count("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\" processorArchitecture=\"x86\" "
                    "publicKeyToken=\"6595b64144ccf1df\" language=\"*\""), 1u);
    // The application's own identity comes first, the dependency after it.
    EXPECT_LT(manifest.find("version=\"5.1.0.0\""), manifest.find("<dependency>"));
}

}  // namespace
