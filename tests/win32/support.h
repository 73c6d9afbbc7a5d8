// Helpers for the tests that run the real Win32 code under Wine.
#ifndef ZELKORVA_TEST_SUPPORT_H
#define ZELKORVA_TEST_SUPPORT_H

#include "common/win32/win32.h"
#include "common/win32/message_box.h"

#include <stdint.h>

#include <map>
#include <set>
#include <string>
#include <vector>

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

// Expects exactly one box, with the given owner, caption, text and type.
void ExpectOneBox(const std::vector<ShownBox>& boxes, HWND owner, const char* caption, const char* text, UINT type);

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

// Drops the current dump, expects no block left alive and none released unknown, frees the
// released blocks and puts the real functions back.
void EndCountingDumpBlocks();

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

// A fresh, empty directory made the working directory for the object's lifetime.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    const std::string& Path() const { return path_; }
    std::string File(const char* name) const { return path_ + "\\" + name; }

private:
    std::string path_;
    std::string previous_;
};

// Points LogFile at a text-mode log in the working directory for the object's lifetime.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    // Everything logged so far, as the bytes on disk (CR LF line ends).
    std::string Text();
};

// A main window of the real class with its controls, made the way start-up makes it (hidden).
HWND CreateMainWindowForTest();

// Destroys it, drops the messages it left and unregisters the class.
void DestroyMainWindowForTest(HWND window);

// The dump that scripts/with-simulators.sh says the simulator on the port ("com3") serves.
std::string SimulatorDump(const char* port);

// The path of zelkorva.exe, which the build puts beside the test executables.
std::string ProgramPath();

// Sets a window's client area to the given size.
void SetClientSize(HWND window, int width, int height);

#endif
