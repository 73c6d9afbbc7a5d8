// The download and save commands in the real main window under Wine: every outcome's box, the
// dataset list, the hand-over of the dump blocks, and the files written.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "common/win32/win32.h"

#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/control_ids.h"
#include "common/dump_memory.h"
#include "common/result_codes.h"
#include "common/win32/find_child.h"
#include "common/win32/list_box.h"
#include "data/dump_decoder.h"
#include "data/win32/download_button.h"
#include "data/win32/save_button.h"
#include "link/win32/connection.h"
#include "link/win32/program_port.h"
#include "support.h"

namespace {

// The main window with the counting dump allocator and the recorded pause; the port is closed
// after each test.
class CommandTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        StartCountingDumpBlocks();
        MainWindowFixture::SetUp();
    }
    void TearDown() override
    {
        CloseSerialPort();
        ConnectionState = STATE_DISCONNECTED;
        EndCountingDumpBlocks();
        MainWindowFixture::TearDown();
    }
    void Connect(const char* port, const char* file = __builtin_FILE(), int line = __builtin_LINE())
    {
        ::testing::ScopedTrace caller(file, line, "Connect");
        ASSERT_EQ(OpenSerialPort(port, nullptr).code, 0) << port;
        ConnectionState = STATE_CONNECTED;
    }
    HWND List() { return Control(ID_DATASET_LIST); }
    void SelectAll()
    {
        int count = (int)SendMessageA(List(), LB_GETCOUNT, 0, 0);
        SendMessageA(List(), LB_SELITEMRANGEEX, 0, count - 1);
    }

    PauseRecorder pause_;
};

const char NOT_CONNECTED_TEXT[] =
    "Du är inte ansluten till enheten. Nerladdning av data \nkan bara ske efter att en anslutning upprättats.";

TEST_F(CommandTest, WithoutAConnectionOnlyTheNoticeIsShown)
{
    for (int32_t state : {STATE_DISCONNECTED, STATE_CLEAR_REQUESTED}) {
        SCOPED_TRACE(state == STATE_DISCONNECTED ? "disconnected" : "clear requested");
        ConnectionState = state;
        AddListLine(List(), "an earlier line");
        unsigned char* before = DumpBuffer;
        BoxRecorder boxes;
        OnDownload(window_);
        ExpectOneBox(boxes.Boxes(), window_, "Ej ansluten till enheten", NOT_CONNECTED_TEXT,
                     MB_OK | MB_ICONINFORMATION);
        EXPECT_EQ(DumpBuffer, before);
        EXPECT_EQ(ListLines().back(), "an earlier line");
    }
}

TEST_F(CommandTest, DownloadsAndListsOneLinePerDataset)
{
    Connect("COM3");
    AddListLine(List(), "an earlier line");
    BoxRecorder boxes;
    OnDownload(window_);
    ExpectOneBox(boxes.Boxes(), window_, "Read status", "Received 395 bytes from ReadFile.", MB_OK | MB_ICONINFORMATION);
    std::vector<std::string> expected = {"id: 7\tfrequency: 25\tsamples: 320", "id: 8\tfrequency: 50\tsamples: 0",
                                         "id: 12\tfrequency: 10\tsamples: 60"};
    EXPECT_EQ(ListLines(), expected);
    ASSERT_NE(DumpBuffer, nullptr);
    EXPECT_EQ(std::string((const char*)DumpBuffer, 395), SimulatorDump("com3"));
    EXPECT_EQ(LiveBlocks.size(), 1u) << "only the dump itself stays";
}

TEST_F(CommandTest, ListsLineIForEntryIUpToTheTablesCapacity)
{
    Connect("COM13");
    BoxRecorder boxes;
    OnDownload(window_);
    std::vector<std::string> lines = ListLines();
    ASSERT_EQ(lines.size(), 256u);
    ASSERT_EQ(DatasetCount, 256);
    for (int i = 0; i < 256; ++i) {
        std::string expected = "id: " + std::to_string(i) + "\tfrequency: " + std::to_string(i * 7 % 256) +
                               "\tsamples: " + std::to_string(8 * (i % 5));
        ASSERT_EQ(lines[(size_t)i], expected) << "line " << i;
        EXPECT_EQ(DatasetTable[i].id, i);
    }
    EXPECT_NE(log_.Text().find("Notice: the dump holds more datasets than the 256 that can be listed"),
              std::string::npos);
}

