// What reaches the main window from outside while a command runs. Clicks that another thread sends
// to its buttons during the wake-up pause, during the data loop and while a command's box is up
// are answered and refused, and the running command ends as it would have without them. Keys
// typed during a transfer do not answer the box that follows it, and a log-off is refused during
// a download.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "common/win32/win32.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/control_ids.h"
#include "common/dump_memory.h"
#include "common/win32/find_child.h"
#include "common/win32/shutdown_block.h"
#include "data/win32/download_button.h"
#include "link/dump_exchange.h"
#include "link/serial_line.h"
#include "link/win32/connection.h"
#include "link/win32/program_port.h"
#include "support.h"

namespace {

// How long the helpers wait for what the program has to do: far more than it takes.
const DWORD BOUND_MS = 20000;
const DWORD POLL_MS = 10;

// Something another thread does while a command runs: started once, then waited for.
class Interference {
public:
    virtual ~Interference() = default;
    virtual void Start() = 0;
    // Waits up to the given time for the end; true once it has ended.
    virtual bool WaitDone(DWORD milliseconds) const = 0;
};

// Clicks controls of the main window from a thread of its own, as an automation tool does:
// BM_CLICK, sent, so each click returns once the main window's thread has answered it. Given a
// box caption, the clicks wait until that box is up, and the box is then closed with the answer.
// A click not answered within the bound ends the clicks there.
class Clicker : public Interference {
public:
    Clicker(std::vector<HWND> controls, const char* boxCaption = nullptr, int boxAnswer = IDOK)
        : controls_(std::move(controls)), boxCaption_(boxCaption), boxAnswer_(boxAnswer)
    {
    }
    ~Clicker()
    {
        Finish();
        if (thread_ != nullptr) CloseHandle(thread_);
    }
    void Start() override { thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr); }
    bool Started() const { return thread_ != nullptr; }
    // Waits up to the given time for the clicks to end; true once they have.
    bool WaitDone(DWORD milliseconds) const override
    {
        return thread_ != nullptr && WaitForSingleObject(thread_, milliseconds) == WAIT_OBJECT_0;
    }
    // Waits for the end; true when every click was answered.
    bool Finish() const { return WaitDone(3 * BOUND_MS) && answered_ == controls_.size(); }
    // The text of the box the clicks were made in; empty when it never came.
    const std::string& BoxText() const { return boxText_; }

private:
    static DWORD WINAPI Run(void* self) { return ((Clicker*)self)->Click(); }
    DWORD Click()
    {
        HWND box = nullptr;
        if (boxCaption_ != nullptr) {
            for (DWORD waited = 0; box == nullptr && waited < BOUND_MS; waited += POLL_MS) {
                box = FindWindowA("#32770", boxCaption_);
                if (box == nullptr) Sleep(POLL_MS);
            }
            if (box == nullptr) return 0;
            char text[512] = "";
            GetWindowTextA(GetDlgItem(box, 0xFFFF), text, sizeof text);
            boxText_ = text;
        }
        for (HWND control : controls_) {
            DWORD_PTR result = 0;
            if (!SendMessageTimeoutA(control, BM_CLICK, 0, 0, SMTO_NORMAL, BOUND_MS, &result)) break;
            ++answered_;
        }
        if (box != nullptr) {
            DWORD_PTR result = 0;
            SendMessageTimeoutA(box, WM_COMMAND, MAKEWPARAM(boxAnswer_, BN_CLICKED), 0, SMTO_NORMAL, BOUND_MS,
                                &result);
        }
        return 0;
    }

    std::vector<HWND> controls_;
    const char* boxCaption_;
    int boxAnswer_;
    std::string boxText_;
    std::atomic<size_t> answered_{0};
    std::atomic<HANDLE> thread_{nullptr};  // the pipe logger starts the clicks from its own thread
};

// The wake-up pause, recorded: its first slice starts the clicker, and each slice returns only once
// the clicker's next click waits in the queue (or the clicks are over), so the look at the queue
// after the slice answers it, inside the pause.
Clicker* PauseClicker = nullptr;

