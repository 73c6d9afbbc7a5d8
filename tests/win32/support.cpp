// The message-box observer, the counting dump blocks, the recorded pause, the main window and
// zelkorva.exe as a process, the small disk and the system's SHA-256, for the Win32 tests.
#include "support.h"

#include <sddl.h>
// Not in <windows.h> without the rarely used parts.
#include <wincrypt.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "common/control_ids.h"
#include "common/dump_memory.h"
#include "common/win32/find_child.h"
#include "common/win32/message_box.h"
#include "data/win32/download_button.h"
#include "link/serial_line.h"
#include "tools/driver_actions.h"
#include "tools/main_window_host.h"

#include <gtest/gtest.h>

static std::vector<ShownBox> RecordedBoxes;
static std::vector<int> PendingAnswers;
static std::string RealBoxCaption;

static int WINAPI RecordBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    if (!RealBoxCaption.empty() && caption != nullptr && RealBoxCaption == caption) {
        RealBoxCaption.clear();
        return MessageBoxA(owner, text, caption, type);
    }
    RecordedBoxes.push_back({owner, text ? text : "<null>", caption ? caption : "<null>", type});
    if (PendingAnswers.empty()) return IDOK;
    int answer = PendingAnswers.front();
    PendingAnswers.erase(PendingAnswers.begin());
    return answer;
}

BoxRecorder::BoxRecorder(std::vector<int> answers) : previous_(MessageBoxShower)
{
    RecordedBoxes.clear();
    PendingAnswers = answers;
    RealBoxCaption.clear();
    MessageBoxShower = RecordBox;
}

BoxRecorder::~BoxRecorder()
{
    MessageBoxShower = previous_;
}

const std::vector<ShownBox>& BoxRecorder::Boxes() const
{
    return RecordedBoxes;
}

void BoxRecorder::ShowForReal(const char* caption)
{
    RealBoxCaption = caption != nullptr ? caption : "";
}

// A box as a failure shows it.
static std::string Described(const ShownBox& box)
{
    return "\"" + box.caption + "\": " + ::testing::PrintToString(box.text) + ", type " + std::to_string(box.type);
}

void ExpectOneBox(const std::vector<ShownBox>& boxes, HWND owner, const char* caption, const char* text, UINT type,
                  const char* file, int line)
{
    if (boxes.size() != 1) {
        std::string shown;
        for (const ShownBox& box : boxes) shown += "\n  " + Described(box);
        ADD_FAILURE_AT(file, line) << "expected one box, \"" << caption << "\", but " << boxes.size() << " were shown"
                                   << shown;
        return;
    }
    const ShownBox& box = boxes[0];
    if (box.owner != owner) ADD_FAILURE_AT(file, line) << "the box's owner is " << box.owner << ", not " << owner;
    if (box.caption != caption)
        ADD_FAILURE_AT(file, line) << "the box's caption is \"" << box.caption << "\", not \"" << caption << "\"";
    if (box.text != text)
        ADD_FAILURE_AT(file, line) << "the box's text is " << ::testing::PrintToString(box.text) << ", not "
                                   << ::testing::PrintToString(std::string(text));
    if (box.type != type) ADD_FAILURE_AT(file, line) << "the box's type is " << box.type << ", not " << type;
}

std::set<void*> LiveBlocks;
bool ReleasedUnknownBlock = false;
size_t RefusedSize = 0;
// Every block allocated, by its address, with its size.
static std::map<void*, size_t> AllocatedBlocks;

void* CountingAllocate(size_t byteCount)
{
    if (byteCount == RefusedSize) return nullptr;
    void* block = malloc(byteCount);
    if (block == nullptr) return nullptr;
    LiveBlocks.insert(block);
    AllocatedBlocks[block] = byteCount;
    return block;
}

void CountingRelease(void* block)
{
    if (block == nullptr) return;
    // A block that is not alive is only noted: the test says what went wrong instead of ending
    // in a wrecked heap.
    if (LiveBlocks.erase(block) == 0) {
        ReleasedUnknownBlock = true;
        return;
    }
    memset(block, 0xDD, AllocatedBlocks[block]);
}

bool InsideReleasedBlock(const void* address)
{
    const char* at = (const char*)address;
    for (const auto& allocated : AllocatedBlocks) {
        const char* start = (const char*)allocated.first;
        if (LiveBlocks.count(allocated.first) == 0 && at >= start && at < start + allocated.second) return true;
    }
    return false;
}