TEST_F(CommandTest, RepeatedDownloadsKeepExactlyTheLatestDump)
{
    Connect("COM3");
    BoxRecorder boxes;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        OnDownload(window_);
        EXPECT_EQ(LiveBlocks.size(), 1u);
        EXPECT_EQ(LiveBlocks.count(DumpBuffer), 1u);
    }
    CloseSerialPort();
    // A transfer that stores no block of its own leaves the trial block; the next one frees it.
    Connect("COM6");
    OnDownload(window_);
    EXPECT_EQ(LiveBlocks.size(), 1u);
    CloseSerialPort();
    Connect("COM3");
    OnDownload(window_);
    EXPECT_EQ(LiveBlocks.size(), 1u);
    EXPECT_EQ(ListLines().size(), 3u);
}

// A download that goes wrong before any dataset arrives: its box, and nothing listed or kept.
struct FailureCase {
    const char* port;      // null: a file opened for reading only, which takes no command byte
    size_t refusedSize;    // a block of this size cannot be had (0: every block can)
    const char* caption;
    const char* text;
    UINT type;
};

TEST_F(CommandTest, EveryFailureBeforeTheDataHasItsBox)
{
    const FailureCase cases[] = {
        {"COM3", DUMP_PROBE_SIZE, "För lite fritt minne",
         "Datorn har inte tillräckligt med fritt minne för att kunna lagra datan från enheten.", MB_OK | MB_ICONWARNING},
        {"COM3", 395, "Fel", "Ett fel uppstod när datan skulle laddas ner.", MB_OK | MB_ICONERROR},
        {"COM6", 0, "Ingen data på enheten",
         "Ingen data kunde hittas på enheten. Kontrollera att det finns mätdata på enhten, fortsätter problemet att "
         "uppstå, kontakta supporten.",
         MB_OK | MB_ICONWARNING},
        {nullptr, 0, "Fel vid kommandosändning", "Ett fel uppstod när kommandon skulle skickas till enheten.",
         MB_OK | MB_ICONWARNING},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.caption);
        if (c.port != nullptr) {
            Connect(c.port);
        } else {
            HANDLE readOnly = CreateFileA("read-only.bin", GENERIC_READ, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            ASSERT_NE(readOnly, INVALID_HANDLE_VALUE);
            PortHandle = readOnly;
            ConnectionState = STATE_CONNECTED;
        }
        RefusedSize = c.refusedSize;
        AddListLine(List(), "an earlier line");
        BoxRecorder boxes;
        OnDownload(window_);
        ExpectOneBox(boxes.Boxes(), window_, c.caption, c.text, c.type);
        EXPECT_TRUE(ListLines().empty());
        // A block that cannot be had leaves no dump; otherwise the trial block waits for the next.
        if (c.refusedSize != 0) {
            EXPECT_EQ(DumpBuffer, nullptr);
        }
        CloseSerialPort();
        DumpRelease(DumpBuffer);
        DumpBuffer = nullptr;
    }
}

// Plays a logger on the client end of a named pipe: answers the request with the given bytes and
// hangs up, so the transfer's next read fails for real (a broken pipe).
class PipeLogger {
public:
    explicit PipeLogger(std::string answer) : answer_(std::move(answer))
    {
        server_ = CreateNamedPipeA("\\\\.\\pipe\\zelkorva-logger", PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                   65536, 65536, 0, nullptr);
        client_ = CreateFileA("\\\\.\\pipe\\zelkorva-logger", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              0, nullptr);
        thread_ = std::thread([this] {
            unsigned char byte = 0;
            DWORD got = 0;
            while (ReadFile(client_, &byte, 1, &got, nullptr) && got == 1 && byte != 0x72) {}
            DWORD written = 0;
            WriteFile(client_, answer_.data(), (DWORD)answer_.size(), &written, nullptr);
            CloseHandle(client_);
        });
    }
    ~PipeLogger() { thread_.join(); }
    HANDLE Server() const { return server_; }

private:
    std::string answer_;
    HANDLE server_;
    HANDLE client_;
    std::thread thread_;
};