void PauseWhileClicking(uint32_t)
{
    // A second download that got through pauses inside the answer to a click: the click it would
    // wait for is the one being answered.
    if (InSendMessage()) return;
    if (!PauseClicker->Started()) PauseClicker->Start();
    for (DWORD waited = 0;
         waited < BOUND_MS && !PauseClicker->WaitDone(0) && HIWORD(GetQueueStatus(QS_SENDMESSAGE)) == 0;
         waited += POLL_MS)
        Sleep(POLL_MS);
}

// The dump the pipe logger serves: two datasets, 4005 bytes.
std::string PipeDump()
{
    std::string dump("\x15\x64\x00\x0B\xB8", 5);  // id 21, 100 Hz, 3000 bytes
    for (int i = 0; i < 3000; ++i) dump += (char)(i * 7 + 1);
    dump += std::string("\x16\x0A\x00\x03\xE3", 5);  // id 22, 10 Hz, 995 bytes
    for (int i = 0; i < 995; ++i) dump += (char)(i * 3 + 2);
    return dump;
}

// Plays a logger on a named pipe: it answers the request with the dump's length and its first
// 1000 bytes, starts the interference (the clicks), and then gives one byte at a time, so the data
// loop goes on reading and looking at the queue, until the interference is over; then the rest.
// An interference still not over after 2000 of those bytes ends the line there, short.
class DrippingLogger {
public:
    explicit DrippingLogger(Interference* clicker) : clicker_(clicker)
    {
        server_ = CreateNamedPipeA("\\\\.\\pipe\\zelkorva-dripping-logger", PIPE_ACCESS_DUPLEX,
                                   PIPE_TYPE_BYTE | PIPE_WAIT, 1, 65536, 65536, 0, nullptr);
        client_ = CreateFileA("\\\\.\\pipe\\zelkorva-dripping-logger", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
        thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~DrippingLogger()
    {
        WaitForSingleObject(thread_, 3 * BOUND_MS);
        CloseHandle(thread_);
    }
    HANDLE Server() const { return server_; }

private:
    static DWORD WINAPI Run(void* self) { return ((DrippingLogger*)self)->Serve(); }
    void Write(const std::string& bytes)
    {
        DWORD written = 0;
        WriteFile(client_, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
    }
    // Reads up to the request byte; false when none comes, so a download that did not begin
    // leaves the logger waiting no longer than the bound.
    bool AwaitRequest()
    {
        for (DWORD waited = 0; waited < BOUND_MS;) {
            DWORD available = 0;
            if (!PeekNamedPipe(client_, nullptr, 0, nullptr, &available, nullptr)) return false;
            if (available == 0) {
                Sleep(POLL_MS);
                waited += POLL_MS;
                continue;
            }
            unsigned char byte = 0;
            DWORD got = 0;
            if (!ReadFile(client_, &byte, 1, &got, nullptr) || got != 1) return false;
            if (byte == CMD_REQUEST) return true;
        }
        return false;
    }
    DWORD Serve()
    {
        if (AwaitRequest()) {
            std::string dump = PipeDump();
            Write(std::string("\x00\x0F\xA5", 3) + dump.substr(0, 1000));
            clicker_->Start();
            size_t sent = 1000;
            while (sent < 3000 && !clicker_->WaitDone(POLL_MS)) Write(dump.substr(sent++, 1));
            if (clicker_->WaitDone(0)) Write(dump.substr(sent));
        }
        CloseHandle(client_);
        return 0;
    }

    Interference* clicker_;
    HANDLE server_;
    HANDLE client_;
    HANDLE thread_;
};

const char TRANSFER_LOG_START[] =
    "Issuing wake-up call.\r\nWrote 1 bytes to serial port.\r\nIssuing request call.\r\nWrote 1 bytes to serial port.\r\n"
    "Read 3 bytes in header scan.\r\n";

const std::string COM3_LOG = std::string(TRANSFER_LOG_START) +
                             "The data chunk size is: 395 bytes\r\nRead 395 bytes from serial port.\r\n"
                             "Header decoded:\r\n   id: 7\r\n   frequency: 25\r\n   data length: 320\r\n"
                             "Header decoded:\r\n   id: 8\r\n   frequency: 50\r\n   data length: 0\r\n"
                             "Header decoded:\r\n   id: 12\r\n   frequency: 10\r\n   data length: 60\r\n";
const std::vector<std::string> COM3_LINES = {"id: 7\tfrequency: 25\tsamples: 320", "id: 8\tfrequency: 50\tsamples: 0",
                                             "id: 12\tfrequency: 10\tsamples: 60"};

const std::string PIPE_LOG = std::string(TRANSFER_LOG_START) +
                             "The data chunk size is: 4005 bytes\r\nRead 4005 bytes from serial port.\r\n"
                             "Header decoded:\r\n   id: 21\r\n   frequency: 100\r\n   data length: 3000\r\n"
                             "Header decoded:\r\n   id: 22\r\n   frequency: 10\r\n   data length: 995\r\n";
const std::vector<std::string> PIPE_LINES = {"id: 21\tfrequency: 100\tsamples: 3000",
                                             "id: 22\tfrequency: 10\tsamples: 995"};

// The main window with the counting dump allocator, a log, the recorded pause and one box
// recorder for the whole test, so no box is ever shown for real unless a test asks for it.
class SecondCommandTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        StartCountingDumpBlocks();
        ConnectionState = STATE_DISCONNECTED;
        MainWindowFixture::SetUp();
    }
    void TearDown() override
    {
        CloseSerialPort();
        ConnectionState = STATE_DISCONNECTED;
        EndCountingDumpBlocks();
        boxes_.ShowForReal(nullptr);
        MainWindowFixture::TearDown();
    }
    // From no link to one through the button, as the user connects: the device buttons are
    // enabled then. The settings warning is recorded. A failure points at the caller's line.
    void ConnectTo(const char* port, const char* file = __builtin_FILE(), int line = __builtin_LINE())
    {
        ::testing::ScopedTrace caller(file, line, "ConnectTo");
        CloseSerialPort();
        ConnectionState = STATE_DISCONNECTED;
        SetWindowTextA(Control(ID_PORT_COMBO), port);
        Press(window_, ID_CONNECT_BUTTON);
        ASSERT_EQ(ConnectionState, STATE_CONNECTED) << port;
    }
    std::vector<ShownBox> BoxesSince(size_t first)
    {
        return std::vector<ShownBox>(boxes_.Boxes().begin() + (ptrdiff_t)first, boxes_.Boxes().end());
    }

    PauseRecorder pause_;
    BoxRecorder boxes_;
};

enum Phase { WAKE_UP_PAUSE, DATA_LOOP, READ_STATUS_BOX };

struct ClickCase {
    Phase phase;
    int button;  // clicked twice: a refused click must leave the running download guarded
    const char* name;
};

TEST_F(SecondCommandTest, ClicksDuringADownloadAreAnsweredAndRefused)
{
    const struct {
        int id;
        const char* name;
    } buttons[] = {{ID_DOWNLOAD_BUTTON, "download"}, {ID_SAVE_BUTTON, "save"}, {ID_CLEAR_BUTTON, "clear"},
                   {ID_CONNECT_BUTTON, "disconnect"}, {ID_CONFIG_BUTTON, "configure"}};
    std::vector<ClickCase> cases;
    for (Phase phase : {WAKE_UP_PAUSE, DATA_LOOP, READ_STATUS_BOX})
        for (const auto& button : buttons) cases.push_back({phase, button.id, button.name});
    const char* phaseNames[] = {"in the wake-up pause", "in the data loop", "while Read status is up"};
    for (const ClickCase& c : cases) {
        ASSERT_NO_FATAL_FAILURE(ConnectTo("COM3"));
        SCOPED_TRACE(testing::Message() << c.name << " clicked " << phaseNames[c.phase]);
        Clicker clicker({Control(c.button), Control(c.button)}, c.phase == READ_STATUS_BOX ? "Read status" : nullptr);
        void (*pause)(uint32_t) = PauseSleep;
        std::unique_ptr<DrippingLogger> logger;
        if (c.phase == WAKE_UP_PAUSE) {
            PauseClicker = &clicker;
            PauseSleep = PauseWhileClicking;
        } else if (c.phase == DATA_LOOP) {
            CloseSerialPort();
            logger.reset(new DrippingLogger(&clicker));
            PortHandle = logger->Server();
        } else {
            boxes_.ShowForReal("Read status");
            clicker.Start();
        }
        size_t first = boxes_.Boxes().size();
        std::string before = log_.Text();
        Press(window_, ID_DOWNLOAD_BUTTON);
        PauseSleep = pause;
        EXPECT_TRUE(clicker.Finish()) << "every click answered while the download ran";
        logger.reset();
        boxes_.ShowForReal(nullptr);

        const bool piped = c.phase == DATA_LOOP;
        const char* readStatus = piped ? "Received 4005 bytes from ReadFile." : "Received 395 bytes from ReadFile.";
        std::vector<ShownBox> shown = BoxesSince(first);
        if (c.phase == READ_STATUS_BOX) {
            EXPECT_EQ(clicker.BoxText(), readStatus);
            EXPECT_TRUE(shown.empty()) << shown.size() << " more boxes, the first \"" << shown[0].caption << "\"";
        } else {
            ExpectOneBox(shown, window_, "Read status", readStatus, MB_OK | MB_ICONINFORMATION);
        }
        EXPECT_EQ(WithoutAddresses(log_.Text().substr(before.size())), piped ? PIPE_LOG : COM3_LOG);
        EXPECT_EQ(ListLines(), piped ? PIPE_LINES : COM3_LINES);
        EXPECT_EQ(LiveBlocks.size(), 1u) << "only the dump itself stays";
        ASSERT_EQ(LiveBlocks.count(DumpBuffer), 1u);
        std::string dump = piped ? PipeDump() : SimulatorDump("com3");
        EXPECT_TRUE(std::string((const char*)DumpBuffer, dump.size()) == dump) << "the dump kept is not the one sent";
        EXPECT_FALSE(ReleasedUnknownBlock) << "a block was released twice or was never allocated";
        EXPECT_EQ(ConnectionState, STATE_CONNECTED);

        // The program takes the next command as usual.
        CloseSerialPort();
        ASSERT_EQ(OpenSerialPort("COM3", nullptr).code, 0);
        first = boxes_.Boxes().size();
        Press(window_, ID_DOWNLOAD_BUTTON);
        ExpectOneBox(BoxesSince(first), window_, "Read status", "Received 395 bytes from ReadFile.",
                     MB_OK | MB_ICONINFORMATION);
        EXPECT_EQ(ListLines(), COM3_LINES);
        Press(window_, ID_CONNECT_BUTTON);
        EXPECT_EQ(ConnectionState, STATE_DISCONNECTED);
        EXPECT_EQ(PortHandle, nullptr);
    }
}

// Another command's box, shown for real, with every button clicked while it is up.
struct BoxCase {
    const char* name;
    int command;
    bool connected;  // to COM14, its datasets downloaded and selected, a folder in the way of id_7.txt
    const char* caption;
    int answer;
    int32_t state;    // the connection state afterwards
    std::string log;  // what the command logs
};

TEST_F(SecondCommandTest, ClicksWhileACommandsBoxIsUpAreAnsweredAndRefused)
{
    const BoxCase cases[] = {
        {"connect", ID_CONNECT_BUTTON, false, "Inställningar kunde inte läsas", IDOK, STATE_CONNECTED, ""},
        {"clear", ID_CLEAR_BUTTON, true, "Bekräfta tömning", IDOK, STATE_CLEAR_REQUESTED, ""},
        {"save", ID_SAVE_BUTTON, true, "Kunde inte spara data", IDOK, STATE_CONNECTED,
         "4 selected items\r\nError: dataset 7 could not be saved to id_7.txt.\r\nError: id_7.txt: move failed: " +
             SystemsWords(ERROR_ACCESS_DENIED) + " (5).\r\n"},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.connected) {
            ASSERT_NO_FATAL_FAILURE(ConnectTo("COM14"));
            Press(window_, ID_DOWNLOAD_BUTTON);
            ASSERT_EQ(ListLines().size(), 4u);
            SendMessageA(Control(ID_DATASET_LIST), LB_SELITEMRANGEEX, 0, 3);
            ASSERT_TRUE(CreateDirectoryA("id_7.txt", nullptr));
        } else {
            CloseSerialPort();
            ConnectionState = STATE_DISCONNECTED;
            SetWindowTextA(Control(ID_PORT_COMBO), "COM3");
        }
        Clicker clicker({Control(ID_DOWNLOAD_BUTTON), Control(ID_SAVE_BUTTON), Control(ID_CLEAR_BUTTON),
                         Control(ID_CONFIG_BUTTON), Control(ID_CONNECT_BUTTON)},
                        c.caption, c.answer);
        boxes_.ShowForReal(c.caption);
        clicker.Start();
        size_t first = boxes_.Boxes().size();
        std::string before = log_.Text();
        Press(window_, c.command);
        EXPECT_TRUE(clicker.Finish()) << "every click answered while the box was up";
        boxes_.ShowForReal(nullptr);
        EXPECT_NE(clicker.BoxText(), "");
        std::vector<ShownBox> shown = BoxesSince(first);
        EXPECT_TRUE(shown.empty()) << shown.size() << " more boxes, the first \"" << shown[0].caption << "\"";
        EXPECT_EQ(log_.Text().substr(before.size()), c.log);
        EXPECT_EQ(ConnectionState, c.state);
        EXPECT_NE(PortHandle, nullptr);
        RemoveDirectoryA("id_7.txt");
    }
}