static void FreeAllocatedBlocks()
{
    for (const auto& allocated : AllocatedBlocks) free(allocated.first);
    AllocatedBlocks.clear();
    LiveBlocks.clear();
}

void StartCountingDumpBlocks()
{
    free(DumpBuffer);
    DumpBuffer = nullptr;
    FreeAllocatedBlocks();
    ReleasedUnknownBlock = false;
    RefusedSize = 0;
    DumpAllocate = CountingAllocate;
    DumpRelease = CountingRelease;
}

void EndCountingDumpBlocks(const char* file, int line)
{
    DumpRelease(DumpBuffer);
    DumpBuffer = nullptr;
    if (!LiveBlocks.empty()) ADD_FAILURE_AT(file, line) << LiveBlocks.size() << " dump blocks leaked";
    if (ReleasedUnknownBlock) ADD_FAILURE_AT(file, line) << "a block was released twice or was never allocated";
    FreeAllocatedBlocks();
    DumpAllocate = malloc;
    DumpRelease = free;
}

static uint32_t PausedMilliseconds = 0;

static void RecordPause(uint32_t milliseconds)
{
    PausedMilliseconds += milliseconds;
}

PauseRecorder::PauseRecorder() : real_(PauseSleep)
{
    PausedMilliseconds = 0;
    PauseSleep = RecordPause;
}

PauseRecorder::~PauseRecorder()
{
    PauseSleep = real_;
}

uint32_t PauseRecorder::Milliseconds() const
{
    return PausedMilliseconds;
}

void PauseRecorder::SleepForReal()
{
    PauseSleep = real_;
}

void SetClientSize(HWND window, int width, int height)
{
    RECT frame = {0, 0, width, height};
    AdjustWindowRectEx(&frame, (DWORD)GetWindowLongA(window, GWL_STYLE), FALSE,
                       (DWORD)GetWindowLongA(window, GWL_EXSTYLE));
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ExpectSystemErrorLine(const std::string& text, const std::string& start, unsigned long error,
                           const char* file, int line)
{
    std::string end = " (" + std::to_string(error) + ").\r\n";
    bool framed = text.size() > start.size() + end.size() && text.compare(0, start.size(), start) == 0 &&
                  text.compare(text.size() - end.size(), end.size(), end) == 0;
    bool oneLine = text.find('\n') == text.size() - 1;
    if (!framed || !oneLine)
        ADD_FAILURE_AT(file, line) << "expected one line \"" << start << "...\" ending in " << ::testing::PrintToString(end)
                                   << ", got " << ::testing::PrintToString(text);
}

// Where the program keeps the last port, as a user would find it with regedit.
static const char LAST_PORT_KEY[] = "Software\\Zelkorva";
static const char LAST_PORT_VALUE[] = "LastPort";

void ForgetLastPort()
{
    RegDeleteTreeA(HKEY_CURRENT_USER, LAST_PORT_KEY);
}

bool PutLastPortValue(DWORD type, const std::string& bytes)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, LAST_PORT_KEY, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != 0)
        return false;
    bool written = RegSetValueExA(key, LAST_PORT_VALUE, 0, type, (const BYTE*)bytes.data(), (DWORD)bytes.size()) == 0;
    RegCloseKey(key);
    return written;
}

std::string LastPortValue()
{
    char value[256] = "";
    DWORD type = REG_NONE, size = sizeof value - 1;
    LONG error = RegGetValueA(HKEY_CURRENT_USER, LAST_PORT_KEY, LAST_PORT_VALUE, RRF_RT_ANY, &type, value, &size);
    if (error != 0) return "<none>";
    if (type != REG_SZ) return "<type " + std::to_string(type) + ">";
    return value;
}

RefusingLastPortKey::RefusingLastPortKey(DWORD refused)
{
    ForgetLastPort();
    char descriptor[64];
    snprintf(descriptor, sizeof descriptor, "D:(D;;0x%lx;;;WD)(A;;KA;;;WD)", (unsigned long)refused);
    PSECURITY_DESCRIPTOR security = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(descriptor, SDDL_REVISION_1, &security, nullptr)) return;
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, LAST_PORT_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) == 0) {
        made_ = RegSetValueExA(key, LAST_PORT_VALUE, 0, REG_SZ, (const BYTE*)"COM7", 5) == 0 &&
                RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, security) == 0;
        RegCloseKey(key);
    }
    LocalFree(security);
}

