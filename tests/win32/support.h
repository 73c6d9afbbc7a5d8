// Helpers for the tests that run the real Win32 code under Wine.
#ifndef ZELKORVA_TEST_SUPPORT_H
#define ZELKORVA_TEST_SUPPORT_H

#include "common/win32/win32.h"
#include "common/win32/message_box.h"

#include <gtest/gtest.h>
#include <stdint.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/captured_log.h"
#include "support/process.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"

// One message box as the program asked for it.
struct ShownBox {
    HWND owner;
    std::string text;
    std::string caption;  // "<null>" when the program passed no caption
    UINT type;
};

// Puts an observer in place of MessageBoxA for its lifetime: every box is recorded and answered
// with the next of the given answers (IDOK once they run out), without showing anything. Inside
// another recorder's lifetime it starts a new record, and the outer one records again after it.
class BoxRecorder {
public:
    explicit BoxRecorder(std::vector<int> answers = {});
    ~BoxRecorder();
    const std::vector<ShownBox>& Boxes() const;
    // The next box with this caption (null: none) is shown for real by MessageBoxA, and neither
    // recorded nor answered here: for tests that act from another thread while a real box is up.
    void ShowForReal(const char* caption);

private:
    MessageBoxFunction previous_;
};

// Expects exactly one box, with the given owner, caption, text and type; a failure names what
// differs and points at the caller's line.
void ExpectOneBox(const std::vector<ShownBox>& boxes, HWND owner, const char* caption, const char* text, UINT type,
                  const char* file = __builtin_FILE(), int line = __builtin_LINE());

// Counting versions of DumpAllocate and DumpRelease, for tests to put in place: which dump blocks
// are alive, whether a block was released that is not (twice, or never allocated), and a size
// that cannot be had (0: every size can). A released block stays allocated, filled with 0xDD,
// until EndCountingDumpBlocks, so that reading it afterwards gives those bytes instead of
// whatever the heap put there.
extern std::set<void*> LiveBlocks;
extern bool ReleasedUnknownBlock;
extern size_t RefusedSize;
void* CountingAllocate(size_t byteCount);
void CountingRelease(void* block);

// True when address lies inside a block that has been released.
bool InsideReleasedBlock(const void* address);

// Drops the current dump and puts the counting versions in place, with nothing counted yet.
void StartCountingDumpBlocks();

// Drops the current dump, expects no block left alive and none released unknown (a failure
// points at the caller's line), frees the released blocks and puts the real functions back.
void EndCountingDumpBlocks(const char* file = __builtin_FILE(), int line = __builtin_LINE());

// Puts a recorder in place of the sleep of the wake-up pause for its lifetime: the pause asked
// for is added up and not waited out.
class PauseRecorder {
public:
    PauseRecorder();
    ~PauseRecorder();
    uint32_t Milliseconds() const;
    // The real pause from here on.
    void SleepForReal();

private:
    void (*real_)(uint32_t milliseconds);
};

// What the tests of the main window and its commands share: a scratch folder as the working
// directory, the log captured in it as "captured-log.txt", and the main window made for each test
// and destroyed after it. A fixture with more to set up or tear down calls these SetUp and
// TearDown from its own (SetUp last, TearDown last).
class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    HWND Control(int id);
    // A control's window rectangle in the main window's client coordinates.
    RECT RectInParent(int id);
    // The lines of the dataset list.
    std::vector<std::string> ListLines();

    ScratchWorkingFolder scratch_;
    CapturedLog log_{"captured-log.txt"};
    HWND window_ = nullptr;
};

// Sends the window the command its button id sends when clicked, and returns once it is handled.
void Press(HWND window, int id);

// The log with the decoder's lines that name the dump's address ("   data: 0x...") left out, so
// that logs of two runs can be compared.
std::string WithoutAddresses(const std::string& log);

// The dump that scripts/with-simulators.sh says the simulator on the port ("com3") serves.
std::string SimulatorDump(const char* port);

// The path of zelkorva.exe, which the build puts beside the test executables.
std::string ProgramPath();

// How long a started program has to show its window, and to end once closed.
const int64_t PROGRAM_BOUND_MS = 30000;

// zelkorva.exe started as its own process in the working directory (see RunningProgram), and its
// main window once it is shown: null when none came within PROGRAM_BOUND_MS.
class RunningZelkorva : public RunningProgram {
public:
    RunningZelkorva();
    HWND Window() const { return window_; }
    // Posts WM_CLOSE to the main window (with no window, ends the program at once) and waits at
    // most PROGRAM_BOUND_MS for the program's end.
    ProgramRun CloseAndWait();

private:
    HWND window_;
};

// Expects text to be one log line that begins with start and ends with the system's number in
// parentheses, " (5).\r\n" (the system's own words stand between, in Wine's wording); a failure
// points at the caller's line.
void ExpectSystemErrorLine(const std::string& text, const std::string& start, unsigned long error,
                           const char* file = __builtin_FILE(), int line = __builtin_LINE());

// HKCU\Software\Zelkorva, where the program keeps the last port it connected to, removed with
// all it holds: the next main window starts as at a first start. The main window fixture does it
// before and after each test, so that no earlier connect shows.
void ForgetLastPort();

// Puts the value LastPort there with the type and bytes given (a REG_SZ's terminating zero is one
// of the bytes); false when it could not be written.
bool PutLastPortValue(DWORD type, const std::string& bytes);

// The value LastPort as its text when it is a REG_SZ, "<none>" when there is none, "<type N>"
// for another type.
std::string LastPortValue();

// The key HKCU\Software\Zelkorva made, for the object's lifetime, with an access list that
// refuses everyone the rights given (KEY_QUERY_VALUE, KEY_SET_VALUE), so that reading or writing
// the last port fails for real; removed at the end.
class RefusingLastPortKey {
public:
    explicit RefusingLastPortKey(DWORD refused);
    ~RefusingLastPortKey();
    bool Made() const { return made_; }

private:
    bool made_ = false;
};

// Sets a window's client area to the given size.
void SetClientSize(HWND window, int width, int height);

// The system's own words for one of its error numbers, as FormatMessageA gives them, without the
// full stop and line break at their end: what the program's log lines are to say.
std::string SystemsWords(DWORD error);

// The small disk that fills which scripts/with-small-disk.sh mounts for the test run, as a Windows
// path; empty when there is none (the reason for a skipped test is then in SMALL_DISK_MISSING).
std::string SmallDiskFolder();
extern const char SMALL_DISK_MISSING[];

// Writes a file at path until the disk refuses a byte with ERROR_DISK_FULL; false when it did not.
bool FillDisk(const std::string& path);

// The SHA-256 of bytes in lower-case hexadecimal, from the system's own implementation (CryptoAPI),
// not the program's.
std::string SystemSha256(const std::string& bytes);

// The path of zelkorva-cli.exe, which the build puts beside the test executables.
std::string CliPath();

#endif