TEST_F(SecondCommandTest, TheConfigurationNoticeHoldsNoCommandOff)
{
    // By design a second click opens a second notice, and the user may connect while one is open.
    const char caption[] = "Portkonfiguration ej implementerad.";
    SetWindowTextA(Control(ID_PORT_COMBO), "COM3");
    Clicker clicker({Control(ID_CONFIG_BUTTON), Control(ID_CONNECT_BUTTON)}, caption);
    boxes_.ShowForReal(caption);
    clicker.Start();
    Press(window_, ID_CONFIG_BUTTON);
    EXPECT_TRUE(clicker.Finish());
    EXPECT_EQ(clicker.BoxText(), "Portkonfigurationen är ännu ej implementerad i mjukvaran.\n"
                                 "Tills vidare används 115200 baud, 8N1-format som standard.");
    ASSERT_EQ(boxes_.Boxes().size(), 2u);
    EXPECT_EQ(boxes_.Boxes()[0].caption, caption);
    EXPECT_EQ(boxes_.Boxes()[0].owner, nullptr);
    EXPECT_EQ(boxes_.Boxes()[1].caption, "Inställningar kunde inte läsas");
    EXPECT_EQ(ConnectionState, STATE_CONNECTED);
}

// Does its work on a thread of its own once started.
class ThreadAction : public Interference {
public:
    explicit ThreadAction(std::function<void()> work) : work_(std::move(work)) {}
    ~ThreadAction() override
    {
        if (thread_.joinable()) thread_.join();
    }
    void Start() override
    {
        thread_ = std::thread([this] {
            work_();
            done_ = true;
        });
    }
    bool WaitDone(DWORD milliseconds) const override
    {
        for (DWORD waited = 0; !done_ && waited < milliseconds; waited += 5) Sleep(5);
        return done_;
    }

private:
    std::function<void()> work_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// The wake-up pause, recorded: its first slice starts the work and returns once it is done.
Interference* PauseWork = nullptr;

void PauseWhileWorking(uint32_t)
{
    if (PauseWork == nullptr) return;
    Interference* work = PauseWork;
    PauseWork = nullptr;
    work->Start();
    work->WaitDone(BOUND_MS);
}

// Presses the keys in order and releases them in the reverse order, as the keyboard does;
// false when SendInput did not take them all.
bool TypeKeys(const std::vector<WORD>& keys)
{
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        INPUT press = {};
        press.type = INPUT_KEYBOARD;
        press.ki.wVk = key;
        inputs.push_back(press);
    }
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        INPUT release = {};
        release.type = INPUT_KEYBOARD;
        release.ki.wVk = *key;
        release.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(release);
    }
    return SendInput((UINT)inputs.size(), inputs.data(), sizeof(INPUT)) == inputs.size();
}

