// The real zelkorva.exe as its own process: its log, its standard output and its exit code.
#include <gtest/gtest.h>
#include "common/win32/win32.h"

#include <string>

#include "support.h"
#include "tools/driver_actions.h"

namespace {

TEST(Process, RunsShowsItsWindowLogsAndEndsWithExitCodeZeroWhenClosed)
{
    ScratchDirectory scratch;
    // A log left by an earlier run must not survive the start.
    FILE* stale = fopen("logfile.txt", "wb");
    ASSERT_NE(stale, nullptr);
    fputs("an earlier run's line\r\n", stale);
    fclose(stale);

    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE output = CreateFileA("stdout.txt", GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(output, INVALID_HANDLE_VALUE);
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output;
    startup.hStdError = output;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process;
    std::string program = ProgramPath();
    std::string commandLine = "\"" + program + "\"";
    ASSERT_TRUE(CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                               scratch.Path().c_str(), &startup, &process))
        << program << ": " << GetLastError();
    CloseHandle(output);

    HWND window = WaitForProgramWindow(process.dwProcessId, 30000);
    EXPECT_NE(window, nullptr) << "no main window appeared";
    if (window != nullptr) {
        char title[64] = "";
        GetWindowTextA(window, title, sizeof title);
        EXPECT_STREQ(title, "Zelkorva Downloader");
        PostMessageA(window, WM_CLOSE, 0, 0);
    } else {
        TerminateProcess(process.hProcess, 99);
    }
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0);
    DWORD exitCode = 1234;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    EXPECT_EQ(exitCode, 0u);

    EXPECT_EQ(ReadBytes("stdout.txt"), "Creating window.\r\nEntering message loop.\r\nUnregistering class\r\n");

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
