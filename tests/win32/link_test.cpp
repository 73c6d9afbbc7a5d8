// The serial link under Wine against the simulated loggers that scripts/with-simulators.sh puts
// on COM3 to COM15: opening and closing the port, the dump transfer with its faults, and the
// connect, disconnect and clear buttons in the real main window, the port box's advice among them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "common/win32/win32.h"

#include <memory>
#include <string>
#include <vector>

#include "common/control_ids.h"
#include "common/log_file.h"
#include "common/result_codes.h"
#include "common/win32/find_child.h"
#include "data/dump_decoder.h"
#include "dos_device.h"
#include "link/dump_exchange.h"
#include "link/serial_line_win32.h"
#include "link/win32/connection.h"
#include "link/win32/download_dump.h"
#include "link/win32/port_help.h"
#include "link/win32/program_port.h"
#include "support.h"

namespace {

const int32_t PATTERN_SIZE = 3000;

unsigned char PatternByte(int32_t i)
{
    return (unsigned char)(i * 131 + 7);
}

// The port's state record as the port gives it; false when it cannot be read.
bool ReadState(HANDLE port, DCB* state)
{
    ZeroMemory(state, sizeof *state);
    state->DCBlength = sizeof *state;
    return GetCommState(port, state) != 0;
}

// Watches the port-state record on its way into the port. A pty drops parity (and forces 8 data
// bits) whatever it is told, so only the record handed to SetCommState shows what the program
// asked for.
DCB WrittenState;
int StatesWritten = 0;

BOOL WINAPI WriteAndRecordState(HANDLE port, LPDCB state)
{
    WrittenState = *state;
    ++StatesWritten;
    return SetCommState(port, state);
}

// Opens the port with the state record watched; its result.
int32_t OpenRecordingState(const char* name)
{
    StatesWritten = 0;
    CommStateWriter = WriteAndRecordState;
    int32_t result = OpenSerialPort(name, nullptr).code;
    CommStateWriter = SetCommState;
    return result;
}

// The main window and a log for every test, with the recorded pause; the port is closed after each.
class LinkTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        ConnectionState = STATE_DISCONNECTED;
        MainWindowFixture::SetUp();
    }
    void TearDown() override
    {
        CloseSerialPort();
        ConnectionState = STATE_DISCONNECTED;
        MainWindowFixture::TearDown();
    }

    PauseRecorder pause_;
    // No box is shown for real, so a test whose port does not open fails instead of waiting for
    // an answer; the tests record the boxes they look at with recorders of their own.
    BoxRecorder unlookedAtBoxes_;
};

