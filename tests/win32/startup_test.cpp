// WinMain's start-up failures, provoked for real: a class already registered, windows whose
// creation a CBT hook refuses, a log that cannot be created, a module without the logo.
#include <gtest/gtest.h>
#include "common/win32/win32.h"

#include <string>

#include "app/main_window.h"
#include "common/log_file.h"
#include "support.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

namespace {

// Refuses the creation of every window of one class on this thread, for the object's lifetime.
class CreationBlocker {
public:
    explicit CreationBlocker(const char* windowClass)
    {
        BlockedClass = windowClass;
        hook_ = SetWindowsHookExA(WH_CBT, Refuse, nullptr, GetCurrentThreadId());
    }
    ~CreationBlocker() { UnhookWindowsHookEx(hook_); }

private:
    static LRESULT CALLBACK Refuse(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_CREATEWND) {
            char name[64] = "";
            GetClassNameA((HWND)wParam, name, sizeof name);
            if (lstrcmpiA(name, BlockedClass) == 0) return 1;
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static const char* BlockedClass;
    HHOOK hook_;
};

const char* CreationBlocker::BlockedClass = "";

// Runs WinMain in this process with a fresh working directory; the log it opens is closed after.
class StartupTest : public ::testing::Test {
protected:
    int RunWinMain(HINSTANCE instance)
    {
        char commandLine[] = "";
        int exitCode = WinMain(instance, nullptr, commandLine, SW_SHOWDEFAULT);
        if (LogFile != nullptr) {
            fclose(LogFile);
            LogFile = nullptr;
        }
        return exitCode;
    }

    // Registers another class under the program's class name, so its RegisterClassA fails.
    bool TakeMainClassName(HINSTANCE instance)
    {
        WNDCLASSA taken;
        ZeroMemory(&taken, sizeof taken);
        taken.lpfnWndProc = DefWindowProcA;
        taken.hInstance = instance;
        taken.lpszClassName = MAIN_WINDOW_CLASS;
        return RegisterClassA(&taken) != 0;
    }

    bool ClassRegistered(HINSTANCE instance)
    {
        WNDCLASSA info;
        return GetClassInfoA(instance, MAIN_WINDOW_CLASS, &info) != FALSE;
    }

    void TearDown() override
    {
        HWND left = FindWindowA(MAIN_WINDOW_CLASS, nullptr);
        if (left != nullptr) DestroyWindow(left);
        UnregisterClassA(MAIN_WINDOW_CLASS, GetModuleHandleA(nullptr));
        UnregisterClassA(MAIN_WINDOW_CLASS, GetModuleHandleA("kernel32.dll"));
    }

    ScratchWorkingFolder scratch_;
    BoxRecorder boxes_;
};

// A failure points at the caller's line.
void ExpectStartupBox(const ShownBox& box, const char* text, const char* caption, const char* file = __builtin_FILE(),
                      int line = __builtin_LINE())
{
    ::testing::ScopedTrace caller(file, line, "ExpectStartupBox");
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.caption, caption);
    EXPECT_EQ(box.type, (UINT)(MB_OK | MB_ICONERROR));
}

TEST_F(StartupTest, AClassThatCannotBeRegisteredEndsWithExitCodeOne)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    ASSERT_TRUE(TakeMainClassName(instance));

    EXPECT_EQ(RunWinMain(instance), 1);
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    ExpectStartupBox(boxes_.Boxes()[0], "Unable to register the window class.\nPlease contact support.", "<null>");
    EXPECT_EQ(ReadBytes("logfile.txt"), "Registering window class\r\n");
}

TEST_F(StartupTest, AMainWindowThatCannotBeCreatedEndsNormallyWithExitCodeZero)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    int exitCode;
    {
        CreationBlocker blocker(MAIN_WINDOW_CLASS);
        exitCode = RunWinMain(instance);
    }
    EXPECT_EQ(exitCode, 0);
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    ExpectStartupBox(boxes_.Boxes()[0], "Unable to create main window.\nPlease contact support.", "<null>");
    EXPECT_FALSE(ClassRegistered(instance)) << "the normal end unregisters the class";
    EXPECT_EQ(ReadBytes("logfile.txt"), "Registering window class\r\ninit common controls\r\n");
}

TEST_F(StartupTest, AControlThatCannotBeCreatedLeavesTheHiddenWindowAndTheClass)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    int exitCode;
    {
        CreationBlocker blocker("Button");
        exitCode = RunWinMain(instance);
    }
    EXPECT_EQ(exitCode, 1);
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    ExpectStartupBox(boxes_.Boxes()[0],
                     "Unable to create main application window, please contact support for assistance.",
                     "Application error");
    EXPECT_TRUE(ClassRegistered(instance));
    HWND window = FindWindowA(MAIN_WINDOW_CLASS, MAIN_WINDOW_TITLE);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(IsWindowVisible(window));
    std::string log = ReadBytes("logfile.txt");
    EXPECT_EQ(log.find("Calling init"), std::string::npos) << log;
}

TEST_F(StartupTest, AModuleWithoutTheLogoBitmapStopsStartUp)
{
    // kernel32 carries no bitmap 300, so loading the logo from it fails for real.
    HINSTANCE foreign = GetModuleHandleA("kernel32.dll");
    EXPECT_EQ(RunWinMain(foreign), 1);
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].caption, "Application error");
    std::string log = ReadBytes("logfile.txt");
    EXPECT_NE(log.find("Unable to load bitmap image for logo. Please contact support.\r\n"), std::string::npos) << log;
}

TEST_F(StartupTest, ALogThatCannotBeCreatedIsReportedOnceAndStartUpGoesOn)
{
    // A directory in the way of the log file; the pre-registered class then ends start-up early.
    ASSERT_TRUE(CreateDirectoryA("logfile.txt", nullptr));
    HINSTANCE instance = GetModuleHandleA(nullptr);
    ASSERT_TRUE(TakeMainClassName(instance));

    EXPECT_EQ(RunWinMain(instance), 1);
    ASSERT_EQ(boxes_.Boxes().size(), 2u);
    const ShownBox& first = boxes_.Boxes()[0];
    EXPECT_EQ(first.owner, nullptr);
    EXPECT_EQ(first.text, "Suck my brows!");
    EXPECT_EQ(first.caption, "<null>");
    EXPECT_EQ(first.type, (UINT)MB_OK);
    EXPECT_EQ(boxes_.Boxes()[1].text, "Unable to register the window class.\nPlease contact support.");
    EXPECT_EQ(LogFile, nullptr);
}

}  // namespace
