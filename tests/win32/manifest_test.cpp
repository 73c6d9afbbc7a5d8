// The manifests of both programs as Windows reads them (an activation context made from the exe's
// manifest resource): the run level and the Windows versions declared; the common controls of
// version 6 in the running zelkorva.exe; and the program's icon in zelkorva-cli.exe too.
#include <gtest/gtest.h>
#include "common/win32/win32.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include <set>
#include <string>

#include <psapi.h>

#include "support.h"
#include "tools/driver_actions.h"

namespace {

// The activation context of an exe's manifest (resource 1), released at the end of the scope.
class ManifestContext {
public:
    explicit ManifestContext(const std::string& program)
    {
        ACTCTXA request;
        ZeroMemory(&request, sizeof request);
        request.cbSize = sizeof request;
        request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
        request.lpSource = program.c_str();
        request.lpResourceName = MAKEINTRESOURCEA(1);
        handle = CreateActCtxA(&request);
        error = handle == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    }
    ~ManifestContext()
    {
        if (handle != INVALID_HANDLE_VALUE) ReleaseActCtx(handle);
    }
    HANDLE handle;
    DWORD error;
};

std::string ProgramFolder()
{
    std::string program = ProgramPath();
    return program.substr(0, program.find_last_of('\\') + 1);
}

std::string GuidText(const GUID& id)
{
    char text[40];
    snprintf(text, sizeof text, "{%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}", (unsigned long)id.Data1,
             id.Data2, id.Data3, id.Data4[0], id.Data4[1], id.Data4[2], id.Data4[3], id.Data4[4], id.Data4[5],
             id.Data4[6], id.Data4[7]);
    return text;
}

// The supportedOS ids of a context. The element is 20 bytes after a 4-byte count in the older
// layout, 32 bytes (with the highest version tested) after 8 bytes in the newer one.
std::set<std::string> SupportedSystems(HANDLE context)
{
    std::set<std::string> ids;
    unsigned char buffer[1024] = {};
    SIZE_T size = 0;
    if (!QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext, buffer, sizeof buffer,
                      &size)) {
        ids.insert("<QueryActCtxW failed: " + std::to_string(GetLastError()) + ">");
        return ids;
    }
    DWORD count = 0;
    memcpy(&count, buffer, sizeof count);
    size_t header = 0, stride = 0;
    if (size == 4 + count * 20) {
        header = 4;
        stride = 20;
    } else if (size == 8 + count * 32) {
        header = 8;
        stride = 32;
    } else {
        ids.insert("<unknown layout: " + std::to_string(size) + " bytes for " + std::to_string(count) + ">");
        return ids;
    }
    for (DWORD i = 0; i < count; ++i) {
        COMPATIBILITY_CONTEXT_ELEMENT element;
        memcpy(&element.Id, buffer + header + i * stride, sizeof element.Id);
        memcpy(&element.Type, buffer + header + i * stride + sizeof element.Id, sizeof element.Type);
        ids.insert(element.Type == ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS ? GuidText(element.Id) : "<not an OS>");
    }
    return ids;
}