TEST_F(LinkTest, OpensAt115200EightNoneOneWithBoundedTimeoutsAndClosesTwice)
{
    // Another program left software flow control, the NUL filter and unbounded writes on the port.
    HANDLE previous = CreateFileA("\\\\.\\COM12", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(previous, INVALID_HANDLE_VALUE);
    DCB left;
    ASSERT_TRUE(ReadState(previous, &left));
    left.BaudRate = 9600;
    left.fOutX = TRUE;
    left.fInX = TRUE;
    left.fNull = TRUE;
    left.XonChar = 0x11;
    left.XoffChar = 0x13;
    ASSERT_TRUE(SetCommState(previous, &left));
    COMMTIMEOUTS unbounded = {0, 0, 0, 0, 0};
    ASSERT_TRUE(SetCommTimeouts(previous, &unbounded));
    CloseHandle(previous);

    ASSERT_EQ(OpenRecordingState("COM12"), 0);
    ASSERT_NE(PortHandle, nullptr);
    ASSERT_EQ(StatesWritten, 1);
    EXPECT_EQ(WrittenState.ByteSize, 8);
    EXPECT_EQ(WrittenState.Parity, NOPARITY);
    EXPECT_FALSE(WrittenState.fParity);
    DCB state;
    ASSERT_TRUE(ReadState(PortHandle, &state));
    EXPECT_EQ(state.BaudRate, 115200u);
    EXPECT_EQ(state.StopBits, ONESTOPBIT);
    EXPECT_FALSE(state.fOutX);
    EXPECT_FALSE(state.fInX);
    EXPECT_FALSE(state.fNull);
    COMMTIMEOUTS timeouts;
    ASSERT_TRUE(GetCommTimeouts(PortHandle, &timeouts));
    EXPECT_EQ(timeouts.ReadIntervalTimeout, 500u);
    EXPECT_EQ(timeouts.ReadTotalTimeoutMultiplier, 0u);
    EXPECT_EQ(timeouts.ReadTotalTimeoutConstant, (DWORD)PORT_READ_BOUND_MS);
    EXPECT_NE(timeouts.WriteTotalTimeoutConstant, 0u);

    // The whole pattern arrives, flow-control characters and NUL bytes included.
    unsigned char* block = nullptr;
    int32_t count = -1;
    BoxRecorder boxes;
    ASSERT_EQ(DownloadDump(window_, &block, &count).code, 0);
    ASSERT_EQ(count, PATTERN_SIZE);
    for (int32_t i = 0; i < PATTERN_SIZE; ++i) ASSERT_EQ(block[i], PatternByte(i)) << "byte " << i;
    free(block);

    EXPECT_EQ(CloseSerialPort().code, 0);
    EXPECT_EQ(PortHandle, nullptr);
    EXPECT_EQ(CloseSerialPort().code, 0);
}

TEST_F(LinkTest, PortNamesWithoutABackslashOpenInTheDeviceNamespace)
{
    // A COM port with no line behind it fails to open in a fresh prefix, but Wine may also keep a
    // device for it that opens and then refuses its state: either way no port stays open.
    const int32_t ANY_FAILURE = 1;
    struct NameCase {
        const char* name;
        int32_t result;
    } cases[] = {{"COM3", 0},        {"COM10", 0},          {"\\\\.\\COM3", 0},  {"", ERR_OPEN_FAILED},
                 {"NOPORT", ERR_OPEN_FAILED}, {"\\\\.\\NOPORT", ERR_OPEN_FAILED}, {"COM19", ANY_FAILURE},
                 // The way port names were written for DOS: one colon is dropped, not two.
                 {"COM3:", 0},       {"COM10:", 0},         {"COM3::", ERR_OPEN_FAILED}, {":", ERR_OPEN_FAILED}};
    for (const NameCase& c : cases) {
        int32_t result = OpenSerialPort(c.name, nullptr).code;
        if (c.result == ANY_FAILURE) {
            EXPECT_TRUE(result == ERR_OPEN_FAILED || result == ERR_GET_COMM) << "'" << c.name << "': " << result;
        } else {
            EXPECT_EQ(result, c.result) << "'" << c.name << "'";
        }
        EXPECT_EQ(PortHandle != nullptr, c.result == 0) << "'" << c.name << "'";
        CloseSerialPort();
    }
}

TEST_F(LinkTest, ANullOrOverlongNameOpensNothing)
{
    EXPECT_EQ(OpenSerialPort(nullptr, nullptr).code, ERR_INVALID_ARG);
    EXPECT_EQ(PortHandle, nullptr);

    // A file whose name is the long name's first 63 characters: a name cut to fit the device name
    // would open it, and only then find that it is no port.
    std::string shortName = ".\\" + std::string(61, 'p');
    WriteBytes(shortName, "not a port");
    ASSERT_EQ(ReadBytes(shortName), "not a port");
    EXPECT_EQ(OpenSerialPort(shortName.c_str(), nullptr).code, ERR_GET_COMM) << "the file opens, as any name does";
    Failure notAPort = OpenSerialPort(shortName.c_str(), nullptr);
    EXPECT_STREQ(notAPort.step, "get line");
    EXPECT_NE(notAPort.systemError, 0u);
    // A name too long for the device name is told in the system's words for it.
    std::string longName = shortName + "q";
    for (const std::string& name : {longName, "COM3" + std::string(70, 'x')}) {
        Failure tooLong = OpenSerialPort(name.c_str(), nullptr);
        EXPECT_EQ(tooLong.code, ERR_OPEN_FAILED);
        EXPECT_STREQ(tooLong.step, "open");
        EXPECT_EQ(tooLong.systemError, (uint32_t)ERROR_FILENAME_EXCED_RANGE);
    }
    EXPECT_EQ(PortHandle, nullptr);
}


// The state as a port that another program configured on real hardware would give it. Of these,
// Wine's serial layer on a pty keeps CTS flow control and software flow control from one handle to
// the next, but not the others: the NUL filter, for one, reads back as off whatever was set.
BOOL WINAPI ReadStateLeftByAnotherProgram(HANDLE port, LPDCB state)
{
    if (!GetCommState(port, state)) return FALSE;
    state->fOutX = TRUE;
    state->fInX = TRUE;
    state->fNull = TRUE;
    state->fOutxCtsFlow = TRUE;
    state->fOutxDsrFlow = TRUE;
    state->fDsrSensitivity = TRUE;
    state->fAbortOnError = TRUE;
    state->fDtrControl = DTR_CONTROL_ENABLE;
    state->fRtsControl = RTS_CONTROL_ENABLE;
    return TRUE;
}

TEST_F(LinkTest, FlowControlAndAbortOnErrorLeftByAnotherProgramAreCleared)
{
    // What survives on a pty: CTS flow control, set through another handle first.
    HANDLE previous = CreateFileA("\\\\.\\COM12", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(previous, INVALID_HANDLE_VALUE);
    DCB left;
    ASSERT_TRUE(ReadState(previous, &left));
    left.fOutxCtsFlow = TRUE;
    ASSERT_TRUE(SetCommState(previous, &left));
    ASSERT_TRUE(ReadState(previous, &left));
    ASSERT_TRUE(left.fOutxCtsFlow) << "the platform keeps CTS flow control across handles";
    CloseHandle(previous);

    ASSERT_EQ(OpenSerialPort("COM12", nullptr).code, 0);
    DCB state;
    ASSERT_TRUE(ReadState(PortHandle, &state));
    EXPECT_FALSE(state.fOutxCtsFlow);
    ASSERT_EQ(CloseSerialPort().code, 0);

    // The rest, in the record the port is given.
    CommStateReader = ReadStateLeftByAnotherProgram;
    int32_t result = OpenRecordingState("COM12");
    CommStateReader = GetCommState;
    ASSERT_EQ(result, 0);
    ASSERT_EQ(StatesWritten, 1);
    EXPECT_FALSE(WrittenState.fOutxCtsFlow);
    EXPECT_FALSE(WrittenState.fOutxDsrFlow);
    EXPECT_FALSE(WrittenState.fDsrSensitivity);
    EXPECT_FALSE(WrittenState.fAbortOnError);
    EXPECT_FALSE(WrittenState.fOutX) << "XON/XOFF would swallow the dump's 0x11 and 0x13 bytes";
    EXPECT_FALSE(WrittenState.fInX);
    EXPECT_FALSE(WrittenState.fNull) << "the NUL filter would drop the dump's zero bytes";
    EXPECT_EQ(WrittenState.fDtrControl, (DWORD)DTR_CONTROL_ENABLE) << "the DTR line stays as it was";
    EXPECT_EQ(WrittenState.fRtsControl, (DWORD)RTS_CONTROL_ENABLE) << "the RTS line stays as it was";
    EXPECT_EQ(WrittenState.BaudRate, 115200u);
}

TEST_F(LinkTest, DownloadsAMultiRecordDumpAfterTheRealPauseAndReportsIt)
{
    pause_.SleepForReal();
    ASSERT_EQ(OpenSerialPort("COM3", nullptr).code, 0);
    BoxRecorder boxes;
    unsigned char* block = nullptr;
    int32_t count = -1;
    // The performance counter, as the line times the pause with it: the tick count moves in steps.
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    ASSERT_EQ(DownloadDump(window_, &block, &count).code, 0);
    QueryPerformanceCounter(&end);
    EXPECT_GE((end.QuadPart - start.QuadPart) * 1000 / frequency.QuadPart, 3000) << "the wake-up pause";
    ASSERT_EQ(count, 395);
    std::string log = log_.Text();
    DatasetEntry table[8];
    int32_t entries = 8;
    ASSERT_EQ(DecodeDump(block, count, table, &entries), 0);
    ASSERT_EQ(entries, 3);
    EXPECT_EQ(table[0].id, 7);
    EXPECT_EQ(table[0].length, 320);
    EXPECT_EQ(table[2].id, 12);
    free(block);

    ExpectOneBox(boxes.Boxes(), window_, "Read status", "Received 395 bytes from ReadFile.", MB_OK | MB_ICONINFORMATION);
    EXPECT_EQ(FindWindowA(nullptr, "Nerladdning p\xE5g\xE5r"), nullptr) << "the progress dialog is gone";
    EXPECT_EQ(log, "Issuing wake-up call.\r\nWrote 1 bytes to serial port.\r\n"
                           "Issuing request call.\r\nWrote 1 bytes to serial port.\r\n"
                           "Read 3 bytes in header scan.\r\nThe data chunk size is: 395 bytes\r\n"
                           "Read 395 bytes from serial port.\r\n");
}

// A message that another thread sends to the main window while the transfer pauses: the pause
// returns only once the message waits in the queue, so the transfer's next look at the queue
// must answer it.
HWND TargetWindow = nullptr;
HANDLE Sender = nullptr;
bool SenderAnswered = false;

DWORD WINAPI SendTitle(void*)
{
    SendMessageA(TargetWindow, WM_SETTEXT, 0, (LPARAM)"answered while pausing");
    SenderAnswered = true;
    return 0;
}

void PauseWhileAMessageIsSent(uint32_t)
{
    if (Sender != nullptr) return;
    Sender = CreateThread(nullptr, 0, SendTitle, nullptr, 0, nullptr);
    for (int i = 0; i < 2000 && HIWORD(GetQueueStatus(QS_SENDMESSAGE)) == 0; ++i) Sleep(10);
}

TEST_F(LinkTest, MessagesSentByOthersAreAnsweredDuringTheTransfer)
{
    ASSERT_EQ(OpenSerialPort("COM4", nullptr).code, 0);
    TargetWindow = window_;
    Sender = nullptr;
    SenderAnswered = false;
    PauseSleep = PauseWhileAMessageIsSent;
    BoxRecorder boxes;
    unsigned char* block = nullptr;
    int32_t count = -1;
    ASSERT_EQ(DownloadDump(window_, &block, &count).code, 0);
    char title[64] = "";
    GetWindowTextA(window_, title, sizeof title);
    EXPECT_STREQ(title, "answered while pausing");
    ASSERT_NE(Sender, nullptr);
    EXPECT_EQ(WaitForSingleObject(Sender, 20000), WAIT_OBJECT_0);
    CloseHandle(Sender);
    EXPECT_TRUE(SenderAnswered);
    free(block);
}

// What the progress bar is told, recorded by a hook on this thread's window procedures: the
// dialog is gone before the transfer returns, so the bar cannot be read afterwards.
struct BarMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<BarMessage> BarMessages;

LRESULT CALLBACK RecordBarMessage(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* sent = (const CWPSTRUCT*)lParam;
    if (code == HC_ACTION && (sent->message == PBM_SETRANGE32 || sent->message == PBM_SETPOS) &&
        GetDlgCtrlID(sent->hwnd) == ID_PROGRESS_BAR)
        BarMessages.push_back({sent->message, sent->wParam, sent->lParam});
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(LinkTest, TheProgressBarEndsAtTheBytesReceivedOfTheLengthAnnounced)
{
    const struct {
        const char* port;
        LPARAM announced;
        WPARAM received;
    } cases[] = {{"COM12", 3000, 3000}, {"COM8", 3000, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        ASSERT_EQ(OpenSerialPort(c.port, nullptr).code, 0);
        BarMessages.clear();
        HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, RecordBarMessage, nullptr, GetCurrentThreadId());
        ASSERT_NE(hook, nullptr);
        BoxRecorder boxes;
        unsigned char* block = nullptr;
        int32_t count = -1;
        EXPECT_EQ(DownloadDump(window_, &block, &count).code, 0);
        UnhookWindowsHookEx(hook);
        free(block);
        CloseSerialPort();
        const BarMessage* range = nullptr;
        const BarMessage* position = nullptr;
        for (const BarMessage& m : BarMessages) (m.message == PBM_SETRANGE32 ? range : position) = &m;
        ASSERT_NE(range, nullptr);
        ASSERT_NE(position, nullptr);
        EXPECT_EQ(range->wParam, 0u);
        EXPECT_EQ(range->lParam, c.announced);
        EXPECT_EQ(position->wParam, c.received) << "the bar's last position";
    }
}

struct AnswerCase {
    const char* port;
    int32_t result;
    int32_t count;        // what *count holds afterwards; -1 when left alone
    bool blockStored;     // *buffer replaced by a new block
    const char* logged;
    const char* box;      // the text of "Read status"; null when there is none
    UINT icon;
    // A hang-up may also reach the program as a failing read of the next byte: a pty gives the
    // simulator no way to see that the host's read is pending, so which one comes is not ours.
    bool orReadError;
};

const char BROKE_OFF_AFTER_1000[] = "Received 1000 bytes from ReadFile.\nThe logger announced 3000 bytes; the transfer broke off.";

TEST_F(LinkTest, ReportsEveryAnswerOfTheLoggerWithItsContract)
{
    const AnswerCase cases[] = {
        {"COM4", 0, 1, true, "The data chunk size is: 1 bytes\r\nRead 1 bytes from serial port.\r\n",
         "Received 1 bytes from ReadFile.", MB_ICONINFORMATION, false},
        {"COM5", ERR_NO_DATA, -1, false, "Read 0 bytes in header scan.\r\n", nullptr, 0, false},
        {"COM6", ERR_NO_DATA, -1, false, "Read 3 bytes in header scan.\r\n", nullptr, 0, false},
        {"COM7", ERR_NO_DATA, -1, false, "Read 2 bytes in header scan.\r\n", nullptr, 0, false},
        {"COM8", 0, 1000, true, "Expected 3000 bytes, only got 1000\r\nRead 1000 bytes from serial port.\r\n",
         BROKE_OFF_AFTER_1000, MB_ICONWARNING, false},
        {"COM9", 0, 3000, true, "Read 3000 bytes from serial port.\r\n", "Received 3000 bytes from ReadFile.",
         MB_ICONINFORMATION, false},
        {"COM10", 0, 3000, true, "Read 3 bytes in header scan.\r\nThe data chunk size is: 3000 bytes\r\n",
         "Received 3000 bytes from ReadFile.", MB_ICONINFORMATION, false},
        // Wine's ReadFile on a pty whose other end hung up succeeds with no bytes, so the transfer
        // ends short there, with everything that arrived kept.
        {"COM11", 0, 1000, true, "Expected 3000 bytes, only got 1000\r\n", BROKE_OFF_AFTER_1000, MB_ICONWARNING, true},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.port);
        ASSERT_EQ(OpenSerialPort(c.port, nullptr).code, 0);
        BoxRecorder boxes;
        unsigned char sentinel = 0;
        unsigned char* block = &sentinel;
        int32_t count = -1;
        std::string before = log_.Text();
        uint32_t pausedBefore = pause_.Milliseconds();
        int32_t result = DownloadDump(window_, &block, &count).code;
        std::string added = log_.Text().substr(before.size());
        // One pause: the slices asked for, 3000 ms in all unless the test's thread stalled for
        // longer than the slices so far, as the pause is timed on the real clock.
        uint32_t paused = pause_.Milliseconds() - pausedBefore;
        EXPECT_GT(paused, 0u);
        EXPECT_LE(paused, 3000u);
        const bool readError = c.orReadError && result == ERR_READ_FAILED;
        if (!readError) {
            EXPECT_EQ(result, c.result);
            EXPECT_NE(added.find(c.logged), std::string::npos) << added;
        } else {
            EXPECT_NE(added.find("Serial port read failed, error: "), std::string::npos) << added;
        }
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(block != &sentinel, c.blockStored);
        if (c.blockStored && block != nullptr) {
            for (int32_t i = 0; i < c.count; ++i) ASSERT_EQ(block[i], PatternByte(i)) << "byte " << i;
            free(block);
        }
        if (c.box != nullptr && !readError) {
            ExpectOneBox(boxes.Boxes(), window_, "Read status", c.box, MB_OK | c.icon);
        } else {
            EXPECT_TRUE(boxes.Boxes().empty());
        }
        EXPECT_EQ(FindWindowA(nullptr, "Nerladdning p\xE5g\xE5r"), nullptr);
        CloseSerialPort();
    }
}

TEST_F(LinkTest, AHeaderReadThatFailsSetsTheCountToZero)
{
    // A handle that takes the command bytes but refuses to be read: the read fails for real.
    HANDLE writeOnly = CreateFileA("write-only.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(writeOnly, INVALID_HANDLE_VALUE);
    PortHandle = writeOnly;
    BoxRecorder boxes;
    unsigned char sentinel = 0;
    unsigned char* block = &sentinel;
    int32_t count = 77;
    EXPECT_EQ(DownloadDump(window_, &block, &count).code, ERR_READ_FAILED);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(block, &sentinel);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_NE(log_.Text().find("Issuing request call.\r\nWrote 1 bytes to serial port.\r\n"
                               "Serial port read failed, error: 5\r\n"),
              std::string::npos)
        << log_.Text();
    CloseSerialPort();
    EXPECT_EQ(ReadBytes("write-only.bin"), "\x77\x72");
}

TEST_F(LinkTest, MissingArgumentsDoNothingAtAll)
{
    ASSERT_EQ(OpenSerialPort("COM3", nullptr).code, 0);
    BoxRecorder boxes;
    unsigned char* block = nullptr;
    int32_t count = 5;
    EXPECT_EQ(DownloadDump(window_, nullptr, &count).code, ERR_INVALID_ARG);
    EXPECT_EQ(DownloadDump(window_, &block, nullptr).code, ERR_INVALID_ARG);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(log_.Text(), "");
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(LinkTest, WithoutAPortTheWakeUpWriteFailsAtOnce)
{
    ASSERT_EQ(PortHandle, nullptr);
    BoxRecorder boxes;
    unsigned char* block = nullptr;
    int32_t count = 5;
    EXPECT_EQ(DownloadDump(window_, &block, &count).code, ERR_WRITE_FAILED);
    EXPECT_EQ(pause_.Milliseconds(), 0u) << "no wake-up pause after a failed write";
    EXPECT_EQ(count, 5);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(log_.Text().rfind("Issuing wake-up call.\r\nSerial port write failed, error: ", 0), 0u) << log_.Text();
    EXPECT_EQ(log_.Text().find("Issuing request call."), std::string::npos);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(FindWindowA(nullptr, "Nerladdning p\xE5g\xE5r"), nullptr);
}

TEST_F(LinkTest, AProgressDialogThatCannotBeCreatedIsReported)
{
    // A parent whose module has no dialog 500: the creation fails for real.
    WNDCLASSA foreignClass;
    ZeroMemory(&foreignClass, sizeof foreignClass);
    foreignClass.lpfnWndProc = DefWindowProcA;
    foreignClass.hInstance = GetModuleHandleA("kernel32.dll");
    foreignClass.lpszClassName = "ForeignParent";
    ASSERT_NE(RegisterClassA(&foreignClass), 0);
    HWND parent = CreateWindowExA(0, "ForeignParent", "", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                  foreignClass.hInstance, nullptr);
    ASSERT_NE(parent, nullptr);
    BoxRecorder boxes;
    unsigned char* block = nullptr;
    int32_t count = 5;
    EXPECT_EQ(DownloadDump(parent, &block, &count).code, ERR_INVALID_ARG);
    ExpectOneBox(boxes.Boxes(), parent, "Internt programfel",
                 "Kunde inte visa dialogrutan för nerladdningen.Kontakta supporten för hjälp.", MB_OK | MB_ICONERROR);
    EXPECT_EQ(log_.Text().rfind("Unable to create progress bar dialog. error: ", 0), 0u) << log_.Text();
    EXPECT_EQ(count, 5);
    DestroyWindow(parent);
    UnregisterClassA("ForeignParent", foreignClass.hInstance);
}

// The link's controls as a row: caption, then enabled states of download, clear, save, config, port.
std::string LinkLook(HWND window)
{
    char caption[32] = "";
    GetWindowTextA(FindChildById(window, ID_CONNECT_BUTTON), caption, sizeof caption);
    std::string look = caption;
    for (int id : {ID_DOWNLOAD_BUTTON, ID_CLEAR_BUTTON, ID_SAVE_BUTTON, ID_CONFIG_BUTTON, ID_PORT_COMBO})
        look += IsWindowEnabled(FindChildById(window, id)) ? " +" : " -";
    return look;
}

const char CONNECTED_LOOK[] = "Koppla ner + + + - -";
const char DISCONNECTED_LOOK[] = "Anslut - - - + +";

void SetPortName(HWND window, const char* name)
{
    SetWindowTextA(FindChildById(window, ID_PORT_COMBO), name);
}

TEST_F(LinkTest, ConnectLoadsTheSettingsOrWarnsAndConnects)
{
    SetPortName(window_, "COM3");
    {
        BoxRecorder boxes;
        Press(window_, ID_CONNECT_BUTTON);
        ExpectOneBox(boxes.Boxes(), window_, "Inställningar kunde inte läsas",
                     "Inställningarna för serieporten kunde inte laddas från konfigurationsfilen.\n"
                     "Programmet fungerar ändå, men du kanske måste justera en del\nparametrer manuellt.",
                     MB_OK | MB_ICONWARNING);
    }
    EXPECT_EQ(ConnectionState, STATE_CONNECTED);
    EXPECT_NE(PortHandle, nullptr);
    EXPECT_EQ(LinkLook(window_), CONNECTED_LOOK);
    EXPECT_EQ(SerialSettings.baudRate, 9600);
    EXPECT_EQ(SerialSettings.flowControl, 1);
    // Kept for the next start.
    EXPECT_EQ(LastPortValue(), "COM3");

    Press(window_, ID_CONNECT_BUTTON);
    EXPECT_EQ(ConnectionState, STATE_DISCONNECTED);
    EXPECT_EQ(PortHandle, nullptr);
    EXPECT_EQ(LinkLook(window_), DISCONNECTED_LOOK);

    // With a settings file: no warning, its values kept, the line unchanged.
    FILE* settings = fopen("zelkorva.cfg", "w");
    ASSERT_NE(settings, nullptr);
    fputs("baudrate 300\nparity even\nstopbits 2\n", settings);
    fclose(settings);
    BoxRecorder boxes;
    StatesWritten = 0;
    CommStateWriter = WriteAndRecordState;
    Press(window_, ID_CONNECT_BUTTON);
    CommStateWriter = SetCommState;
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(ConnectionState, STATE_CONNECTED);
    EXPECT_EQ(SerialSettings.baudRate, 300);
    EXPECT_EQ(SerialSettings.parity, 2);
    ASSERT_EQ(StatesWritten, 1);
    EXPECT_EQ(WrittenState.Parity, NOPARITY);
    EXPECT_FALSE(WrittenState.fParity);
    DCB state;
    ASSERT_TRUE(ReadState(PortHandle, &state));
    EXPECT_EQ(state.BaudRate, 115200u);
    EXPECT_EQ(state.StopBits, ONESTOPBIT);
}

// The port box's two lines and the blank line before its advice.
const char PORT_BOX_LINES[] = "Den valda serieporten kunde inte öppnas.\nKontrollera att du försöker öppna rätt port.\n\n";

TEST_F(LinkTest, AFailedConnectChangesNothing)
{
    const std::string longName = "COM3" + std::string(40, '3');
    for (const char* name : {"", "NOPORT", "COM19", longName.c_str()}) {
        SCOPED_TRACE(name);
        SetPortName(window_, name);
        BoxRecorder boxes;
        size_t logged = log_.Text().size();
        Press(window_, ID_CONNECT_BUTTON);
        // The log tells why, with the system's number of the step that failed.
        std::string added = log_.Text().substr(logged);
        std::string shown = std::string(name).substr(0, 31);
        EXPECT_EQ(added.rfind("Error: the port " + shown + " could not be opened: ", 0), 0u) << added;
        EXPECT_EQ(Count(added, "\r\n"), 1u) << added;
        if (std::string(name) == "NOPORT") {
            EXPECT_EQ(added, "Error: the port NOPORT could not be opened: " + SystemsWords(ERROR_FILE_NOT_FOUND) +
                                 " (2).\r\n");
        }
        ASSERT_EQ(boxes.Boxes().size(), 2u);
        EXPECT_EQ(boxes.Boxes()[0].caption, "Inställningar kunde inte läsas");
        EXPECT_EQ(boxes.Boxes()[1].owner, window_);
        EXPECT_EQ(boxes.Boxes()[1].caption, "Serieporten kunde inte öppnas");
        EXPECT_EQ(boxes.Boxes()[1].text.rfind(PORT_BOX_LINES, 0), 0u) << boxes.Boxes()[1].text;
        EXPECT_EQ(boxes.Boxes()[1].type, (UINT)(MB_OK | MB_ICONWARNING));
        EXPECT_EQ(ConnectionState, STATE_DISCONNECTED);
        EXPECT_EQ(PortHandle, nullptr);
        EXPECT_EQ(LinkLook(window_), DISCONNECTED_LOOK);
        EXPECT_EQ(LastPortValue(), "<none>") << "a port that did not open is not kept";
    }
}

// The open of a port that another program holds, as Windows refuses it; Wine would open it again.
DWORD HeldPortError = 0;

HANDLE WINAPI OpenHeldPort(LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE)
{
    SetLastError(HeldPortError);
    return INVALID_HANDLE_VALUE;
}

// The system's number for a device that opens but is no serial port, as GetCommState gives it.
DWORD CommStateErrorOf(const char* device)
{
    HANDLE handle = CreateFileA(device, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return 0;
    DCB state;
    DWORD error = ReadState(handle, &state) ? 0 : GetLastError();
    CloseHandle(handle);
    return error;
}

const char PORT_IN_USE[] = "Porten används av ett annat program. Stäng det programmet och försök igen.";

TEST_F(LinkTest, ThePortBoxTellsWhatToDoByWhatTheSystemSaid)
{
    // The machine's ports are the ones a case defines.
    ComDevicesSetAside setAside;
    ASSERT_TRUE(setAside.Done());
    DWORD notAPortError = CommStateErrorOf("\\\\.\\NUL");
    ASSERT_NE(notAPortError, 0u);
    struct BoxCase {
        const char* what;
        const char* name;
        DWORD heldError;  // 0: the port opened for real
        std::vector<const char*> ports;
        std::string advice;
        DWORD logged;
    } cases[] = {
        {"held by another program", "COM3", ERROR_ACCESS_DENIED, {"COM4"}, PORT_IN_USE, ERROR_ACCESS_DENIED},
        {"held, told as a sharing violation", "COM3", ERROR_SHARING_VIOLATION, {}, PORT_IN_USE, ERROR_SHARING_VIOLATION},
        {"not there", "COM19", 0, {"COM14", "COM4"}, "Serieportar på den här datorn: COM4, COM14.",
         ERROR_FILE_NOT_FOUND},
        {"not there, and no ports", "NOPORT", 0, {}, "Datorn har inga serieportar.", ERROR_FILE_NOT_FOUND},
        {"not there, no name", "", 0, {"COM7"}, "Serieportar på den här datorn: COM7.", ERROR_PATH_NOT_FOUND},
        {"not a port", "NUL", 0, {"COM4"}, SystemsWords(notAPortError) + ".", notAPortError},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::unique_ptr<DosDevice>> ports;
        for (const char* port : c.ports) {
            ports.emplace_back(new DosDevice(port, "\\Device\\Null"));
            ASSERT_TRUE(ports.back()->Defined()) << port;
        }
        SetPortName(window_, c.name);
        HeldPortError = c.heldError;
        if (c.heldError != 0) PortOpener = OpenHeldPort;
        size_t logged = log_.Text().size();
        BoxRecorder boxes;
        Press(window_, ID_CONNECT_BUTTON);
        PortOpener = CreateFileA;
        ASSERT_EQ(boxes.Boxes().size(), 2u);
        ExpectOneBox({boxes.Boxes()[1]}, window_, "Serieporten kunde inte öppnas",
                     (PORT_BOX_LINES + c.advice).c_str(), MB_OK | MB_ICONWARNING);
        EXPECT_EQ(log_.Text().substr(logged), "Error: the port " + std::string(c.name) + " could not be opened: " +
                                                   SystemsWords(c.logged) + " (" + std::to_string(c.logged) +
                                                   ").\r\n");
        EXPECT_EQ(ConnectionState, STATE_DISCONNECTED);
        EXPECT_EQ(PortHandle, nullptr);
    }
}

TEST(PortHelp, ListsEveryPortAndFallsBackToTheSystemsWordsWhenTheListingFails)
{
    CapturedLog log;
    Failure missing = FailureOf("open", ERR_OPEN_FAILED, ERROR_FILE_NOT_FOUND);
    std::string many = "Serieportar på den här datorn: COM1";
    for (int n = 2; n <= 64; ++n) many += ", COM" + std::to_string(n);
    EXPECT_EQ(PortHelpLine(missing, [](std::vector<SerialPortInfo>* ports) {
                  ports->clear();
                  for (int n = 1; n <= 64; ++n) ports->push_back({"COM" + std::to_string(n), "", "com"});
                  return NoFailure();
              }),
              many + ".");
    EXPECT_EQ(log.Text(), "");

    std::string line = PortHelpLine(missing, [](std::vector<SerialPortInfo>* ports) {
        ports->clear();
        return FailureOf("list", ERR_OPEN_FAILED, ERROR_NOT_ENOUGH_MEMORY);
    });
    EXPECT_EQ(line, SystemsWords(ERROR_FILE_NOT_FOUND) + ".");
    EXPECT_EQ(log.Text(), "Notice: the serial ports could not be listed (8).\r\n");
}

TEST_F(LinkTest, ALastPortThatCannotBeKeptIsLoggedAndTheConnectGoesOn)
{
    RefusingLastPortKey refusing(KEY_SET_VALUE);
    ASSERT_TRUE(refusing.Made());
    SetPortName(window_, "COM10");
    std::string before = log_.Text();
    BoxRecorder boxes;
    Press(window_, ID_CONNECT_BUTTON);
    EXPECT_EQ(ConnectionState, STATE_CONNECTED);
    EXPECT_EQ(LinkLook(window_), CONNECTED_LOOK);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Inställningar kunde inte läsas");
    std::string added = log_.Text().substr(before.size());
    ExpectSystemErrorLine(added, "Error: the last port could not be saved in HKCU\\Software\\Zelkorva\\LastPort: ", 5);
    EXPECT_EQ(LastPortValue(), "COM7") << "the value it held stays";
}

TEST_F(LinkTest, ConnectDisconnectConnectOnTheSamePort)
{
    BoxRecorder boxes;
    SetPortName(window_, "COM10");
    for (int round = 0; round < 2; ++round) {
        Press(window_, ID_CONNECT_BUTTON);
        EXPECT_EQ(ConnectionState, STATE_CONNECTED) << "round " << round;
        Press(window_, ID_CONNECT_BUTTON);
        EXPECT_EQ(ConnectionState, STATE_DISCONNECTED) << "round " << round;
    }
}

TEST_F(LinkTest, ClearAsksMarksTheLinkAndTheConnectButtonStillDisconnects)
{
    {
        BoxRecorder boxes;
        Press(window_, ID_CLEAR_BUTTON);
        ExpectOneBox(boxes.Boxes(), window_, "Inte ansluten till enheten",
                     "Du kan inte tömma enheten om du inte är ansluten.", MB_OK | MB_ICONWARNING);
    }
    SetPortName(window_, "COM3");
    {
        BoxRecorder boxes;
        Press(window_, ID_CONNECT_BUTTON);
    }
    ASSERT_EQ(ConnectionState, STATE_CONNECTED);
    {
        BoxRecorder boxes({IDCANCEL});
        Press(window_, ID_CLEAR_BUTTON);
        ExpectOneBox(boxes.Boxes(), window_, "Bekräfta tömning",
                     "Är du säker på att du vill ta bort all data från enheten?", MB_OKCANCEL | MB_ICONQUESTION);
        EXPECT_EQ(ConnectionState, STATE_CONNECTED);
    }
    {
        BoxRecorder boxes({IDOK});
        Press(window_, ID_CLEAR_BUTTON);
        EXPECT_EQ(ConnectionState, STATE_CLEAR_REQUESTED);
        EXPECT_EQ(LinkLook(window_), CONNECTED_LOOK);
        EXPECT_NE(PortHandle, nullptr);
    }
    {
        BoxRecorder boxes;
        Press(window_, ID_CLEAR_BUTTON);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].caption, "Inte ansluten till enheten");
        EXPECT_EQ(ConnectionState, STATE_CLEAR_REQUESTED);
    }
    Press(window_, ID_CONNECT_BUTTON);
    EXPECT_EQ(ConnectionState, STATE_DISCONNECTED);
    EXPECT_EQ(PortHandle, nullptr);
    EXPECT_EQ(LinkLook(window_), DISCONNECTED_LOOK);
}

TEST_F(LinkTest, APortThatDoesNotCloseIsReportedAndTheLinkStillEnds)
{
    SetPortName(window_, "COM3");
    {
        BoxRecorder boxes;
        Press(window_, ID_CONNECT_BUTTON);
    }
    ASSERT_EQ(ConnectionState, STATE_CONNECTED);
    // Closed behind the program's back, the handle then fails to close for real.
    ASSERT_TRUE(CloseHandle(PortHandle));
    BoxRecorder boxes;
    Press(window_, ID_CONNECT_BUTTON);
    ExpectOneBox(boxes.Boxes(), window_, "Serieporten kunde inte stängas", "Serieporten kunde inte stängas.",
                 MB_OK | MB_ICONWARNING);
    EXPECT_EQ(ConnectionState, STATE_DISCONNECTED);
    EXPECT_EQ(PortHandle, nullptr);
    EXPECT_EQ(LinkLook(window_), DISCONNECTED_LOOK);
}

}  // namespace
