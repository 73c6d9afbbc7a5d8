// Message-box observer, scratch directories and log capture for the Win32 tests.
#include "support.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "app/main_controls.h"
#include "app/main_window.h"
#include "common/dump_memory.h"
#include "common/log_file.h"
#include "common/win32/message_box.h"
#include "data/win32/download_button.h"
#include "link/serial_line.h"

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

void ExpectOneBox(const std::vector<ShownBox>& boxes, HWND owner, const char* caption, const char* text, UINT type)
{
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, owner);
    EXPECT_EQ(boxes[0].caption, caption);
    EXPECT_EQ(boxes[0].text, text);
    EXPECT_EQ(boxes[0].type, type);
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

void EndCountingDumpBlocks()
{
    DumpRelease(DumpBuffer);
    DumpBuffer = nullptr;
    EXPECT_TRUE(LiveBlocks.empty()) << LiveBlocks.size() << " dump blocks leaked";
    EXPECT_FALSE(ReleasedUnknownBlock) << "a block was released twice or was never allocated";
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

static void RemoveTree(const std::string& path)
{
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = entry.cFileName;
            if (name == "." || name == "..") continue;
            std::string full = path + "\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(full);
            else {
                SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(full.c_str());
            }
        } while (FindNextFileA(search, &entry));
        FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
}

ScratchDirectory::ScratchDirectory()
{
    static int counter = 0;
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    char name[MAX_PATH];
    wsprintfA(name, "%szelkorva-test-%lu-%d", temp, GetCurrentProcessId(), ++counter);
    path_ = name;
    RemoveTree(path_);
    CreateDirectoryA(path_.c_str(), nullptr);
    char current[MAX_PATH];
    GetCurrentDirectoryA(sizeof current, current);
    previous_ = current;
    SetCurrentDirectoryA(path_.c_str());
}

ScratchDirectory::~ScratchDirectory()
{
    SetCurrentDirectoryA(previous_.c_str());
    RemoveTree(path_);
}

LogCapture::LogCapture()
{
    LogFile = fopen("captured-log.txt", "w");
}

LogCapture::~LogCapture()
{
    if (LogFile != nullptr) fclose(LogFile);
    LogFile = nullptr;
}

std::string LogCapture::Text()
{
    if (LogFile != nullptr) fflush(LogFile);
    return ReadBytes("captured-log.txt");
}

void SetClientSize(HWND window, int width, int height)
{
    RECT frame = {0, 0, width, height};
    AdjustWindowRectEx(&frame, (DWORD)GetWindowLongA(window, GWL_STYLE), FALSE,
                       (DWORD)GetWindowLongA(window, GWL_EXSTYLE));
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND CreateMainWindowForTest()
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (RegisterMainWindowClass(instance) == 0) return nullptr;
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    HWND window = CreateWindowExA(0, MAIN_WINDOW_CLASS, MAIN_WINDOW_TITLE, WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS,
                                  CW_USEDEFAULT, CW_USEDEFAULT, 600, 400, nullptr, nullptr, instance, nullptr);
    if (window != nullptr && CreateMainControls(window) != 0) {
        DestroyWindow(window);
        window = nullptr;
    }
    return window;
}

void DestroyMainWindowForTest(HWND window)
{
    if (IsWindow(window)) DestroyWindow(window);
    // Dispatched, not only removed: a pending WM_PAINT stays until a window has painted.
    MSG message;
    for (int i = 0; i < 10000 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessageA(&message);
    UnregisterClassA(MAIN_WINDOW_CLASS, GetModuleHandleA(nullptr));
}

std::string SimulatorDump(const char* port)
{
    const char* folder = getenv("SIMULATOR_DUMPS");
    if (folder == nullptr) return "<SIMULATOR_DUMPS not set>";
    return ReadBytes(HostPath(std::string(folder) + "/dump-" + port + ".bin"));
}

std::string ProgramPath()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of('\\') + 1) + "zelkorva.exe";
}
