// The exchange with the logger over a scripted port with its own clock: the order of its steps,
// how often it reports progress and how often the front end gets its idle turn.
#include "link/dump_exchange.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/failure.h"
#include "common/result_codes.h"
#include "support/captured_log.h"
#include "support/test_files.h"

namespace {

struct Report {
    uint32_t at;  // the port's clock, in milliseconds
    uint32_t done, total;
};

// One kind of step and how often it came in a row; the waits of a run are added up.
struct StepRun {
    std::string what;
    uint32_t times;
    uint32_t milliseconds;
};

// A logger that answers the request with the given bytes. Each read moves the clock on by
// readMicroseconds; a wait moves it on by the time asked for and waitLateMilliseconds more, or
// not at all when waitsStandStill (a sleep recorded rather than slept). What the exchange does
// is written down step by step, runs of the same step as one.
struct ScriptedPort {
    std::string answer;
    uint32_t readMicroseconds = 0;
    uint32_t waitLateMilliseconds = 0;
    bool waitsStandStill = false;
    // The write that goes wrong (1 the wake-up byte, 2 the request, 0 none) and how.
    int failingWrite = 0;
    bool failWithZeroWritten = false;
    // The read that fails (1 the header's, 2 the first data byte's, 0 none), with this number.
    int failingRead = 0;
    uint32_t readError = 0;

    uint64_t clockMicroseconds = 0;
    bool requested = false;
    size_t sent = 0;
    std::vector<StepRun> runs;
    std::vector<uint32_t> idleTurns;  // the clock at each idle turn
    std::vector<std::string> idleAfter;  // the step that came before each idle turn
    int writes = 0;
    std::vector<Report> reports;
    uint32_t longestWait = 0;
    uint32_t waits = 0;
    std::vector<uint32_t> writeTimes;  // the clock at each command write
    int reads = 0;

    uint32_t Now() const { return (uint32_t)(clockMicroseconds / 1000); }

    void Record(const std::string& what, uint32_t milliseconds = 0)
    {
        if (!runs.empty() && runs.back().what == what) {
            ++runs.back().times;
            runs.back().milliseconds += milliseconds;
            return;
        }
        runs.push_back({what, 1, milliseconds});
    }