TEST(Manifests, BothProgramsRunAsTheInvokerAndDeclareWindows7To11)
{
    const std::set<std::string> windows7To11 = {
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10 and 11
    };
    for (const char* file : {"zelkorva.exe", "zelkorva-cli.exe"}) {
        SCOPED_TRACE(file);
        ManifestContext context(ProgramFolder() + file);
        ASSERT_NE(context.handle, INVALID_HANDLE_VALUE) << "no activation context from the manifest: " << context.error;

        ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION runLevel;
        ZeroMemory(&runLevel, sizeof runLevel);
        SIZE_T size = 0;
        ASSERT_TRUE(QueryActCtxW(0, context.handle, nullptr, RunlevelInformationInActivationContext, &runLevel,
                                 sizeof runLevel, &size))
            << GetLastError();
        EXPECT_EQ(runLevel.RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
        EXPECT_EQ(runLevel.UiAccess, 0u);
        EXPECT_EQ(SupportedSystems(context.handle), windows7To11);
    }
}

// A setting of the manifest's windowsSettings as the activation context gives it, or "<none>".
std::string WindowsSetting(HANDLE context, const wchar_t* schema, const wchar_t* name)
{
    wchar_t value[128] = L"";
    SIZE_T written = 0;
    if (!QueryActCtxSettingsW(0, context, schema, name, value, sizeof value / sizeof value[0] - 1, &written))
        return "<none: " + std::to_string(GetLastError()) + ">";
    char narrow[128] = "";
    WideCharToMultiByte(CP_ACP, 0, value, -1, narrow, sizeof narrow, nullptr, nullptr);
    return narrow;
}

// The program lays itself out for each screen's scaling, so it declares per-monitor awareness
// (version 2, else 1), and true/pm for the Windows versions that read only dpiAware. Wine makes
// every process per-monitor aware whatever it declares, so the manifest is where this shows.
TEST(Manifests, TheProgramDeclaresPerMonitorAwareness)
{
    ManifestContext context(ProgramFolder() + "zelkorva.exe");
    ASSERT_NE(context.handle, INVALID_HANDLE_VALUE) << context.error;
    EXPECT_EQ(WindowsSetting(context.handle, L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"),
              "PerMonitorV2, PerMonitor");
    EXPECT_EQ(WindowsSetting(context.handle, L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"),
              "true/pm");
}

// The path of the comctl32.dll that a running process has loaded, lower case.
std::string LoadedCommonControls(HANDLE process)
{
    HMODULE modules[512];
    DWORD bytes = 0;
    if (!EnumProcessModules(process, modules, sizeof modules, &bytes))
        return "<EnumProcessModules failed: " + std::to_string(GetLastError()) + ">";
    for (DWORD i = 0; i < bytes / sizeof modules[0] && i < 512; ++i) {
        char path[MAX_PATH] = "";
        if (GetModuleFileNameExA(process, modules[i], path, sizeof path) == 0) continue;
        std::string lower = path;
        for (char& c : lower) c = (char)tolower((unsigned char)c);
        if (lower.size() >= 13 && lower.compare(lower.size() - 13, 13, "\\comctl32.dll") == 0) return lower;
    }
    return "<no comctl32.dll loaded>";
}

// Version 6 lives in the side-by-side store, version 5 in system32 (Wine's version 6 reports 5.81
// from DllGetVersion all the same, so the path is what tells them apart). The real program, started
// as a user starts it, with its window up.
TEST(Manifests, TheRunningProgramHasVersionSixOfTheCommonControls)
{
    ScratchWorkingFolder scratch;
    RunningZelkorva program;
    EXPECT_NE(program.Window(), nullptr) << "no main window appeared";
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, program.Id());
    std::string path = process != nullptr ? LoadedCommonControls(process)
                                          : "<OpenProcess failed: " + std::to_string(GetLastError()) + ">";
    if (process != nullptr) CloseHandle(process);
    EXPECT_NE(program.CloseAndWait().exitCode, -1) << "the program did not end when closed";
    EXPECT_NE(path.find("\\winsxs\\x86_microsoft.windows.common-controls_6595b64144ccf1df_6.0."), std::string::npos)
        << path;
}

// A resource of an exe loaded as data, or "<missing>".
std::string ExeResource(HMODULE module, LPCSTR type, LPCSTR name)
{
    HRSRC found = FindResourceA(module, name, type);
    if (found == nullptr) return "<missing>";
    const char* bytes = (const char*)LockResource(LoadResource(module, found));
    return bytes == nullptr ? "<missing>" : std::string(bytes, SizeofResource(module, found));
}

// Explorer and the console's title bar show the first icon group: the CLI's is the program's,
// group and images byte for byte.
TEST(ProgramIcon, TheCommandLineToolCarriesTheProgramsIcon)
{
    HMODULE gui = LoadLibraryExA((ProgramFolder() + "zelkorva.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HMODULE cli = LoadLibraryExA((ProgramFolder() + "zelkorva-cli.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(gui, nullptr);
    ASSERT_NE(cli, nullptr);
    std::string group = ExeResource(gui, RT_GROUP_ICON, MAKEINTRESOURCEA(1));
    ASSERT_GE(group.size(), 6u);
    EXPECT_EQ(ExeResource(cli, RT_GROUP_ICON, MAKEINTRESOURCEA(1)), group);
    // The group: a 6-byte header with the count, then 14 bytes per image ending in its icon id.
    unsigned count = (unsigned char)group[4] | (unsigned char)group[5] << 8;
    ASSERT_EQ(group.size(), 6u + count * 14u);
    for (unsigned i = 0; i < count; ++i) {
        unsigned id = (unsigned char)group[6 + i * 14 + 12] | (unsigned char)group[6 + i * 14 + 13] << 8;
        SCOPED_TRACE(id);
        std::string image = ExeResource(gui, RT_ICON, MAKEINTRESOURCEA(id));
        EXPECT_NE(image, "<missing>");
        std::string cliImage = ExeResource(cli, RT_ICON, MAKEINTRESOURCEA(id));
        EXPECT_TRUE(cliImage == image) << "the CLI's image (" << cliImage.size()
                                       << " bytes) differs from the program's (" << image.size() << " bytes)";
    }
    FreeLibrary(gui);
    FreeLibrary(cli);
}

}  // namespace
