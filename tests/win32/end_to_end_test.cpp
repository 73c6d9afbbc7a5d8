// The real zelkorva.exe as a process under Wine, driven from outside as a user would, against the
// simulated loggers: the main road from connecting to the files on disk, the dump it keeps, and
// the failure boxes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "common/win32/win32.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/control_ids.h"
#include "support.h"
#include "support/expect_files.h"
#include "tools/driver_actions.h"

namespace {

const DWORD BOX_TIMEOUT_MS = 20000;

// The settings file the program finds beside it in each test.
void WriteSettingsFile()
{
    WriteBytes("zelkorva.cfg", "baudrate 115200\ndatabits 8\nparity none\nstopbits 1\nflowcontrol none\n");
}

// The helpers' failures point at the caller's line.
void Connect(HWND window, const char* port, const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    ::testing::ScopedTrace caller(file, line, "Connect");
    ASSERT_TRUE(SetControlText(ProgramControl(window, ID_PORT_COMBO), port));
    ASSERT_TRUE(ClickButton(window, ID_CONNECT_BUTTON));
    ASSERT_TRUE(WaitForControlText(window, ID_CONNECT_BUTTON, "Koppla ner", 10000)) << "not connected to " << port;
}

void Disconnect(HWND window, const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    ::testing::ScopedTrace caller(file, line, "Disconnect");
    ASSERT_TRUE(ClickButton(window, ID_CONNECT_BUTTON));
    ASSERT_TRUE(WaitForControlText(window, ID_CONNECT_BUTTON, "Anslut", 10000));
}

// Clicks "Ladda ner" and answers the box that ends the download; returns it.
ProgramBox Download(HWND window, const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    ::testing::ScopedTrace caller(file, line, "Download");
    EXPECT_TRUE(ClickButton(window, ID_DOWNLOAD_BUTTON));
    ProgramBox box = WaitForBox(window, BOX_TIMEOUT_MS);
    EXPECT_NE(box.window, nullptr) << "no box after the download";
    AnswerBox(box, IDOK);
    return box;
}

TEST(EndToEnd, TheMainRoadFromConnectToFilesOnDisk)
{
    ScratchWorkingFolder scratch;
    WriteSettingsFile();
    // As at a first start: no port kept by an earlier connect.
    ForgetLastPort();
    RunningZelkorva program;
    HWND window = program.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ControlText(ProgramControl(window, ID_PORT_COMBO)), "COM1");
    ASSERT_FALSE(ClickButton(window, ID_DOWNLOAD_BUTTON)) << "download must be disabled before connecting";

    // The fixture dump: four datasets, three of them with id 7.
    Connect(window, "COM14");
    ProgramBox box = Download(window);
    EXPECT_EQ(box.caption, "Read status");
    EXPECT_EQ(box.text, "Received 120 bytes from ReadFile.");
    ASSERT_TRUE(WaitForListLines(window, 4, 10000));
    std::vector<std::string> expected = {"id: 7\tfrequency: 25\tsamples: 58", "id: 9\tfrequency: 10\tsamples: 10",
                                         "id: 7\tfrequency: 50\tsamples: 32", "id: 7\tfrequency: 1\tsamples: 0"};
    EXPECT_EQ(ListLines(window), expected);

    ASSERT_TRUE(SelectAllLines(window));
    ASSERT_TRUE(ClickButtonAndWait(window, ID_SAVE_BUTTON, 20000));
    ExpectFiles(scratch.Path(), "logger", {"id_7.txt", "id_9.txt", "id_7_2.txt", "id_7_3.txt"});