    // The runs as text: "wait 3000" for the waits, "read 1 x395" for a step that came 395 times.
    std::vector<std::string> Steps() const
    {
        std::vector<std::string> steps;
        for (const StepRun& run : runs) {
            if (run.what == "wait") steps.push_back("wait " + std::to_string(run.milliseconds));
            else steps.push_back(run.what + (run.times > 1 ? " x" + std::to_string(run.times) : ""));
        }
        return steps;
    }
};

ScriptedPort* Of(void* context)
{
    return (ScriptedPort*)context;
}

int32_t ScriptedWrite(void* context, unsigned char byte, uint32_t* written, uint32_t* error)
{
    ScriptedPort* port = Of(context);
    char step[16];
    snprintf(step, sizeof step, "write %02x", byte);
    port->Record(step);
    port->writeTimes.push_back(port->Now());
    if (++port->writes == port->failingWrite) {
        if (port->failWithZeroWritten) {
            *written = 0;
            return 0;
        }
        *error = 31;
        return ERR_WRITE_FAILED;
    }
    if (byte == CMD_REQUEST) port->requested = true;
    *written = 1;
    return 0;
}

int32_t ScriptedRead(void* context, unsigned char* into, uint32_t wanted, uint32_t* delivered, uint32_t* error)
{
    ScriptedPort* port = Of(context);
    port->Record("read " + std::to_string(wanted));
    port->clockMicroseconds += port->readMicroseconds;
    if (++port->reads == port->failingRead) {
        *error = port->readError;
        return ERR_READ_FAILED;
    }
    size_t left = port->requested ? port->answer.size() - port->sent : 0;
    *delivered = (uint32_t)(wanted < left ? wanted : left);
    for (uint32_t i = 0; i < *delivered; ++i) into[i] = (unsigned char)port->answer[port->sent++];
    return 0;
}

void ScriptedPurge(void* context)
{
    Of(context)->Record("purge");
}

void ScriptedWait(void* context, uint32_t milliseconds)
{
    ScriptedPort* port = Of(context);
    if (!port->waitsStandStill) port->clockMicroseconds += (uint64_t)(milliseconds + port->waitLateMilliseconds) * 1000;
    // A pause that never ends would hang the test: after far too many waits the clock jumps.
    if (++port->waits > 1000) port->clockMicroseconds += 1000000;
    if (milliseconds > port->longestWait) port->longestWait = milliseconds;
    port->Record("wait", milliseconds);
}

uint32_t ScriptedClock(void* context)
{
    return Of(context)->Now();
}

void ScriptedIdle(void* context)
{
    ScriptedPort* port = Of(context);
    port->idleTurns.push_back(port->Now());
    port->idleAfter.push_back(port->runs.empty() ? "" : port->runs.back().what);
}

void ScriptedProgress(void* context, uint32_t done, uint32_t total)
{
    Of(context)->reports.push_back({Of(context)->Now(), done, total});
}

DumpPort PortOver(ScriptedPort* port)
{
    return {port, ScriptedWrite, ScriptedRead, ScriptedPurge, ScriptedWait, ScriptedClock, ScriptedIdle,
            ScriptedProgress};
}

// The length header for n bytes followed by n bytes of a pattern.
std::string Answer(uint32_t n)
{
    std::string answer = {(char)(n >> 16), (char)(n >> 8), (char)n};
    for (uint32_t i = 0; i < n; ++i) answer += (char)(i * 131 + 7);
    return answer;
}

struct Outcome {
    int32_t result;
    int32_t received;
    Failure failure;
    uint32_t headerBytes, announced;
};

// A failure in it points at the caller's line.
Outcome RunOver(ScriptedPort& port, const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    ::testing::ScopedTrace caller(file, line, "RunOver");
    DumpPort dumpPort = PortOver(&port);
    DumpTransfer transfer;
    Outcome run = {999, -1, {}, 99, 99};
    run.failure = RunDumpExchange(&dumpPort, &transfer);
    run.result = run.failure.code;
    run.received = transfer.received;
    run.headerBytes = transfer.headerBytes;
    run.announced = transfer.announced;
    if (run.result == 0) {
        EXPECT_EQ(std::string((const char*)transfer.buffer, (size_t)run.received), port.answer.substr(3));
    }
    free(transfer.buffer);
    return run;
}

TEST(ExchangeSteps, WakeUpPauseRequestHeaderThenOneReadPerByte)
{
    CapturedLog log;
    ScriptedPort port;
    port.answer = Answer(395);
    Outcome run = RunOver(port);
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.received, 395);
    std::vector<std::string> expected = {"purge", "write 77", "wait 3000", "write 72", "read 3", "read 1 x395"};
    EXPECT_EQ(port.Steps(), expected);
    EXPECT_LE(port.longestWait, (uint32_t)IDLE_INTERVAL_MS) << "the pause comes in slices";
}

struct LatePauseCase {
    uint32_t late;  // how late each sleep ends
    bool standStill;
    uint32_t longest;  // the longest the pause may take on the clock
};

TEST(ExchangeSteps, TheWakeUpPauseKeepsToItsDeadlineWhateverTheSleepsDo)
{
    const LatePauseCase cases[] = {
        {0, false, 3000},
        // Each sleep ends 12 ms late, as one rounded up to a timer tick: the pause ends at most one
        // sleep's lateness after its 3000 ms, rather than adding up every slice's.
        {12, false, 3012},
        // The sleep is recorded, not slept, and the clock does not move: the slices asked for end it.
        {0, true, 0},
    };
    for (const LatePauseCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "sleeps " << c.late << " ms late" << (c.standStill ? ", clock still" : ""));
        CapturedLog log;
        ScriptedPort port;
        port.answer = Answer(5);
        port.waitLateMilliseconds = c.late;
        port.waitsStandStill = c.standStill;
        ASSERT_EQ(RunOver(port).result, 0);
        ASSERT_EQ(port.writeTimes.size(), 2u);
        uint32_t pause = port.writeTimes[1] - port.writeTimes[0];
        if (c.standStill) {
            EXPECT_EQ(pause, 0u);
            EXPECT_EQ(port.Steps()[2], "wait 3000") << "the slices asked for add up to the pause";
        } else {
            EXPECT_GE(pause, 3000u);
            EXPECT_LE(pause, c.longest);
        }
        EXPECT_LE(port.waits, 3000u / 50) << "slices of 50 to 100 ms";
        // From the turn after the wake-up byte to the one after the request byte.
        for (size_t i = 1; i < port.idleTurns.size() && port.idleTurns[i] <= port.writeTimes[1]; ++i)
            EXPECT_LE(port.idleTurns[i] - port.idleTurns[i - 1], (uint32_t)IDLE_INTERVAL_MS) << "turn " << i;
    }
}