RefusingLastPortKey::~RefusingLastPortKey()
{
    ForgetLastPort();
}

void MainWindowFixture::SetUp()
{
    ForgetLastPort();
    window_ = CreateHostedMainWindow();
    ASSERT_NE(window_, nullptr);
}

void MainWindowFixture::TearDown()
{
    DestroyHostedMainWindow(window_);
    ForgetLastPort();
}

HWND MainWindowFixture::Control(int id)
{
    return FindChildById(window_, id);
}

RECT MainWindowFixture::RectInParent(int id)
{
    RECT rect = {0, 0, 0, 0};
    GetWindowRect(Control(id), &rect);
    MapWindowPoints(HWND_DESKTOP, window_, (POINT*)&rect, 2);
    return rect;
}

std::vector<std::string> MainWindowFixture::ListLines()
{
    std::vector<std::string> lines;
    HWND list = Control(ID_DATASET_LIST);
    int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        char line[200] = "";
        SendMessageA(list, LB_GETTEXT, i, (LPARAM)line);
        lines.push_back(line);
    }
    return lines;
}

void Press(HWND window, int id)
{
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)FindChildById(window, id));
}

std::string WithoutAddresses(const std::string& log)
{
    std::string kept;
    for (size_t start = 0; start < log.size();) {
        size_t end = log.find('\n', start);
        end = end == std::string::npos ? log.size() : end + 1;
        if (log.compare(start, 11, "   data: 0x") != 0) kept += log.substr(start, end - start);
        start = end;
    }
    return kept;
}

std::string SimulatorDump(const char* port)
{
    const char* folder = getenv("SIMULATOR_DUMPS");
    if (folder == nullptr) return "<SIMULATOR_DUMPS not set>";
    return ReadBytes(HostPath(std::string(folder) + "/dump-" + port + ".bin"));
}

// A program the build puts beside the test executables.
static std::string BesideTheTests(const char* name)
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of('\\') + 1) + name;
}

std::string ProgramPath()
{
    return BesideTheTests("zelkorva.exe");
}

std::string CliPath()
{
    return BesideTheTests("zelkorva-cli.exe");
}

RunningZelkorva::RunningZelkorva()
    : RunningProgram(ProgramPath(), {}), window_(WaitForProgramWindow(Id(), (DWORD)PROGRAM_BOUND_MS))
{
}

ProgramRun RunningZelkorva::CloseAndWait()
{
    if (window_ == nullptr) return Wait(0);
    PostMessageA(window_, WM_CLOSE, 0, 0);
    return Wait(PROGRAM_BOUND_MS);
}

std::string SystemsWords(DWORD error)
{
    char text[512];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                                  sizeof text, nullptr);
    std::string words(text, length);
    while (!words.empty() && strchr("\r\n. ", words.back()) != nullptr) words.pop_back();
    return words;
}

const char SMALL_DISK_MISSING[] = "no small disk: ZELKORVA_SMALL_DISK is not set (scripts/with-small-disk.sh mounts one as root)";

std::string SmallDiskFolder()
{
    const char* disk = getenv("ZELKORVA_SMALL_DISK");
    return disk != nullptr && disk[0] != '\0' ? HostPath(disk) : std::string();
}

bool FillDisk(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char block[4096];
    memset(block, 'f', sizeof block);
    DWORD written = 0;
    while (WriteFile(file, block, sizeof block, &written, nullptr) && written > 0) {}
    DWORD error = GetLastError();
    CloseHandle(file);
    return error == ERROR_DISK_FULL;
}

std::string SystemSha256(const std::string& bytes)
{
    HCRYPTPROV provider = 0;
    HCRYPTHASH hash = 0;
    unsigned char digest[32];
    DWORD size = sizeof digest;
    bool made = CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT) &&
                CryptCreateHash(provider, CALG_SHA_256, 0, 0, &hash) &&
                CryptHashData(hash, (const BYTE*)bytes.data(), (DWORD)bytes.size(), 0) &&
                CryptGetHashParam(hash, HP_HASHVAL, digest, &size, 0) && size == sizeof digest;
    if (hash != 0) CryptDestroyHash(hash);
    if (provider != 0) CryptReleaseContext(provider, 0);
    if (!made) return "<no SHA-256 from the system>";
    std::string hex;
    for (unsigned char byte : digest) {
        char pair[3];
        snprintf(pair, sizeof pair, "%02x", byte);
        hex += pair;
    }
    return hex;
}