    Disconnect(window);
    EXPECT_EQ(program.CloseAndWait().exitCode, 0);
    std::string log = ReadBytes("logfile.txt");
    EXPECT_NE(log.find("Read 120 bytes from serial port.\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("4 selected items\r\n"), std::string::npos) << log;

    // The next start shows the port of the last connect.
    RunningZelkorva next;
    ASSERT_NE(next.Window(), nullptr);
    EXPECT_EQ(ControlText(ProgramControl(next.Window(), ID_PORT_COMBO)), "COM14");
    EXPECT_EQ(next.CloseAndWait().exitCode, 0);
}

// A download that is never saved: the program keeps the dump all the same, and zelkorva-cli makes
// of it the files that "Spara data" writes (the golden files the main road holds the save to).
TEST(EndToEnd, TheDumpOfADownloadNeverSavedIsKeptAndTheCommandLineToolSavesIt)
{
    ScratchWorkingFolder scratch;
    WriteSettingsFile();
    RunningZelkorva program;
    HWND window = program.Window();
    ASSERT_NE(window, nullptr);
    Connect(window, "COM14");
    ASSERT_TRUE(ClickButton(window, ID_DOWNLOAD_BUTTON));
    ProgramBox status = WaitForBox(window, BOX_TIMEOUT_MS);
    EXPECT_EQ(status.caption, "Read status");
    // The dump and its record are on disk when the transfer's closing box comes.
    std::vector<std::string> kept = FolderEntries("dumps");
    AnswerBox(status, IDOK);
    ASSERT_TRUE(WaitForListLines(window, 4, 10000));
    Disconnect(window);
    EXPECT_EQ(program.CloseAndWait().exitCode, 0);
    EXPECT_EQ(FolderEntries("dumps"), kept);

    ASSERT_EQ(kept.size(), 2u);
    const std::string stem = kept[0].substr(0, kept[0].rfind('.'));
    EXPECT_EQ(kept, (std::vector<std::string>{stem + ".bin", stem + ".json"}));
    EXPECT_EQ(stem.rfind("dump-COM14-", 0), 0u) << stem;
    const std::string dump = ReadBytes("dumps/" + stem + ".bin");
    EXPECT_TRUE(dump == Fixture("logger.bin")) << dump.size() << " bytes kept";

    ProgramRun exported = RunProgram(CliPath(), {"export", "dumps\\" + stem + ".bin", "-o", "exported"});
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    ExpectFiles(scratch.Path() + "/exported", "logger", {"id_7.txt", "id_9.txt", "id_7_2.txt", "id_7_3.txt"});
    EXPECT_EQ(FolderEntries("exported").size(), 4u);

    nlohmann::json record = nlohmann::json::parse(ReadBytes("dumps/" + stem + ".json"), nullptr, false);
    ASSERT_FALSE(record.is_discarded());
    EXPECT_EQ(record["sha256"], SystemSha256(dump));
    EXPECT_EQ(record["program"], "zelkorva");
    EXPECT_EQ(record["port"], "COM14");
    EXPECT_EQ(record["announced"], 120);
    EXPECT_EQ(record["received"], 120);
    EXPECT_EQ(record["complete"], true);
    ASSERT_EQ(record["datasets"].size(), 4u);
    EXPECT_EQ(record["datasets"][1]["id"], 9);
}

TEST(EndToEnd, TheFailureBoxesAndWhatArrivedBeforeAHangUp)
{
    ScratchWorkingFolder scratch;
    WriteSettingsFile();
    RunningZelkorva program;
    HWND window = program.Window();
    ASSERT_NE(window, nullptr);

    // After a confirmed clear the download button is still enabled, but the link counts as not
    // connected; the connect button then still disconnects.
    Connect(window, "COM3");
    ASSERT_TRUE(ClickButton(window, ID_CLEAR_BUTTON));
    ProgramBox confirm = WaitForBox(window, BOX_TIMEOUT_MS);
    EXPECT_EQ(confirm.caption, "Bekräfta tömning");
    ASSERT_TRUE(AnswerBox(confirm, IDOK));
    ProgramBox notConnected = Download(window);
    EXPECT_EQ(notConnected.caption, "Ej ansluten till enheten");
    EXPECT_EQ(notConnected.text,
              "Du är inte ansluten till enheten. Nerladdning av data \nkan bara ske efter att en anslutning upprättats.");
    Disconnect(window);

    // A logger with nothing in its memory: it announces a dump of length zero.
    Connect(window, "COM6");
    ProgramBox noData = Download(window);
    EXPECT_EQ(noData.caption, "Ingen data på enheten");
    EXPECT_TRUE(ListLines(window).empty());
    Disconnect(window);

    // A logger that hangs up after 96 bytes of the fixture dump, inside its third dataset: what
    // arrived is listed and can be saved. The hang-up reaches the program as a read that returns
    // nothing, or, when it comes while the program's read of the next byte waits, as a failing
    // read: a pty gives the simulator no way to tell the two moments apart, and both answers
    // tell the user that the dump is not whole.
    Connect(window, "COM15");
    ProgramBox status = Download(window);
    if (status.caption == "Read status") {
        EXPECT_EQ(status.text, "Received 96 bytes from ReadFile.\nThe logger announced 120 bytes; the transfer broke off.");
    } else {
        EXPECT_EQ(status.caption, "Läsfel vid nerladdning av data");
        EXPECT_EQ(status.text, "96 bytes laddades ner från enheten, vilket inte är den färväntade mängden.");
    }
    ASSERT_TRUE(WaitForListLines(window, 3, 10000));
    std::vector<std::string> arrived = {"id: 7\tfrequency: 25\tsamples: 58", "id: 9\tfrequency: 10\tsamples: 10",
                                        "id: 7\tfrequency: 50\tsamples: 13"};
    EXPECT_EQ(ListLines(window), arrived);
    ASSERT_TRUE(SelectAllLines(window));
    ASSERT_TRUE(ClickButtonAndWait(window, ID_SAVE_BUTTON, 20000));
    ExpectFiles(scratch.Path(), "logger", {"id_7.txt", "id_9.txt"});
    ExpectFiles(scratch.Path(), "logger-cut", {"id_7_2.txt"});
    Disconnect(window);
    EXPECT_EQ(program.CloseAndWait().exitCode, 0);
}

// Waits until the progress dialog's bar has passed the position; the position reached, or -1
// when it did not get there within the bound.
int WaitForProgressPast(HWND window, int position)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < BOX_TIMEOUT_MS; Sleep(20)) {
        int now = ProgressPosition(window);
        if (now > position) return now;
    }
    return -1;
}

