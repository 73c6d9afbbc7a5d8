// The download and save commands in the real main window under Wine: every outcome's box, the
// dataset list, the hand-over of the dump blocks, the dump kept with its record, and the files
// written, also on a disk that is full.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "common/win32/win32.h"

#include <atomic>
#include <functional>
#include <nlohmann/json.hpp>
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

// The one file in the folder whose name ends so; empty when there is not exactly one.
std::string OnlyFileEndingIn(const std::string& folder, const std::string& ending)
{
    std::string found;
    int count = 0;
    for (const std::string& name : FolderEntries(folder)) {
        if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0) {
            found = name;
            ++count;
        }
    }
    return count == 1 ? found : "";
}

TEST_F(CommandTest, ListsLineIForEntryIUpToTheTablesCapacityAndSaysWhereTheRestAre)
{
    // COM13's dump holds 257 datasets. Where its dumps folder is taken by a file, no dump is kept.
    for (bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "the dump kept" : "no dump kept");
        ScratchWorkingFolder folder("capacity");
        if (!kept) WriteBytes("dumps", "a file in the way");
        Connect("COM13");
        BoxRecorder boxes;
        OnDownload(window_);
        CloseSerialPort();
        std::vector<std::string> lines = ListLines();
        ASSERT_EQ(lines.size(), 256u);
        ASSERT_EQ(DatasetCount, 256);
        for (int i = 0; i < 256; ++i) {
            std::string expected = "id: " + std::to_string(i) + "\tfrequency: " + std::to_string(i * 7 % 256) +
                                   "\tsamples: " + std::to_string(8 * (i % 5));
            ASSERT_EQ(lines[(size_t)i], expected) << "line " << i;
            EXPECT_EQ(DatasetTable[i].id, i);
        }
        std::string where = "Dumpen kunde inte sparas.";
        if (kept) {
            std::string dump = OnlyFileEndingIn("dumps", ".bin");
            ASSERT_NE(dump, "");
            EXPECT_EQ(ReadBytes("dumps/" + dump), SimulatorDump("com13"));
            char full[MAX_PATH];
            ASSERT_GT(GetFullPathNameA(("dumps\\" + dump).c_str(), sizeof full, full, nullptr), 0u);
            where = std::string("Hela dumpen finns i ") + full + " och kan sparas med zelkorva-cli.";
        }
        ASSERT_EQ(boxes.Boxes().size(), 2u);
        EXPECT_EQ(boxes.Boxes()[0].caption, "Read status");
        const ShownBox& warning = boxes.Boxes()[1];
        EXPECT_EQ(warning.owner, window_);
        EXPECT_EQ(warning.caption, "Fler dataset än listan rymmer");
        EXPECT_EQ(warning.text, "Dumpen innehåller 257 dataset; listan visar de 256 första.\n" + where);
        EXPECT_EQ(warning.type, (UINT)(MB_OK | MB_ICONWARNING));
    }
    // The log is read in the working folder it is kept in.
    EXPECT_EQ(Count(log_.Text(), "Notice: the dump holds more datasets than the 256 that can be listed"), 2u);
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
    // Each dump is kept in a file of its own, also those of one second: four of COM3 and their
    // records, none of COM6's.
    std::vector<std::string> kept = FolderEntries("dumps");
    ASSERT_EQ(kept.size(), 8u);
    for (const std::string& name : kept) {
        EXPECT_EQ(name.rfind("dump-COM3-", 0), 0u) << name;
        if (name.compare(name.size() - 4, 4, ".bin") == 0) {
            EXPECT_EQ(ReadBytes("dumps/" + name), SimulatorDump("com3"));
        }
    }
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

// The dump as a download keeps it, and its record: what arrived, the times and the digests.
struct KeptCase {
    const char* port;  // null: a logger that answers through a pipe and hangs up after 30 bytes
    size_t kept;       // the dump bytes that arrived; 0: no file and no record
    size_t announced;
};