struct WriteFailureCase {
    int failingWrite;
    bool zeroWritten;
    std::vector<std::string> steps;
    uint32_t systemError;  // in the record and the log line
};

// A write that times out reports success with no byte written; the system tells a time-out by
// ERROR_TIMEOUT on Windows, by ETIMEDOUT elsewhere.
#ifdef _WIN32
const uint32_t TIMED_OUT = 1460;
#else
const uint32_t TIMED_OUT = ETIMEDOUT;
#endif

TEST(ExchangeSteps, ACommandByteThatIsNotSentEndsTheExchange)
{
    const std::vector<std::string> toWakeUp = {"purge", "write 77"};
    const std::vector<std::string> toRequest = {"purge", "write 77", "wait 3000", "write 72"};
    const WriteFailureCase cases[] = {
        {1, false, toWakeUp, 31},
        {2, false, toRequest, 31},
        {1, true, toWakeUp, TIMED_OUT},
        {2, true, toRequest, TIMED_OUT},
    };
    for (const WriteFailureCase& c : cases) {
        SCOPED_TRACE("write " + std::to_string(c.failingWrite) + (c.zeroWritten ? ", 0 bytes written" : ", error"));
        CapturedLog log;
        ScriptedPort port;
        port.answer = Answer(10);
        port.failingWrite = c.failingWrite;
        port.failWithZeroWritten = c.zeroWritten;
        Outcome run = RunOver(port);
        EXPECT_EQ(run.result, ERR_WRITE_FAILED);
        EXPECT_STREQ(run.failure.step, "write");
        EXPECT_EQ(run.failure.systemError, c.systemError);
        EXPECT_EQ(port.Steps(), c.steps);
        EXPECT_TRUE(port.reports.empty());
        std::string text = log.Text();
        std::string logged = "Serial port write failed, error: " + std::to_string(c.systemError) + "\n";
        EXPECT_NE(text.find(OnDisk(logged)), std::string::npos) << text;
        EXPECT_EQ(text.find("Wrote 0 bytes"), std::string::npos) << text;
        EXPECT_EQ(text.find("Issuing request call.") != std::string::npos, c.failingWrite == 2) << text;
    }
}

struct RecordCase {
    const char* name;
    std::string answer;
    int failingRead;
    int32_t result;
    const char* step;
    uint32_t systemError;
    uint32_t headerBytes, announced;
    int32_t received;
};

TEST(ExchangeSteps, ItsRecordNamesTheStepWithTheSystemsNumberAndTheHeaderIsCountedOnce)
{
    const RecordCase cases[] = {
        {"a whole dump", Answer(5), 0, 0, "", 0, 3, 5, 5},
        {"no answer", "", 0, ERR_NO_DATA, "header", 0, 0, 0, 0},
        {"a header cut short", std::string("\0\1", 2), 0, ERR_NO_DATA, "header", 0, 2, 0, 0},
        {"an empty memory", std::string(3, '\0'), 0, ERR_NO_DATA, "header", 0, 3, 0, 0},
        {"the header's read fails", Answer(5), 1, ERR_READ_FAILED, "read", 5, 0, 0, 0},
        {"a data read fails", Answer(5), 3, ERR_READ_FAILED, "read", 5, 3, 5, 1},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        CapturedLog log;
        ScriptedPort port;
        port.answer = c.answer;
        port.failingRead = c.failingRead;
        port.readError = 5;
        Outcome run = RunOver(port);
        EXPECT_EQ(run.result, c.result);
        EXPECT_STREQ(run.failure.step, c.step);
        EXPECT_EQ(run.failure.systemError, c.systemError);
        EXPECT_EQ(run.headerBytes, c.headerBytes);
        EXPECT_EQ(run.announced, c.announced);
        EXPECT_EQ(run.received, c.received);
        bool logged = log.Text().find(OnDisk("Serial port read failed, error: 5\n")) != std::string::npos;
        EXPECT_EQ(logged, c.failingRead != 0) << log.Text();
    }
}