TEST_F(CommandTest, AReadErrorReportsTheCountAndListsWhatArrived)
{
    // Two datasets announced in a 200-byte dump; 30 bytes arrive: the first whole, the second cut.
    std::string dump = std::string("\x07\x19\x00\x00\x04", 5) + std::string("\x81\x02\x80\x06", 4) +
                       std::string("\x09\x0A\x00\x00\xBE", 5) + std::string(190, '\x80');
    std::string answer = std::string("\x00\x00\xC8", 3) + dump.substr(0, 30);
    PipeLogger logger(answer);
    PortHandle = logger.Server();
    ConnectionState = STATE_CONNECTED;
    BoxRecorder boxes;
    OnDownload(window_);
    ExpectOneBox(boxes.Boxes(), window_, "Läsfel vid nerladdning av data",
                 "30 bytes laddades ner från enheten, vilket inte är den färväntade mängden.", MB_OK | MB_ICONERROR);
    std::vector<std::string> expected = {"id: 7\tfrequency: 25\tsamples: 4", "id: 9\tfrequency: 10\tsamples: 16"};
    EXPECT_EQ(ListLines(), expected);
    EXPECT_NE(log_.Text().find("Serial port read failed, error: 109\r\n"), std::string::npos) << log_.Text();

    // What arrived can be saved.
    SelectAll();
    OnSaveData(window_);
    EXPECT_EQ(ReadBytes("id_7.txt"), "Dataset 7, sample frequency 25 Hz, 2 samples\r\n0,\t\t258\r\n1,\t\t6\r\n");
    EXPECT_EQ(ReadBytes("id_9.txt").rfind("Dataset 9, sample frequency 10 Hz, 8 samples\r\n0,\t\t128\r\n", 0), 0u);
}

TEST_F(CommandTest, SavesEverySelectedDatasetAndKeepsRepeatedIdsApart)
{
    // The fixture dump: four datasets, three of them with id 7.
    Connect("COM14");
    BoxRecorder boxes({IDOK, IDYES});
    OnDownload(window_);
    ASSERT_EQ(ListLines().size(), 4u);
    // A file of an earlier save that holds other data is replaced once the user says yes; the
    // format selector does not change what is written.
    WriteBytes("id_9.txt", "an earlier save, longer than the new file will be" + std::string(100, '.'));
    SendMessageA(FindChildById(window_, ID_FORMAT_COMBO), CB_SETCURSEL, 2, 0);
    SelectAll();
    std::string before = log_.Text();
    OnSaveData(window_);
    ASSERT_EQ(boxes.Boxes().size(), 2u) << "the transfer's own notice and the question";
    EXPECT_EQ(boxes.Boxes()[1].caption, "Filerna finns redan");
    EXPECT_EQ(log_.Text().substr(before.size()), "4 selected items\r\n");
    const char* names[] = {"id_7.txt", "id_9.txt", "id_7_2.txt", "id_7_3.txt"};
    for (const char* name : names) EXPECT_EQ(ReadBytes(name), Fixture(std::string("logger/") + name)) << name;
    // No temporary file is left beside them.
    std::vector<std::string> entries = {"captured-log.txt", "dumps", "id_7.txt", "id_7_2.txt", "id_7_3.txt", "id_9.txt"};
    EXPECT_EQ(FolderEntries("."), entries);
}

// Runs work on a thread of its own, as another program acts on the window, while this thread
// answers what it sends. False when the work has not ended within the bound.
bool FromAnotherThread(const std::function<void()>& work)
{
    std::atomic<bool> done{false};
    std::thread other([&] {
        work();
        done = true;
    });
    for (DWORD start = GetTickCount(); !done && GetTickCount() - start < 20000;) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }
    bool ended = done;
    other.join();
    return ended;
}

