// The simulated logger's arguments: --help describes every option, a wrong argument ends it with
// exit code 2 and a line on standard error before it makes a pty, and the right ones still work.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "support/process.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"
#include "support/wait.h"

#ifndef LOGGER_SIM_PATH
#error "LOGGER_SIM_PATH must name the simulator"
#endif

namespace {

// A simulator that took its arguments prints its slave path and serves until stopped: it is
// stopped then, which shows as exit code -1.
ProgramRun Simulate(const std::vector<std::string>& args)
{
    RunningProgram simulator(LOGGER_SIM_PATH, args);
    // After a refused argument or --help the first line does not start with /dev/ and the program
    // ends by itself, so only a serving simulator is signalled. Without the signal, Wait would be
    // waiting for a program that goes on serving.
    bool serving = simulator.FirstLine(WAIT_BOUND_MS).rfind("/dev/", 0) == 0;
    if (serving) simulator.Signal(SIGTERM);
    ProgramRun run = simulator.Wait();
    // Replaces whatever exit code the stop gave, so a wrong argument that was accepted shows as -1
    // and not as the expected 2.
    if (serving) run.exitCode = -1;
    return run;
}

// The brackets keep an empty argument or a leading space visible in a failure's trace: --exchanges
// with an empty value becomes "[--exchanges] [] ".
std::string Shown(const std::vector<std::string>& args)
{
    std::string shown;
    for (const std::string& a : args) shown += "[" + a + "] ";
    return shown;
}

struct BadArguments {
    std::vector<std::string> args;
    const char* problem;  // the start of the first line of standard error
};

TEST(LoggerSimArguments, RefusesWrongArgumentsWithExitCode2AndALineOnStandardError)
{
    // The number cases include forms that a lenient parser such as strtol would take: a leading
    // space, a sign, trailing letters. An option followed by another option counts as having no
    // value. The dataset limits come from the record header, which has one byte for the id and
    // three for the length: 256 does not fit the first, and 2097152 xyz samples of 8 bytes are
    // 16777216, one more than 24 bits hold. 2305843009213693952 is 2^61, and 8 times that wraps to
    // 0 in 64 bits, so a check made after multiplying would let it pass.
    const BadArguments cases[] = {
        {{"--frobnicate"}, "logger_sim: unknown option '--frobnicate'"},
        {{"7:25:40:xyz"}, "logger_sim: unknown option '7:25:40:xyz'"},
        {{"--link"}, "logger_sim: --link needs a value"},
        {{"--link", "--unpaced"}, "logger_sim: --link needs a value"},
        {{"--unpaced", "--dump-file"}, "logger_sim: --dump-file needs a value"},
        {{"--write-dump"}, "logger_sim: --write-dump needs a value"},
        {{"--datasets"}, "logger_sim: --datasets needs a value"},
        {{"--exchanges"}, "logger_sim: --exchanges needs a value"},
        {{"--exchanges", "abc"}, "logger_sim: --exchanges takes a number"},
        {{"--exchanges", "3x"}, "logger_sim: --exchanges takes a number"},
        {{"--exchanges", ""}, "logger_sim: --exchanges takes a number"},
        {{"--exchanges", "-1"}, "logger_sim: --exchanges takes a number"},
        {{"--exchanges", " 2"}, "logger_sim: --exchanges takes a number"},
        {{"--exchanges", "99999999999999999999999"}, "logger_sim: --exchanges takes a number"},
        {{"--pattern", "-5x"}, "logger_sim: --pattern takes a number"},
        {{"--pattern", "-5"}, "logger_sim: --pattern takes a number"},
        {{"--pattern", "0x10"}, "logger_sim: --pattern takes a number"},
        {{"--fault"}, "logger_sim: --fault needs a value"},
        {{"--fault", "bogus"}, "logger_sim: unknown fault 'bogus'"},
        {{"--fault", ""}, "logger_sim: unknown fault ''"},
        {{"--fault", "stop-after:abc"}, "logger_sim: --fault stop-after:K takes whole numbers"},
        {{"--fault", "stop-after:-3"}, "logger_sim: --fault stop-after:K takes whole numbers"},
        {{"--fault", "stop-after"}, "logger_sim: --fault stop-after is written stop-after:K"},
        {{"--fault", "hangup-after:"}, "logger_sim: --fault hangup-after:K takes whole numbers"},
        {{"--fault", "hangup-after:5:5"}, "logger_sim: --fault hangup-after is written hangup-after:K"},
        {{"--fault", "pause-after:10"}, "logger_sim: --fault pause-after is written pause-after:K:MS"},
        {{"--fault", "pause-after:10:"}, "logger_sim: --fault pause-after:K:MS takes whole numbers"},
        {{"--fault", "pause-after:10:5ms"}, "logger_sim: --fault pause-after:K:MS takes whole numbers"},
        {{"--fault", "pause-after:1:2:3"}, "logger_sim: --fault pause-after is written pause-after:K:MS"},
        {{"--fault", "silent:3"}, "logger_sim: --fault silent is written silent"},
        {{"--fault", "answer-after"}, "logger_sim: --fault answer-after is written answer-after:MS"},
        {{"--fault", "answer-after:2s"}, "logger_sim: --fault answer-after:MS takes whole numbers"},
        {{"--datasets", "7:25:x:xyz"}, "logger_sim: --datasets takes id:frequency:samples:kind"},
        {{"--datasets", "7:25:40"}, "logger_sim: --datasets takes id:frequency:samples:kind"},
        {{"--datasets", "7:25:40:xyz,"}, "logger_sim: --datasets takes id:frequency:samples:kind"},
        {{"--datasets", "7:-1:40:xyz"}, "logger_sim: --datasets takes id:frequency:samples:kind"},
        {{"--datasets", "7:25:40:abc"}, "logger_sim: --datasets: the kind is xyz or counter"},
        {{"--datasets", "256:25:40:xyz"}, "logger_sim: --datasets: '256:25:40:xyz' needs"},
        {{"--datasets", "7:25:2097152:xyz"}, "logger_sim: --datasets: '7:25:2097152:xyz' needs"},
        {{"--datasets", "7:25:2305843009213693952:xyz"}, "logger_sim: --datasets: '7:25:2305843009213693952:xyz' needs"},
        {{"--dump-file", "/nonexistent/dump.bin"}, "logger_sim: cannot read /nonexistent/dump.bin"},
    };
    for (const BadArguments& c : cases) {
        SCOPED_TRACE(Shown(c.args));
        ProgramRun run = Simulate(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "") << "no pty is made";
        // Compares only the start of the first line, as the message may go on after it. Without a
        // newline, find gives npos and substr takes the whole text.
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')).rfind(c.problem, 0), 0u) << run.err;
    }
}

struct GoodArguments {
    std::vector<std::string> args;
    std::string dump;  // the dump it writes
};

// Compares the dump each case writes byte for byte. The cases with a fault must still write the
// whole dump, since a fault acts on the exchange alone; hangup-after:96 is accepted although it
// lies beyond the 9 bytes.
TEST(LoggerSimArguments, TakesEveryRightFormOfItsOptions)
{
    // Read as a record: id 9, frequency 0, a length of 4 in three bytes with the high byte first,
    // then the counters 0 and 1 in two bytes each, the top bit set. The explicit size is needed
    // because the literal holds zero bytes; without it the string would end after the first byte.
    const std::string twoSamples = std::string("\x09\x00\x00\x00\x04\x80\x00\x80\x01", 9);
    const std::string defaults = std::string("\x08\x32\x00\x00\x00", 5);
    // The five pattern bytes are (i * 131 + 7) modulo 256 for i from 0: 7, 138, 13, 144 and 19. A
    // pattern of 0 bytes gives an empty dump.
    const GoodArguments cases[] = {
        {{"--pattern", "5"}, std::string("\x07\x8a\x0d\x90\x13", 5)},
        {{"--pattern", "0"}, ""},
        {{"--datasets", "9:0:2:counter"}, twoSamples},
        {{"--datasets", "8:50:0:xyz,8:50:0:xyz"}, defaults + defaults},
        {{"--unpaced", "--fault", "pause-after:10:500", "--datasets", "9:0:2:counter"}, twoSamples},
        {{"--fault", "stop-after:0", "--datasets", "9:0:2:counter"}, twoSamples},
        {{"--fault", "hangup-after:96", "--datasets", "9:0:2:counter"}, twoSamples},
        {{"--fault", "none", "--datasets", "9:0:2:counter"}, twoSamples},
        {{"--fault", "stray-byte", "--datasets", "9:0:2:counter"}, twoSamples},
        {{"--link", "unused-link", "--datasets", "9:0:2:counter"}, twoSamples},
    };
    for (const GoodArguments& c : cases) {
        SCOPED_TRACE(Shown(c.args));
        std::string path = ScratchFileName("sim-dump");
        std::vector<std::string> args = c.args;
        // With no exchanges to serve, the simulator writes the file and ends by itself with 0;
        // Simulate would report -1 had a slave path come first.
        args.insert(args.end(), {"--exchanges", "0", "--write-dump", path});
        ProgramRun run = Simulate(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(ReadBytes(path), c.dump);
        remove(path.c_str());
    }
}

TEST(LoggerSimArguments, HelpDescribesEveryOptionOnStandardOutput)
{
    // The second form puts -h behind another option, so help has to work after an argument that
    // was already taken.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                                 std::vector<std::string>{"--unpaced", "-h"}}) {
        SCOPED_TRACE(Shown(args));
        ProgramRun run = Simulate(args);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out.rfind("usage: logger_sim ", 0), 0u) << run.out;
        for (const char* option : {"--link PATH", "--dump-file FILE", "--datasets LIST", "--pattern N", "--unpaced",
                                   "--fault MODE", "--exchanges N", "--write-dump FILE", "--help"}) {
            // Each option begins a line of its own that describes it.
            size_t at = run.out.find(std::string("\n  ") + option + " ");
            EXPECT_NE(at, std::string::npos) << option << "\n" << run.out;
        }
        // The spaces on either side make each name a whole word, so a name that is only part of a
        // longer one does not count.
        for (const char* fault : {"none", "silent", "zero-length", "short-header", "stop-after:K", "pause-after:K:MS",
                                  "hangup-after:K", "answer-after:MS", "stray-byte"})
            EXPECT_NE(run.out.find(std::string(" ") + fault + " "), std::string::npos) << fault;
    }
}

}  // namespace