TEST(ExchangeSteps, TheFrontEndGetsItsTurnAfterEachCommandWrite)
{
    CapturedLog log;
    ScriptedPort port;
    port.answer = Answer(5);
    ASSERT_EQ(RunOver(port).result, 0);
    ASSERT_GE(port.idleAfter.size(), 2u);
    EXPECT_EQ(port.idleAfter.front(), "write 77");
    EXPECT_EQ(std::count(port.idleAfter.begin(), port.idleAfter.end(), "write 72"), 1);
}

struct PaceCase {
    uint32_t size;
    uint32_t sent;  // what the logger sends of it before it falls silent
    uint32_t readMicroseconds;
};

TEST(ExchangeSteps, ReportsProgressByTheClockFirstAndLastAlways)
{
    const PaceCase cases[] = {
        {1, 1, 0},              // a one-byte dump
        {767, 767, 0},          // a clock that does not move while the bytes come
        {3000, 3000, 1000},     // a slow line: a byte a millisecond
        {20000, 20000, 87},     // about the line's rate at 115200 baud
        {40, 40, 700000},       // bytes that trickle in, 0.7 s apart
        {3000, 1000, 1000},     // a logger that falls silent after 1000 bytes
    };
    for (const PaceCase& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size) + ", sent " + std::to_string(c.sent) + ", " + std::to_string(c.readMicroseconds) + " us a read");
        CapturedLog log;
        ScriptedPort port;
        port.answer = Answer(c.size).substr(0, 3 + c.sent);
        port.readMicroseconds = c.readMicroseconds;
        Outcome run = RunOver(port);
        ASSERT_EQ(run.result, 0);
        EXPECT_EQ(run.received, (int32_t)c.sent);
        ASSERT_GE(port.reports.size(), 2u);
        EXPECT_EQ(port.reports.front().done, 0u);
        EXPECT_EQ(port.reports.back().done, c.sent);
        uint32_t start = port.reports.front().at, end = port.reports.back().at;
        // At most one report per 50 ms, besides the first and the last.
        EXPECT_LE(port.reports.size(), (end - start) / 50 + 2);
        for (size_t i = 0; i < port.reports.size(); ++i) {
            EXPECT_EQ(port.reports[i].total, c.size);
            if (i == 0) continue;
            EXPECT_GE(port.reports[i].done, port.reports[i - 1].done);
            // While bytes arrive, at least one a second.
            EXPECT_LE(port.reports[i].at - port.reports[i - 1].at, 1000u + c.readMicroseconds / 1000) << "report " << i;
        }
    }
}

TEST(ExchangeSteps, TheFrontEndGetsItsTurnEveryTenthOfASecondWhileWaitingAndReading)
{
    CapturedLog log;
    ScriptedPort port;
    port.answer = Answer(6000);
    port.readMicroseconds = 1000;
    ASSERT_EQ(RunOver(port).result, 0);
    // The pause ends at 3000 ms; the 6000 reads then take 6 s.
    ASSERT_FALSE(port.idleTurns.empty());
    uint32_t previous = 0;
    for (uint32_t turn : port.idleTurns) {
        EXPECT_LE(turn - previous, (uint32_t)IDLE_INTERVAL_MS + 1) << "turn at " << turn;
        previous = turn;
    }
    EXPECT_GE(previous + IDLE_INTERVAL_MS + 1, 9000u) << "turns until the end of the data";
    // One after each of the two command writes besides those by the clock.
    EXPECT_LE(port.idleTurns.size(), 9000u / IDLE_INTERVAL_MS + 1 + 2) << "not more often than needed";
}

}  // namespace
