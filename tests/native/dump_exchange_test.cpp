// The exchange with the logger, run natively through the POSIX serial line against the simulated logger
// on a pseudo-terminal, fault by fault.
#include "link/dump_exchange.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/result_codes.h"
#include "data/dump_decoder.h"
#include "link/serial_line.h"
#include "support/captured_log.h"
#include "support/scratch_folder.h"
#include "support/simulator.h"
#include "support/test_files.h"

namespace {

void NoWait(void*, uint32_t)
{
}

struct Outcome {
    Failure failure;
    int32_t received;
    unsigned char* block;
    std::string log;
};

Outcome RunAgainst(const Simulator& simulator)
{
    Outcome outcome = {FailureOf("not run", 999, 0), -1, nullptr, ""};
    SerialLine line = ClosedSerialLine();
    if (OpenSerialLine(&line, simulator.Slave().c_str()).code != 0) return outcome;
    DumpPort dumpPort = SerialLineDumpPort(&line);
    dumpPort.wait = NoWait;  // the logger here needs no time to wake up
    CapturedLog log;
    DumpTransfer transfer;
    outcome.failure = RunDumpExchange(&dumpPort, &transfer);
    outcome.received = transfer.received;
    outcome.block = transfer.buffer;
    outcome.log = log.Text();
    CloseSerialLine(&line);
    return outcome;
}

std::vector<unsigned char> TestDump(size_t size)
{
    std::vector<unsigned char> dump(size);
    for (size_t i = 0; i < size; ++i) dump[i] = (unsigned char)(i * 131 + 7);
    // Bytes that software flow control or a NUL filter would swallow.
    if (size > 4) {
        dump[1] = 0x11;
        dump[2] = 0x13;
        dump[3] = 0x00;
    }
    return dump;
}

struct FaultCase {
    const char* fault;
    int32_t result;
    int32_t received;
    const char* logged;     // a line the log must hold
    uint32_t systemError;   // in the record
};

TEST(DumpExchange, SurvivesEveryFaultOfTheLogger)
{
    const size_t size = 3000;
    std::vector<unsigned char> dump = TestDump(size);
    std::string path = ScratchFileName("dump");
    WriteBytes(path, std::string(dump.begin(), dump.end()));
    const FaultCase cases[] = {
        {"none", 0, 3000, "Read 3 bytes in header scan.\nThe data chunk size is: 3000 bytes\n", 0},
        {"stray-byte", 0, 3000, "Read 3 bytes in header scan.\n", 0},
        {"pause-after:1000:700", 0, 3000, "The data chunk size is: 3000 bytes\n", 0},
        {"silent", ERR_NO_DATA, 0, "Read 0 bytes in header scan.\n", 0},
        {"zero-length", ERR_NO_DATA, 0, "Read 3 bytes in header scan.\n", 0},
        {"short-header", ERR_NO_DATA, 0, "Read 2 bytes in header scan.\n", 0},
        {"stop-after:1000", 0, 1000, "Expected 3000 bytes, only got 1000\n", 0},
        // The line hangs up: the read fails with EIO, which the record keeps.
        {"hangup-after:1000", ERR_READ_FAILED, 1000, "Serial port read failed, error: 5\n", EIO},
        // Within the line's read bound of 3 s: a logger slow to answer is still heard in full.
        {"answer-after:2000", 0, 3000, "Read 3 bytes in header scan.\nThe data chunk size is: 3000 bytes\n", 0},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.fault);
        Simulator simulator({"--unpaced", "--dump-file", path, "--fault", c.fault});
        ASSERT_FALSE(simulator.Slave().empty());
        Outcome outcome = RunAgainst(simulator);
        EXPECT_EQ(outcome.failure.code, c.result);
        EXPECT_EQ(outcome.failure.systemError, c.systemError);
        EXPECT_EQ(outcome.received, c.received);
        EXPECT_NE(outcome.log.find(c.logged), std::string::npos) << outcome.log;
        EXPECT_EQ(outcome.log.rfind("Issuing wake-up call.\nWrote 1 bytes to serial port.\n"
                                    "Issuing request call.\nWrote 1 bytes to serial port.\n", 0), 0u)
            << outcome.log;
        if (outcome.received > 0) {
            ASSERT_NE(outcome.block, nullptr);
            EXPECT_EQ(memcmp(outcome.block, dump.data(), (size_t)outcome.received), 0) << "bytes differ";
        } else {
            EXPECT_EQ(outcome.block, nullptr);
        }
        free(outcome.block);
    }
    remove(path.c_str());
}

TEST(DumpExchange, ServesSeveralExchangesOfADescribedDump)
{
    Simulator simulator({"--unpaced", "--exchanges", "2", "--datasets", "7:25:40:xyz,8:50:0:xyz,12:10:30:counter"});
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Outcome outcome = RunAgainst(simulator);
        ASSERT_EQ(outcome.failure.code, 0) << outcome.log;
        ASSERT_EQ(outcome.received, 5 + 320 + 5 + 5 + 60);
        DatasetEntry table[8];
        int32_t count = 8;
        ASSERT_EQ(DecodeDump(outcome.block, outcome.received, table, &count), 0);
        ASSERT_EQ(count, 3);
        EXPECT_EQ(table[0].id, 7);
        EXPECT_EQ(table[0].length, 320);
        EXPECT_EQ(table[1].length, 0);
        EXPECT_EQ(table[2].id, 12);
        EXPECT_EQ(table[2].frequency, 10);
        EXPECT_EQ(table[2].length, 60);
        free(outcome.block);
    }
}

TEST(DumpExchange, RejectsMissingArguments)
{
    DumpTransfer transfer;
    DumpPort port = {};
    EXPECT_EQ(RunDumpExchange(nullptr, &transfer).code, ERR_INVALID_ARG);
    EXPECT_EQ(RunDumpExchange(&port, nullptr).code, ERR_INVALID_ARG);
}

}  // namespace