// Walks the records of a dump to their payloads, apart from the program's decoder.
std::vector<std::string> Payloads(const std::string& dump)
{
    std::vector<std::string> payloads;
    for (size_t at = 0; at + 5 <= dump.size();) {
        size_t length = ((size_t)(unsigned char)dump[at + 2] << 16) | ((size_t)(unsigned char)dump[at + 3] << 8) |
                        (unsigned char)dump[at + 4];
        payloads.push_back(dump.substr(at + 5, length));
        at += 5 + length;
    }
    return payloads;
}

// The time now as the records write it: ISO 8601, UTC, milliseconds. In this form a later time
// sorts after an earlier one.
std::string UtcNowText()
{
    SYSTEMTIME now;
    GetSystemTime(&now);
    char text[40];
    snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", now.wYear, now.wMonth, now.wDay, now.wHour,
             now.wMinute, now.wSecond, now.wMilliseconds);
    return text;
}

// "2027-01-02T01:30:00.123Z" as the name's stamp, "20270102T013000Z".
std::string StampOf(const std::string& iso)
{
    if (iso.size() != 24) return "<not a time: " + iso + ">";
    return iso.substr(0, 4) + iso.substr(5, 2) + iso.substr(8, 2) + "T" + iso.substr(11, 2) + iso.substr(14, 2) +
           iso.substr(17, 2) + "Z";
}

TEST_F(CommandTest, EveryDumpIsKeptAsItArrivedWithItsRecord)
{
    // Two datasets announced in a 200-byte dump of which 30 bytes come through the pipe.
    std::string piped = std::string("\x07\x19\x00\x00\x04", 5) + std::string("\x81\x02\x80\x06", 4) +
                        std::string("\x09\x0A\x00\x00\xBE", 5) + std::string(190, '\x80');
    const KeptCase cases[] = {
        {"COM3", 395, 395},       // whole
        {"COM11", 1000, 3000},    // the logger hangs up after 1000 bytes
        {nullptr, 30, 200},       // a read that fails after 30 bytes
        {"COM5", 0, 0},           // a silent logger
        {"COM6", 0, 0},           // a length of 0
    };
    for (const KeptCase& c : cases) {
        SCOPED_TRACE(c.port != nullptr ? c.port : "a pipe");
        ScratchWorkingFolder folder("kept");
        std::unique_ptr<PipeLogger> pipe;
        std::string served;
        if (c.port != nullptr) {
            Connect(c.port);
            std::string simulator = c.port;
            for (char& letter : simulator) letter = (char)tolower((unsigned char)letter);
            served = SimulatorDump(simulator.c_str());
        } else {
            pipe.reset(new PipeLogger(std::string("\x00\x00\xC8", 3) + piped.substr(0, 30)));
            PortHandle = pipe->Server();
            ConnectionState = STATE_CONNECTED;
            served = piped;
        }
        std::string before = UtcNowText();
        BoxRecorder boxes;
        OnDownload(window_);
        std::string after = UtcNowText();
        CloseSerialPort();
        pipe.reset();
        if (c.kept == 0) {
            EXPECT_EQ(FolderEntries("dumps"), std::vector<std::string>{}) << "no file for a dump of which nothing came";
            continue;
        }
        ASSERT_GE(served.size(), c.announced);
        std::string name = OnlyFileEndingIn("dumps", ".bin");
        ASSERT_NE(name, "") << "not one dump file";
        std::string stem = name.substr(0, name.size() - 4);
        EXPECT_EQ(FolderEntries("dumps"), (std::vector<std::string>{stem + ".bin", stem + ".json"}));
        std::string dump = ReadBytes("dumps/" + name);
        EXPECT_TRUE(dump == served.substr(0, c.kept)) << dump.size() << " bytes kept, " << c.kept << " arrived";

        nlohmann::json record = nlohmann::json::parse(ReadBytes("dumps/" + stem + ".json"), nullptr, false);
        ASSERT_FALSE(record.is_discarded()) << ReadBytes("dumps/" + stem + ".json");
        EXPECT_EQ(record["program"], "zelkorva");
        EXPECT_EQ(record["version"], ZELKORVA_PROJECT_VERSION);
        EXPECT_EQ(record["port"], c.port != nullptr ? c.port : "");
        for (const char* unknown : {"site", "logger", "exit"}) EXPECT_TRUE(record[unknown].is_null()) << unknown;
        std::string started = record["started"].get<std::string>(), ended = record["ended"].get<std::string>();
        EXPECT_LE(before, started);
        EXPECT_LE(started, ended);
        EXPECT_LE(ended, after);
        EXPECT_EQ(name, "dump-" + std::string(c.port != nullptr ? c.port : "port") + "-" + StampOf(started) + ".bin");
        EXPECT_EQ(record["announced"], c.announced);
        EXPECT_EQ(record["received"], c.kept);
        EXPECT_EQ(record["complete"], c.kept == c.announced);
        EXPECT_EQ(record["sha256"], SystemSha256(dump));
        std::vector<std::string> payloads = Payloads(dump);
        ASSERT_EQ(record["datasets"].size(), payloads.size());
        size_t at = 0;
        for (size_t i = 0; i < payloads.size(); ++i) {
            const nlohmann::json& dataset = record["datasets"][i];
            EXPECT_EQ(dataset["id"], (unsigned char)dump[at]) << i;
            EXPECT_EQ(dataset["frequency"], (unsigned char)dump[at + 1]) << i;
            EXPECT_EQ(dataset["bytes"], payloads[i].size()) << i;
            EXPECT_EQ(dataset["sha256"], SystemSha256(payloads[i])) << i;
            bool cut = i + 1 == payloads.size() && c.kept < c.announced;
            EXPECT_EQ(dataset["cut"], cut) << i;
            EXPECT_TRUE(dataset["file"].is_null() && dataset["new"].is_null()) << i;
            at += 5 + payloads[i].size();
        }
    }
}