// Waits for the box with the caption, watches it for watchMs (two seconds unless told) and then
// answers it with OK.
class BoxWatcher {
public:
    explicit BoxWatcher(const char* caption, DWORD watchMs = 2000)
        : watchMs_(watchMs), thread_([this, caption] { Watch(caption); })
    {
    }
    ~BoxWatcher() { Join(); }
    void Join()
    {
        if (thread_.joinable()) thread_.join();
    }
    // The box's text; empty when it never came.
    const std::string& Text() const { return text_; }
    // How long it stayed up before the watcher answered it (at most the time it was watched).
    DWORD StayedUp() const { return stayedUp_; }
    // The middle of its OK button on the screen, as it came.
    POINT OkButton() const { return okButton_; }

private:
    void Watch(const char* caption)
    {
        HWND box = nullptr;
        for (DWORD waited = 0; box == nullptr && waited < BOUND_MS; waited += POLL_MS) {
            box = FindWindowA("#32770", caption);
            if (box == nullptr) Sleep(POLL_MS);
        }
        if (box == nullptr) return;
        char text[512] = "";
        GetWindowTextA(GetDlgItem(box, 0xFFFF), text, sizeof text);
        text_ = text;
        RECT button = {};
        GetWindowRect(GetDlgItem(box, IDOK), &button);
        okButton_ = {(button.left + button.right) / 2, (button.top + button.bottom) / 2};
        DWORD start = GetTickCount();
        while (IsWindow(box) && GetTickCount() - start < watchMs_) Sleep(POLL_MS);
        stayedUp_ = IsWindow(box) ? watchMs_ : GetTickCount() - start;
        DWORD_PTR result = 0;
        if (IsWindow(box))
            SendMessageTimeoutA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0, SMTO_NORMAL, BOUND_MS, &result);
    }

    DWORD watchMs_;
    std::string text_;
    DWORD stayedUp_ = 0;
    POINT okButton_ = {-1, -1};
    std::thread thread_;
};

