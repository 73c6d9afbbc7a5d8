// The version block of both programs as Windows reads it: the numbers and texts that Explorer's
// properties, an installer and an IT department see, from the project's version.
#include <gtest/gtest.h>
#include "common/win32/win32.h"

#include <stdio.h>

#include <string>
#include <vector>

#include "support.h"

#ifndef ZELKORVA_PROJECT_VERSION
#error "ZELKORVA_PROJECT_VERSION must be the CMake project's version"
#endif
#ifndef ZELKORVA_BUILD_NUMBER
#error "ZELKORVA_BUILD_NUMBER must be the build's number (the fourth field of the file version)"
#endif

namespace {

struct VersionBlock {
    std::vector<char> bytes;

    // The text of a value in the Swedish table, or "<missing>".
    std::string Text(const char* name)
    {
        std::string path = std::string("\\StringFileInfo\\041D04E4\\") + name;
        char* text = nullptr;
        UINT length = 0;
        if (!VerQueryValueA(bytes.data(), path.c_str(), (void**)&text, &length) || text == nullptr) return "<missing>";
        return text;
    }
};

VersionBlock ReadVersionBlock(const std::string& program)
{
    VersionBlock block;
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(program.c_str(), &ignored);
    if (size == 0) return block;
    block.bytes.resize(size);
    if (!GetFileVersionInfoA(program.c_str(), 0, size, block.bytes.data())) block.bytes.clear();
    return block;
}

TEST(VersionInfo, BothProgramsCarryTheProjectVersionInASwedishBlock)
{
    unsigned major = 99, minor = 99, patch = 99;
    ASSERT_EQ(sscanf(ZELKORVA_PROJECT_VERSION, "%u.%u.%u", &major, &minor, &patch), 3);
    std::string folder = ProgramPath().substr(0, ProgramPath().find_last_of('\\') + 1);
    const struct {
        const char* file;
        const char* description;
    } programs[] = {
        {"zelkorva.exe", "Zelkorva Downloader"},
        {"zelkorva-cli.exe", "Zelkorva Downloader, kommandoradsverktyg"},
    };
    for (const auto& program : programs) {
        SCOPED_TRACE(program.file);
        VersionBlock block = ReadVersionBlock(folder + program.file);
        ASSERT_FALSE(block.bytes.empty()) << "no version block: " << GetLastError();

        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueA(block.bytes.data(), "\\", (void**)&fixed, &length));
        ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
        EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
        EXPECT_EQ(fixed->dwFileVersionMS, (major << 16) | minor);
        EXPECT_EQ(fixed->dwFileVersionLS, (patch << 16) | ZELKORVA_BUILD_NUMBER);
        EXPECT_EQ(fixed->dwProductVersionMS, (major << 16) | minor);
        EXPECT_EQ(fixed->dwProductVersionLS, patch << 16);
        EXPECT_EQ(fixed->dwFileType, (DWORD)VFT_APP);

        WORD* translation = nullptr;
        ASSERT_TRUE(VerQueryValueA(block.bytes.data(), "\\VarFileInfo\\Translation", (void**)&translation, &length));
        ASSERT_EQ(length, 4u);
        EXPECT_EQ(translation[0], 0x041D);
        EXPECT_EQ(translation[1], 1252);

        EXPECT_EQ(block.Text("FileVersion"), ZELKORVA_PROJECT_VERSION "." + std::to_string(ZELKORVA_BUILD_NUMBER));
        EXPECT_EQ(block.Text("ProductVersion"), ZELKORVA_PROJECT_VERSION);
        EXPECT_EQ(block.Text("ProductName"), "Zelkorva Downloader");
        EXPECT_EQ(block.Text("CompanyName"), "Zelkorva");
        EXPECT_EQ(block.Text("FileDescription"), program.description);
        EXPECT_EQ(block.Text("OriginalFilename"), program.file);
    }
}

}  // namespace