// The log's line for a dump that could not be kept, cut out of log: the path's folder and name up
// to the time, then the system's reason with its number. Empty when the line is not there as such.
std::string NotKeptLine(std::string* log, const char* port, DWORD error)
{
    const std::string start = std::string("Notice: the dump is not kept: dumps\\dump-") + port + "-";
    size_t at = log->find(start);
    if (at == std::string::npos) return "";
    size_t end = log->find("\r\n", at);
    if (end == std::string::npos) return "";
    std::string line = log->substr(at, end + 2 - at);
    std::string rest = ".bin: " + SystemsWords(error) + " (" + std::to_string(error) + ").\r\n";
    // The stamp: "20270102T013000Z".
    if (line.size() != start.size() + 16 + rest.size() || line.compare(start.size() + 16, rest.size(), rest) != 0)
        return "";
    log->erase(at, line.size());
    return line;
}

TEST_F(CommandTest, ADumpThatCannotBeKeptIsLoggedAndTheDownloadGoesOnAsBefore)
{
    // What a download from COM3 shows and logs where its dump is kept.
    Connect("COM3");
    std::string before = log_.Text();
    {
        BoxRecorder boxes;
        OnDownload(window_);
    }
    CloseSerialPort();
    const std::string usual = WithoutAddresses(log_.Text().substr(before.size()));
    const std::vector<std::string> lines = ListLines();
    ASSERT_EQ(lines.size(), 3u);

    std::string disk = SmallDiskFolder();
    for (bool full : {true, false}) {
        SCOPED_TRACE(full ? "a full disk" : "dumps taken by a file");
        if (full && disk.empty()) {
            ADD_FAILURE() << SMALL_DISK_MISSING;
            continue;
        }
        before = log_.Text();
        ASSERT_TRUE(SetCurrentDirectoryA(full ? disk.c_str() : scratch_.Path().c_str()));
        {
            ScratchWorkingFolder folder("unkept");
            if (full) {
                ASSERT_TRUE(FillDisk("filler"));
            } else {
                WriteBytes("dumps", "a file in the way");
            }
            Connect("COM3");
            BoxRecorder boxes;
            OnDownload(window_);
            CloseSerialPort();
            ExpectOneBox(boxes.Boxes(), window_, "Read status", "Received 395 bytes from ReadFile.",
                         MB_OK | MB_ICONINFORMATION);
            EXPECT_EQ(ListLines(), lines);
            if (full) {
                EXPECT_EQ(FolderEntries("dumps"), std::vector<std::string>{}) << "the file cut short is removed";
            } else {
                EXPECT_EQ(ReadBytes("dumps"), "a file in the way");
            }
        }
        // The log is read in the working folder it is kept in.
        ASSERT_TRUE(SetCurrentDirectoryA(scratch_.Path().c_str()));
        std::string log = WithoutAddresses(log_.Text().substr(before.size()));
        std::string notice = NotKeptLine(&log, "COM3", full ? ERROR_DISK_FULL : ERROR_ALREADY_EXISTS);
        EXPECT_NE(notice, "") << log;
        EXPECT_EQ(log, usual) << "the download's own lines differ";
        // The file is made before the logger is woken.
        if (!full) {
            EXPECT_EQ(log_.Text().substr(before.size()).find(notice), 0u);
        }
    }
}