// Shows the main window and makes it the foreground window, which SendInput types into.
void BringToTheForeground(HWND window)
{
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

enum Moment { IN_THE_PAUSE, IN_THE_DATA_LOOP };

struct KeysCase {
    const char* keysName;
    Moment moment;
    const char* port;  // the logger; null for the dripping logger on a pipe
    std::vector<WORD> keys;
    const char* caption;
    const char* text;
};

TEST_F(SecondCommandTest, KeysTypedDuringATransferDoNotAnswerTheBoxThatFollows)
{
    BringToTheForeground(window_);
    ASSERT_EQ(GetForegroundWindow(), window_);
    const KeysCase cases[] = {
        {"Space", IN_THE_PAUSE, "COM3", {VK_SPACE}, "Read status", "Received 395 bytes from ReadFile."},
        {"Enter", IN_THE_PAUSE, "COM3", {VK_RETURN}, "Read status", "Received 395 bytes from ReadFile."},
        {"Escape", IN_THE_DATA_LOOP, nullptr, {VK_ESCAPE}, "Read status", "Received 4005 bytes from ReadFile."},
        {"Alt+F4", IN_THE_DATA_LOOP, nullptr, {VK_MENU, VK_F4}, "Read status", "Received 4005 bytes from ReadFile."},
        // The download command's own boxes after a transfer.
        {"Enter", IN_THE_PAUSE, "COM6", {VK_RETURN}, "Ingen data på enheten",
         "Ingen data kunde hittas på enheten. Kontrollera att det finns mätdata på enhten, fortsätter problemet att "
         "uppstå, kontakta supporten."},
    };
    for (const KeysCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keysName << (c.moment == IN_THE_PAUSE ? " in the pause" : " in the data loop")
                                        << ", " << c.caption);
        ASSERT_NO_FATAL_FAILURE(ConnectTo(c.port != nullptr ? c.port : "COM3"));
        std::atomic<bool> typed{false};
        // The progress dialog is the foreground window then: the keys go to the program's thread.
        DWORD programThread = GetCurrentThreadId();
        ThreadAction typing([&] {
            typed = GetWindowThreadProcessId(GetForegroundWindow(), nullptr) == programThread && TypeKeys(c.keys);
        });
        void (*pause)(uint32_t) = PauseSleep;
        std::unique_ptr<DrippingLogger> logger;
        if (c.moment == IN_THE_PAUSE) {
            PauseWork = &typing;
            PauseSleep = PauseWhileWorking;
        } else {
            CloseSerialPort();
            logger.reset(new DrippingLogger(&typing));
            PortHandle = logger->Server();
        }
        boxes_.ShowForReal(c.caption);
        BoxWatcher watcher(c.caption);
        Press(window_, ID_DOWNLOAD_BUTTON);
        PauseSleep = pause;
        logger.reset();
        watcher.Join();
        boxes_.ShowForReal(nullptr);
        EXPECT_TRUE(typed) << "the keys went to the program's window while the transfer ran";
        EXPECT_EQ(watcher.Text(), c.text);
        EXPECT_EQ(watcher.StayedUp(), 2000u) << "the box was answered by the keys";
    }
}