// Another program adds 300 lines to the list, selects some of the program's lines and some of
// its own, and clicks "Spara data". A failure points at the caller's line.
void SaveWithForeignLines(HWND window, const std::vector<int>& selected, const char* file = __builtin_FILE(),
                          int line = __builtin_LINE())
{
    ::testing::ScopedTrace caller(file, line, "SaveWithForeignLines");
    HWND list = FindChildById(window, ID_DATASET_LIST);
    HWND save = FindChildById(window, ID_SAVE_BUTTON);
    EnableWindow(save, TRUE);
    ASSERT_TRUE(FromAnotherThread([&] {
        DWORD_PTR result = 0;
        for (int i = 0; i < 300; ++i)
            SendMessageTimeoutA(list, LB_ADDSTRING, 0, (LPARAM) "id: 99\tfrequency: 1\tsamples: 2", SMTO_NORMAL,
                                10000, &result);
        for (int line : selected) SendMessageTimeoutA(list, LB_SETSEL, TRUE, line, SMTO_NORMAL, 10000, &result);
        SendMessageTimeoutA(save, BM_CLICK, 0, 0, SMTO_NORMAL, 10000, &result);
    }));
}

TEST_F(CommandTest, LinesThatAnotherProgramAddsAreNotSaved)
{
    // A download of 256 datasets first, so that the table has held entries far past the next
    // download's: their dump is released (and filled with 0xDD by the counting allocator).
    const struct {
        const char* secondPort;  // COM14: the fixture dump, four datasets; COM6: no data
        std::vector<int> selected;
        std::vector<std::string> saved;
    } cases[] = {
        {"COM14", {0, 1, 5, 7, 255, 300}, {"id_7.txt", "id_9.txt"}},
        {"COM6", {0, 5, 255, 299}, {}},
    };
    BoxRecorder boxes;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondPort);
        Connect("COM13");
        OnDownload(window_);
        ASSERT_EQ(ListLines().size(), 256u);
        CloseSerialPort();
        Connect(c.secondPort);
        OnDownload(window_);
        CloseSerialPort();
        for (int i = 0; i < DATASET_TABLE_CAPACITY; ++i)
            ASSERT_FALSE(InsideReleasedBlock(DatasetTable[i].data)) << "entry " << i << " points into a released dump";

        std::string before = log_.Text();
        ASSERT_NO_FATAL_FAILURE(SaveWithForeignLines(window_, c.selected));
        EXPECT_EQ(log_.Text().substr(before.size()), std::to_string(c.selected.size()) + " selected items\r\n");
        std::vector<std::string> entries = {"captured-log.txt", "dumps"};
        for (const std::string& name : c.saved) {
            EXPECT_EQ(ReadBytes(name), Fixture("logger/" + name)) << name;
            entries.push_back(name);
        }
        EXPECT_EQ(FolderEntries("."), entries) << "only the program's own datasets are saved";
        for (const std::string& name : FolderEntries("."))
            if (name.rfind("id_", 0) == 0) DeleteFileA(name.c_str());
    }
}

TEST_F(CommandTest, SavingNothingSelectedWritesNoFile)
{
    Connect("COM3");
    BoxRecorder boxes;
    OnDownload(window_);
    std::string before = log_.Text();
    OnSaveData(window_);
    EXPECT_EQ(log_.Text().substr(before.size()), "0 selected items\r\n");
    EXPECT_EQ(ReadBytes("id_7.txt"), "<missing>");
}

