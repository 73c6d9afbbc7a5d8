// The real zelkorva.exe as its own process: its log, its standard output and its exit code; one
// program per working folder.
#include <gtest/gtest.h>
#include "common/win32/win32.h"

#include <string>

#include "support.h"
#include "support/wait.h"

namespace {

TEST(Process, RunsShowsItsWindowLogsAndEndsWithExitCodeZeroWhenClosed)
{
    ScratchWorkingFolder scratch;
    // A log left by an earlier run must not survive the start.
    FILE* stale = fopen("logfile.txt", "wb");
    ASSERT_NE(stale, nullptr);
    fputs("an earlier run's line\r\n", stale);
    fclose(stale);

    RunningZelkorva program;
    HWND window = program.Window();
    EXPECT_NE(window, nullptr) << "no main window appeared";
    if (window != nullptr) {
        char title[64] = "";
        GetWindowTextA(window, title, sizeof title);
        EXPECT_STREQ(title, "Zelkorva Downloader");
    }
    ProgramRun run = program.CloseAndWait();
    EXPECT_EQ(run.exitCode, 0);

    EXPECT_EQ(run.out, "Creating window.\r\nEntering message loop.\r\nUnregistering class\r\n");
    EXPECT_EQ(run.err, "");

    std::string log = ReadBytes("logfile.txt");
    EXPECT_EQ(log.find("an earlier run"), std::string::npos);
    EXPECT_EQ(log.rfind("Registering window class\r\ninit common controls\r\n", 0), 0u) << log;
    size_t init = log.find("Calling init\r\nShowing window.\r\n");
    EXPECT_NE(init, std::string::npos) << log;
    // Showing the window lays the controls out.
    EXPECT_NE(log.find("Client rect: x: 0, y: 0, w: ", init), std::string::npos) << log;
    EXPECT_EQ(log.find("Creating window."), std::string::npos) << "stdout lines are not log lines";
}

// The working folder's path with every letter in capitals: the same folder to Windows.
std::string InCapitals(const std::string& path)
{
    std::string capitals = path;
    CharUpperBuffA(&capitals[0], (DWORD)capitals.size());
    return capitals;
}

TEST(Process, ASecondStartInTheSameFolderBringsTheFirstToTheFrontAndEnds)
{
    ScratchWorkingFolder scratch;
    RunningZelkorva first;
    HWND window = first.Window();
    ASSERT_NE(window, nullptr) << "no main window appeared";
    ShowWindow(window, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(window));
    std::string log = ReadBytes("logfile.txt");
    ASSERT_NE(log.find("Showing window.\r\n"), std::string::npos) << log;

    // The folder spelled in capitals, as a shortcut might give it.
    ASSERT_TRUE(SetCurrentDirectoryA(InCapitals(scratch.Path()).c_str()));
    RunningProgram secondStart(ProgramPath(), {});
    SetCurrentDirectoryA(scratch.Path().c_str());
    ProgramRun second = secondStart.Wait(PROGRAM_BOUND_MS);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.out, "") << "the second start made a window";
    EXPECT_TRUE(WaitFor([&] { return !IsIconic(window); })) << "the first window was not restored";
    EXPECT_EQ(GetForegroundWindow(), window);
    EXPECT_EQ(ReadBytes("logfile.txt").rfind(log, 0), 0u) << "the first program's log was cut";

    ProgramRun run = first.CloseAndWait();
    EXPECT_EQ(run.exitCode, 0);
    log = ReadBytes("logfile.txt");
    EXPECT_EQ(log.find("Registering window class"), log.rfind("Registering window class")) << log;
}

TEST(Process, ProgramsInTwoFoldersRunSideBySide)
{
    ScratchWorkingFolder one("one");
    RunningZelkorva first;
    ScratchWorkingFolder two("two");
    RunningZelkorva second;
    EXPECT_NE(first.Window(), nullptr);
    EXPECT_NE(second.Window(), nullptr);
    EXPECT_NE(first.Window(), second.Window());
    EXPECT_EQ(second.CloseAndWait().exitCode, 0);
    EXPECT_EQ(first.CloseAndWait().exitCode, 0);
    EXPECT_NE(ReadBytes(two / "logfile.txt").find("Showing window."), std::string::npos);
    EXPECT_NE(ReadBytes(one.Path() + "/logfile.txt").find("Showing window."), std::string::npos);
}

}  // namespace