// Presses and releases the left button at a point of the screen, as the mouse does; false when the
// pointer could not be put there or SendInput did not take it all.
bool ClickAt(POINT point)
{
    if (!SetCursorPos(point.x, point.y)) return false;
    INPUT inputs[2] = {};
    inputs[0].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].type = INPUT_MOUSE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    return SendInput(2, inputs, sizeof(INPUT)) == 2;
}

TEST_F(SecondCommandTest, AClickDuringATransferWhereTheBoxsButtonComesDoesNotAnswerTheBox)
{
    // The main window over the middle of the screen, where the box comes.
    RECT screen;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &screen, 0);
    SetWindowPos(window_, nullptr, (screen.left + screen.right - 600) / 2, (screen.top + screen.bottom - 400) / 2, 600,
                 400, SWP_NOZORDER);
    BringToTheForeground(window_);
    const char readStatus[] = "Received 395 bytes from ReadFile.";
    // Where the box's OK button comes, from a download without the click.
    ASSERT_NO_FATAL_FAILURE(ConnectTo("COM3"));
    boxes_.ShowForReal("Read status");
    BoxWatcher first("Read status", 0);
    Press(window_, ID_DOWNLOAD_BUTTON);
    first.Join();
    ASSERT_EQ(first.Text(), readStatus);
    POINT button = first.OkButton();

    // The click in the wake-up pause: its messages wait in the program's queue (the window under
    // the pointer is the program's) and, taken from there by the box's loop, would go to the
    // button now under the pointer.
    ASSERT_NO_FATAL_FAILURE(ConnectTo("COM3"));
    std::atomic<bool> clicked{false};
    DWORD programThread = GetCurrentThreadId();
    ThreadAction clicking([&] {
        clicked = GetWindowThreadProcessId(WindowFromPoint(button), nullptr) == programThread && ClickAt(button);
    });
    void (*pause)(uint32_t) = PauseSleep;
    PauseWork = &clicking;
    PauseSleep = PauseWhileWorking;
    boxes_.ShowForReal("Read status");
    BoxWatcher watcher("Read status");
    Press(window_, ID_DOWNLOAD_BUTTON);
    PauseSleep = pause;
    watcher.Join();
    boxes_.ShowForReal(nullptr);
    EXPECT_TRUE(clicked) << "the click went to a window of the program while the transfer ran";
    EXPECT_EQ(watcher.OkButton().x, button.x);
    EXPECT_EQ(watcher.OkButton().y, button.y);
    EXPECT_EQ(watcher.Text(), readStatus);
    EXPECT_EQ(watcher.StayedUp(), 2000u) << "the box was answered by the click";
}