TEST_F(CommandTest, DatasetsThatCannotBeSavedAreNamedInOneBox)
{
    Connect("COM14");
    BoxRecorder boxes({IDOK, IDYES});
    OnDownload(window_);
    // Folders in the way of two of the files make their move into place fail; an older file of a
    // third is write-protected, and stays as it was although the user let it be replaced.
    ASSERT_TRUE(CreateDirectoryA("id_7.txt", nullptr));
    ASSERT_TRUE(CreateDirectoryA("id_7_3.txt", nullptr));
    WriteBytes("id_7_2.txt", "an older save\r\n");
    ASSERT_TRUE(SetFileAttributesA("id_7_2.txt", FILE_ATTRIBUTE_READONLY));
    SelectAll();
    OnSaveData(window_);
    ASSERT_EQ(boxes.Boxes().size(), 3u);
    EXPECT_EQ(boxes.Boxes()[1].text, "Följande filer finns redan och innehåller andra data: id_7_2.txt.\nVill du ersätta dem?")
        << "a folder in the way holds no data to keep";
    const ShownBox& warning = boxes.Boxes()[2];
    EXPECT_EQ(warning.owner, window_);
    EXPECT_EQ(warning.caption, "Kunde inte spara data");
    EXPECT_EQ(warning.text, "Följande dataset kunde inte sparas: id_7.txt, id_7_2.txt, id_7_3.txt.\nKontrollera att "
                            "filerna inte är skrivskyddade och att det finns plats på disken.");
    EXPECT_EQ(warning.type, (UINT)(MB_OK | MB_ICONWARNING));
    EXPECT_EQ(ReadBytes("id_9.txt"), Fixture("logger/id_9.txt"));
    EXPECT_EQ(ReadBytes("id_7_2.txt"), "an older save\r\n");
    std::vector<std::string> entries = {"captured-log.txt", "dumps", "id_7.txt", "id_7_2.txt", "id_7_3.txt", "id_9.txt"};
    EXPECT_EQ(FolderEntries("."), entries) << "no temporary file is left";
    // Each with the step that failed and the system's reason: a folder in the way, and a
    // write-protected file, refuse the move for a denied access.
    std::string log = log_.Text();
    for (const char* name : {"id_7.txt", "id_7_2.txt", "id_7_3.txt"}) {
        EXPECT_NE(log.find(std::string("Error: dataset 7 could not be saved to ") + name + ".\r\nError: " + name +
                           ": move failed: " + SystemsWords(ERROR_ACCESS_DENIED) + " (5).\r\n"),
                  std::string::npos)
            << log;
    }
}

TEST_F(CommandTest, TheBoxNamesTwentyFilesAndCountsTheRestWhileTheLogNamesEvery)
{
    // Datasets with one id, so the names are as long as a save makes them (id_255_256.txt), and a
    // folder in the way of every one.
    static const unsigned char payload[] = {0x80, 0x01};
    const struct {
        int failed;
        const char* rest;  // what follows the twentieth name
    } cases[] = {{20, ""}, {21, " och 1 till"}, {DATASET_TABLE_CAPACITY, " och 236 till"}};
    std::string named;
    for (int i = 0; i < DATASET_TABLE_CAPACITY; ++i) {
        DatasetTable[i] = {255, 10, 2, payload};
        std::string name = i == 0 ? "id_255.txt" : "id_255_" + std::to_string(i + 1) + ".txt";
        ASSERT_TRUE(CreateDirectoryA(name.c_str(), nullptr)) << name;
        if (i < 20) named += (i == 0 ? "" : ", ") + name;
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failed);
        SendMessageA(List(), LB_RESETCONTENT, 0, 0);
        for (int i = 0; i < c.failed; ++i) AddListLine(List(), "id: 255\tfrequency: 10\tsamples: 2");
        DatasetCount = c.failed;
        SelectAll();
        BoxRecorder boxes;
        std::string before = log_.Text();
        OnSaveData(window_);
        ExpectOneBox(boxes.Boxes(), window_, "Kunde inte spara data",
                     ("Följande dataset kunde inte sparas: " + named + c.rest +
                      ".\nKontrollera att filerna inte är skrivskyddade och att det finns plats på disken.")
                         .c_str(),
                     MB_OK | MB_ICONWARNING);
        std::string log = log_.Text().substr(before.size());
        EXPECT_NE(log.find("Error: dataset 255 could not be saved to id_255.txt.\r\n"), std::string::npos);
        std::string last = "id_255_" + std::to_string(c.failed) + ".txt";
        EXPECT_NE(log.find("Error: dataset 255 could not be saved to " + last + ".\r\n"), std::string::npos) << last;
        size_t lines = 0;
        for (size_t at = log.find("Error: dataset"); at != std::string::npos; at = log.find("Error: dataset", at + 1))
            ++lines;
        EXPECT_EQ(lines, (size_t)c.failed) << "the log names every file";
    }
}

}  // namespace
