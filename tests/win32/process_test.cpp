// The real zelkorva.exe as its own process: its log, its standard output and its exit code.
#include <gtest/gtest.h>
#include "common/win32/win32.h"

#include <string>

#include "support.h"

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

}  // namespace