// The reasons the download gives Windows for holding a log-off back, and their removal.
struct ShutdownReasonCall {
    HWND window;
    bool create;
    std::wstring reason;
};
std::vector<ShutdownReasonCall> ShutdownReasonCalls;
std::atomic<size_t> ShutdownReasonCallCount{0};

// As under Wine, which implements neither: FALSE, with error 120.
BOOL WINAPI RecordReasonCreate(HWND window, LPCWSTR reason)
{
    ShutdownReasonCalls.push_back({window, true, reason != nullptr ? reason : L"<null>"});
    ++ShutdownReasonCallCount;
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
}

BOOL WINAPI RecordReasonDestroy(HWND window)
{
    ShutdownReasonCalls.push_back({window, false, L""});
    ++ShutdownReasonCallCount;
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
}

// The counts in the line "The session ended during the transfer: A of N bytes had arrived.",
// as "A of N"; empty when the text holds no such line.
std::string SessionEndCounts(const std::string& log)
{
    const std::string start = "The session ended during the transfer: ";
    const std::string end = " bytes had arrived.\r\n";
    size_t at = log.find(start);
    if (at == std::string::npos) return "";
    size_t counts = at + start.size();
    size_t after = log.find(end, counts);
    if (after == std::string::npos) return "";
    return log.substr(counts, after - counts);
}