TEST_F(CommandTest, ARecordThatCannotBeWrittenIsLoggedAndItsDumpStays)
{
    // Folders in the way of the record's names for the next seconds: its move into place fails.
    ASSERT_TRUE(CreateDirectoryA("dumps", nullptr));
    SYSTEMTIME start;
    GetSystemTime(&start);
    FILETIME moment;
    SystemTimeToFileTime(&start, &moment);
    for (int second = 0; second < 10; ++second) {
        ULARGE_INTEGER ticks = {{moment.dwLowDateTime, moment.dwHighDateTime}};
        ticks.QuadPart += (ULONGLONG)second * 10000000;
        FILETIME later = {ticks.LowPart, ticks.HighPart};
        SYSTEMTIME utc;
        FileTimeToSystemTime(&later, &utc);
        char name[80];
        snprintf(name, sizeof name, "dumps\\dump-COM3-%04d%02d%02dT%02d%02d%02dZ.json", utc.wYear, utc.wMonth, utc.wDay,
                 utc.wHour, utc.wMinute, utc.wSecond);
        ASSERT_TRUE(CreateDirectoryA(name, nullptr)) << name;
    }
    Connect("COM3");
    std::string before = log_.Text();
    BoxRecorder boxes;
    OnDownload(window_);
    ExpectOneBox(boxes.Boxes(), window_, "Read status", "Received 395 bytes from ReadFile.", MB_OK | MB_ICONINFORMATION);
    std::string dump = OnlyFileEndingIn("dumps", ".bin");
    ASSERT_NE(dump, "");
    EXPECT_EQ(ReadBytes("dumps/" + dump), SimulatorDump("com3"));
    std::string record = dump.substr(0, dump.size() - 4) + ".json";
    std::string log = log_.Text().substr(before.size());
    EXPECT_EQ(Count(log, "Notice: the dump's record is not kept: dumps\\" + record + ": " +
                             SystemsWords(ERROR_ACCESS_DENIED) + " (5).\r\n"),
              1u)
        << log;
    EXPECT_EQ(log.find("the dump is not kept"), std::string::npos) << log;
    std::vector<std::string> leftovers;
    for (const std::string& name : FolderEntries("dumps"))
        if (name.find(".tmp") != std::string::npos) leftovers.push_back(name);
    EXPECT_EQ(leftovers, std::vector<std::string>{}) << "the record's temporary file is left";
}

// Answers the next request with the dump and hangs up, as the pipe logger does; the port is the
// pipe's until the download has run. Returns the boxes it showed.
std::vector<ShownBox> DownloadThroughPipe(HWND window, const std::string& dump)
{
    std::string header = {(char)(dump.size() >> 16), (char)(dump.size() >> 8), (char)dump.size()};
    PipeLogger logger(header + dump);
    PortHandle = logger.Server();
    ConnectionState = STATE_CONNECTED;
    BoxRecorder boxes;
    OnDownload(window);
    CloseSerialPort();
    return boxes.Boxes();
}