// Connects to COM16, whose logger sends 35,205 bytes at the line rate (about three seconds of
// data), clicks "Ladda ner" and waits until the data begins to arrive: the bar's position then, -1
// when none came. A failure points at the caller's line.
int BeginPacedDownload(HWND window, const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    ::testing::ScopedTrace caller(file, line, "BeginPacedDownload");
    Connect(window, "COM16");
    EXPECT_TRUE(ClickButton(window, ID_DOWNLOAD_BUTTON));
    int position = WaitForProgressPast(window, 0);
    EXPECT_GT(position, 0) << "the data did not begin to arrive";
    return position;
}

TEST(EndToEnd, AClosePassedDuringTheTransferWaitsForItAndThenEndsTheProgram)
{
    // The title bar's close button and the taskbar's Close post SC_CLOSE; another program, or the
    // taskbar of some systems, sends WM_CLOSE.
    const struct {
        const char* name;
        bool sent;
    } cases[] = {{"WM_CLOSE sent", true}, {"SC_CLOSE posted", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchWorkingFolder scratch;
        WriteSettingsFile();
        RunningZelkorva program;
        HWND window = program.Window();
        ASSERT_NE(window, nullptr);
        int position = BeginPacedDownload(window);
        ASSERT_GT(position, 0);
        if (c.sent) {
            DWORD_PTR result = 0;
            ASSERT_NE(SendMessageTimeoutA(window, WM_CLOSE, 0, 0, SMTO_NORMAL, BOX_TIMEOUT_MS, &result), 0);
        } else {
            ASSERT_TRUE(PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0));
        }
        EXPECT_TRUE(IsWindow(window)) << "the window went while the transfer ran";
        EXPECT_GT(WaitForProgressPast(window, position), position) << "the transfer stopped";
        EXPECT_TRUE(IsWindow(window)) << "the window went while the transfer ran";

        ProgramBox box = WaitForBox(window, BOX_TIMEOUT_MS);
        EXPECT_EQ(box.caption, "Read status");
        EXPECT_EQ(box.text, "Received 35205 bytes from ReadFile.");
        EXPECT_TRUE(AnswerBox(box, IDOK));
        EXPECT_EQ(program.Wait(PROGRAM_BOUND_MS).exitCode, 0) << "the close ends the program once the download has returned";
        std::string log = ReadBytes("logfile.txt");
        EXPECT_NE(log.find("Read 35205 bytes from serial port.\r\nHeader decoded:\r\n   id: 5\r\n   frequency: 100\r\n"),
                  std::string::npos)
            << log;
        const std::string end = "   data length: 35200\r\n";
        EXPECT_TRUE(log.size() >= end.size() && log.compare(log.size() - end.size(), end.size(), end) == 0) << log;
    }
}

// A session that ends during a transfer: the program refuses the log-off, and when the session
// ends all the same (a forced log-off, a shutdown) Windows ends the process as soon as the program
// has answered WM_ENDSESSION, without the runtime's exit processing. The log's line on the
// interrupted transfer is on disk by then.
TEST(EndToEnd, ASessionsEndDuringTheTransferIsLoggedOnDiskBeforeTheProcessIsEnded)
{
    ScratchWorkingFolder scratch;
    WriteSettingsFile();
    RunningZelkorva program;
    HWND window = program.Window();
    ASSERT_NE(window, nullptr);
    ASSERT_GT(BeginPacedDownload(window), 0);
    DWORD_PTR answer = 1;
    ASSERT_NE(SendMessageTimeoutA(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, BOX_TIMEOUT_MS, &answer),
              0);
    EXPECT_EQ(answer, 0u) << "a log-off during the transfer is refused";
    ASSERT_NE(SendMessageTimeoutA(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, BOX_TIMEOUT_MS, &answer),
              0);
    // As Windows ends it: at once, while the transfer still runs.
    EXPECT_GT(WaitForProgressPast(window, 0), 0) << "the transfer had ended before the session did";
    EXPECT_EQ(program.Wait(0).exitCode, -1) << "the program was not ended from outside";

    std::string log = ReadBytes("logfile.txt");
    const std::string said = "The session ended during the transfer: ";
    size_t at = log.find(said);
    ASSERT_NE(at, std::string::npos) << log;
    int arrived = -1, announced = -1;
    char end[32] = "";
    ASSERT_EQ(sscanf(log.c_str() + at + said.size(), "%d of %d%31[^\n]", &arrived, &announced, end), 3) << log;
    EXPECT_STREQ(end, " bytes had arrived.\r");
    EXPECT_GE(arrived, 1);
    EXPECT_LT(arrived, 35205);
    EXPECT_EQ(announced, 35205);
    EXPECT_EQ(log.compare(log.size() - 2, 2, "\r\n"), 0) << "the log ends inside a line: " << log;
}

}  // namespace