TEST_F(SecondCommandTest, ALogOffIsRefusedWhileADownloadRunsAndASessionsEndIsLogged)
{
    ShutdownReasonCalls.clear();
    ShutdownReasonCallCount = 0;
    ShutdownReasonCreator = RecordReasonCreate;
    ShutdownReasonDestroyer = RecordReasonDestroy;
    ASSERT_NO_FATAL_FAILURE(ConnectTo("COM3"));
    CloseSerialPort();
    std::atomic<LRESULT> answerDuring{-1};
    std::atomic<size_t> reasonCallsDuring{0};
    std::string logOnDisk;
    ThreadAction session([&] {
        DWORD_PTR answer = 0;
        if (SendMessageTimeoutA(window_, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, BOUND_MS, &answer))
            answerDuring = (LRESULT)answer;
        reasonCallsDuring = ShutdownReasonCallCount.load();
        SendMessageTimeoutA(window_, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, BOUND_MS, &answer);
        // As the file is on disk: the process would end now. (Wine's msvcrt writes every fprintf
        // through at once, so here the line is there even without the program's flush; on
        // Windows the stream keeps it in its buffer.)
        logOnDisk = ReadBytes("captured-log.txt");
    });
    std::unique_ptr<DrippingLogger> logger(new DrippingLogger(&session));
    PortHandle = logger->Server();
    Press(window_, ID_DOWNLOAD_BUTTON);
    logger.reset();
    ShutdownReasonCreator = ShutdownBlockReasonCreate;
    ShutdownReasonDestroyer = ShutdownBlockReasonDestroy;

    EXPECT_EQ(answerDuring, 0) << "a log-off during the transfer is refused";
    EXPECT_EQ(reasonCallsDuring, 1u) << "the reason is given before the transfer and kept during it";
    int arrived = -1, announced = -1;
    char rest = 0;
    std::string counts = SessionEndCounts(logOnDisk);
    EXPECT_EQ(sscanf(counts.c_str(), "%d of %d%c", &arrived, &announced, &rest), 2) << logOnDisk;
    EXPECT_GE(arrived, 1) << logOnDisk;
    EXPECT_LE(arrived, 4005) << logOnDisk;
    EXPECT_EQ(announced, 4005) << logOnDisk;
    EXPECT_EQ(ListLines(), PIPE_LINES) << "the transfer went on";

    // Once the download has returned, a log-off goes ahead, and the reason was withdrawn.
    EXPECT_NE(SendMessageA(window_, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), 0);
    ASSERT_EQ(ShutdownReasonCalls.size(), 2u);
    EXPECT_TRUE(ShutdownReasonCalls[0].create);
    EXPECT_EQ(ShutdownReasonCalls[0].window, window_);
    EXPECT_TRUE(ShutdownReasonCalls[0].reason == L"Nerladdning fr\u00e5n dataloggern p\u00e5g\u00e5r.");
    EXPECT_FALSE(ShutdownReasonCalls[1].create);
    EXPECT_EQ(ShutdownReasonCalls[1].window, window_);
    // A session that ends while nothing runs leaves the log as it was.
    std::string before = log_.Text();
    SendMessageA(window_, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_EQ(log_.Text(), before);

    // From its start the download holds a log-off back; before its transfer nothing has arrived.
    Press(window_, ID_CONNECT_BUTTON);
    ASSERT_EQ(ConnectionState, STATE_DISCONNECTED);
    const char notConnected[] = "Ej ansluten till enheten";
    boxes_.ShowForReal(notConnected);
    answerDuring = -1;
    ThreadAction sessionInTheBox([&] {
        for (DWORD waited = 0; FindWindowA("#32770", notConnected) == nullptr && waited < BOUND_MS; waited += POLL_MS)
            Sleep(POLL_MS);
        DWORD_PTR answer = 0;
        if (SendMessageTimeoutA(window_, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, BOUND_MS, &answer))
            answerDuring = (LRESULT)answer;
        SendMessageTimeoutA(window_, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, BOUND_MS, &answer);
        SendMessageTimeoutA(FindWindowA("#32770", notConnected), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0,
                            SMTO_NORMAL, BOUND_MS, &answer);
    });
    sessionInTheBox.Start();
    before = log_.Text();
    Press(window_, ID_DOWNLOAD_BUTTON);
    EXPECT_TRUE(sessionInTheBox.WaitDone(BOUND_MS));
    boxes_.ShowForReal(nullptr);
    EXPECT_EQ(answerDuring, 0);
    EXPECT_EQ(SessionEndCounts(log_.Text().substr(before.size())), "0 of 0");
}

}  // namespace