TEST_F(CommandTest, ASaveAsksBeforeItReplacesAFileThatHoldsOtherData)
{
    // Two loggers' dumps with the same ids: dataset 1 differs, dataset 2 is the same, 3 is new.
    const std::string first = std::string("\x01\x19\x00\x00\x02\x81\x02", 7) + std::string("\x02\x0A\x00\x00\x02\x80\x06", 7);
    const std::string second = std::string("\x01\x19\x00\x00\x02\x80\x07", 7) +
                               std::string("\x02\x0A\x00\x00\x02\x80\x06", 7) +
                               std::string("\x03\x32\x00\x00\x02\x81\x00", 7);
    const char FIRST_1[] = "Dataset 1, sample frequency 25 Hz, 1 samples\r\n0,\t\t258\r\n";
    const char SECOND_1[] = "Dataset 1, sample frequency 25 Hz, 1 samples\r\n0,\t\t7\r\n";
    const char BOTH_2[] = "Dataset 2, sample frequency 10 Hz, 1 samples\r\n0,\t\t6\r\n";
    const char SECOND_3[] = "Dataset 3, sample frequency 50 Hz, 1 samples\r\n0,\t\t256\r\n";
    const char QUESTION[] = "Följande filer finns redan och innehåller andra data: id_1.txt.\nVill du ersätta dem?";

    ASSERT_EQ(DownloadThroughPipe(window_, first).size(), 1u);
    SelectAll();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "the first save" : "the same download saved again");
        BoxRecorder boxes;
        std::string before = log_.Text();
        OnSaveData(window_);
        EXPECT_EQ(boxes.Boxes().size(), 0u);
        EXPECT_EQ(log_.Text().substr(before.size()), "2 selected items\r\n");
        EXPECT_EQ(ReadBytes("id_1.txt"), FIRST_1);
        EXPECT_EQ(ReadBytes("id_2.txt"), BOTH_2);
    }

    ASSERT_EQ(DownloadThroughPipe(window_, second).size(), 1u);
    SelectAll();
    {
        SCOPED_TRACE("Nej");
        BoxRecorder boxes({IDNO});
        // A key that queued before the box would answer it the moment it came.
        ASSERT_TRUE(PostMessageA(window_, WM_KEYDOWN, VK_RETURN, 0));
        std::string before = log_.Text();
        OnSaveData(window_);
        ExpectOneBox(boxes.Boxes(), window_, "Filerna finns redan", QUESTION, MB_YESNO | MB_ICONQUESTION);
        MSG key;
        EXPECT_FALSE(PeekMessageA(&key, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) << "the queued key was kept";
        EXPECT_EQ(log_.Text().substr(before.size()), "3 selected items\r\nNotice: id_1.txt was kept: it holds other data.\r\n");
        EXPECT_EQ(ReadBytes("id_1.txt"), FIRST_1);
        EXPECT_EQ(ReadBytes("id_2.txt"), BOTH_2);
        EXPECT_EQ(ReadBytes("id_3.txt"), SECOND_3);
    }
    {
        SCOPED_TRACE("Ja");
        BoxRecorder boxes({IDYES});
        std::string before = log_.Text();
        OnSaveData(window_);
        ExpectOneBox(boxes.Boxes(), window_, "Filerna finns redan", QUESTION, MB_YESNO | MB_ICONQUESTION);
        EXPECT_EQ(log_.Text().substr(before.size()), "3 selected items\r\n");
        EXPECT_EQ(ReadBytes("id_1.txt"), SECOND_1);
        EXPECT_EQ(ReadBytes("id_2.txt"), BOTH_2);
        EXPECT_EQ(ReadBytes("id_3.txt"), SECOND_3);
    }
    {
        SCOPED_TRACE("saved again");
        BoxRecorder boxes;
        OnSaveData(window_);
        EXPECT_EQ(boxes.Boxes().size(), 0u);
    }
    std::vector<std::string> entries = {"captured-log.txt", "dumps", "id_1.txt", "id_2.txt", "id_3.txt"};
    EXPECT_EQ(FolderEntries("."), entries) << "no temporary file is left";
}

TEST_F(CommandTest, TheQuestionNamesTwentyFilesAndCountsTheRest)
{
    static const unsigned char payload[] = {0x80, 0x01};
    std::string named;
    for (int i = 0; i < 22; ++i) {
        DatasetTable[i] = {255, 10, 2, payload};
        AddListLine(List(), "id: 255\tfrequency: 10\tsamples: 2");
        std::string name = i == 0 ? "id_255.txt" : "id_255_" + std::to_string(i + 1) + ".txt";
        WriteBytes(name, "another download's data\r\n");
        if (i < 20) named += (i == 0 ? "" : ", ") + name;
    }
    DatasetCount = 22;
    SelectAll();
    BoxRecorder boxes({IDNO});
    std::string before = log_.Text();
    OnSaveData(window_);
    ExpectOneBox(boxes.Boxes(), window_, "Filerna finns redan",
                 ("Följande filer finns redan och innehåller andra data: " + named + " och 2 till.\nVill du ersätta dem?")
                     .c_str(),
                 MB_YESNO | MB_ICONQUESTION);
    std::string log = log_.Text().substr(before.size());
    EXPECT_EQ(Count(log, " was kept: it holds other data.\r\n"), 22u) << "the log names every file";
    EXPECT_NE(log.find("Notice: id_255_22.txt was kept: it holds other data.\r\n"), std::string::npos);
    EXPECT_EQ(ReadBytes("id_255_22.txt"), "another download's data\r\n");
}

// The disk fills while the files are written: msvcrt's fclose reports success when its last flush
// fails, so a file smaller than the stream's buffer must not pass for saved.
TEST_F(CommandTest, OnAFullDiskNoEmptyFileCountsAsSaved)
{
    std::string disk = SmallDiskFolder();
    if (disk.empty()) GTEST_SKIP() << SMALL_DISK_MISSING;
    Connect("COM14");
    BoxRecorder boxes({IDOK, IDYES});
    OnDownload(window_);
    ASSERT_EQ(ListLines().size(), 4u);
    SelectAll();
    std::string before = log_.Text();
    ASSERT_TRUE(SetCurrentDirectoryA(disk.c_str()));
    std::vector<std::string> entries;
    {
        ScratchWorkingFolder folder("full");
        // An older file of one name, which the user lets the save replace.
        WriteBytes("id_9.txt", "an older save\r\n");
        ASSERT_TRUE(FillDisk("filler"));
        OnSaveData(window_);
        EXPECT_EQ(ReadBytes("id_9.txt"), "an older save\r\n");
        entries = FolderEntries(".");
    }
    ASSERT_TRUE(SetCurrentDirectoryA(scratch_.Path().c_str()));
    EXPECT_EQ(entries, (std::vector<std::string>{"filler", "id_9.txt"})) << "a file of no bytes, or a temporary one, is left";
    ASSERT_EQ(boxes.Boxes().size(), 3u);
    EXPECT_EQ(boxes.Boxes()[1].caption, "Filerna finns redan");
    const ShownBox& warning = boxes.Boxes()[2];
    EXPECT_EQ(warning.caption, "Kunde inte spara data");
    EXPECT_EQ(warning.text, "Följande dataset kunde inte sparas: id_7.txt, id_9.txt, id_7_2.txt, id_7_3.txt.\nKontrollera att "
                            "filerna inte är skrivskyddade och att det finns plats på disken.");
    std::string log = log_.Text().substr(before.size());
    for (const char* name : {"id_7.txt", "id_9.txt", "id_7_2.txt", "id_7_3.txt"}) {
        EXPECT_NE(log.find(std::string("Error: ") + name + ": write failed: " + SystemsWords(ERROR_DISK_FULL) + " (112).\r\n"),
                  std::string::npos)
            << log;
    }
}

}  // namespace
