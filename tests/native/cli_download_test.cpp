// zelkorva-cli's download run as a process against simulated loggers: an interruption keeps what
// arrived, a logger still sending is recognised, paths are checked before the logger is woken,
// the three ways of finding no data are told apart, several loggers are downloaded at once, and
// the progress line fits a narrow terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "common/steady_clock.h"
#include "support/cli_program.h"
#include "support/expect_files.h"
#include "support/scratch_folder.h"
#include "support/simulator.h"
#include "support/test_files.h"
#include "support/wait.h"

#if !defined(ZELKORVA_CLI_PATH) || !defined(LOGGER_SIM_PATH)
#error "ZELKORVA_CLI_PATH and LOGGER_SIM_PATH must name the programs"
#endif

namespace {

// The last component of a port's path, which names its dump file and its folder.
std::string LeafOf(const std::string& port)
{
    return port.substr(port.rfind('/') + 1);
}

// The names in folder that are default dump files of the port.
std::vector<std::string> DumpFilesIn(const std::string& folder, const std::string& port)
{
    std::regex name("dump-" + LeafOf(port) + "-[0-9]{8}T[0-9]{6}Z\\.bin");
    std::vector<std::string> found;
    for (const std::string& entry : FolderEntries(folder))
        if (std::regex_match(entry, name)) found.push_back(entry);
    return found;
}

// The name of the record beside a dump of the default name: ".json" in place of ".bin".
std::string RecordNameOf(const std::string& dump)
{
    return dump.substr(0, dump.size() - 4) + ".json";
}

// The size of the port's one default dump file in folder; -1 while there is none.
long DumpFileSize(const std::string& folder, const std::string& port)
{
    std::vector<std::string> files = DumpFilesIn(folder, port);
    return files.size() == 1 ? FileSize(folder + "/" + files[0]) : -1;
}

// Reads the line and throws the bytes away until nothing has come for quietMs.
bool DrainUntilQuiet(const std::string& slave, int quietMs)
{
    int fd = open(slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    bool quiet = false;
    for (int64_t end = SteadyMs() + WAIT_BOUND_MS; !quiet && SteadyMs() < end;) {
        pollfd waitFor = {fd, POLLIN, 0};
        int ready = poll(&waitFor, 1, quietMs);
        if (ready == 0) quiet = true;
        char chunk[4096];
        if (ready > 0 && read(fd, chunk, sizeof chunk) < 0) break;
    }
    close(fd);
    return quiet;
}

// "YYYYmmddTHHMMSSZ" for a time, as a default dump file names it.
std::string UtcStamp(time_t when)
{
    struct tm utc;
    gmtime_r(&when, &utc);
    char stamp[32];
    strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    return stamp;
}

// A dataset of 25000 three-value records: 200005 bytes with its header, 17 s at the line rate.
const char LARGE_DATASET[] = "7:25:25000:xyz";
const long LARGE_DUMP = 200005;

// A failure in it points at the caller's line.
void InterruptMidTransfer(int signalNumber, const ScratchFolder& folder, const char* file = __builtin_FILE(),
                          int line = __builtin_LINE())
{
    ::testing::ScopedTrace caller(file, line, "InterruptMidTransfer");
    Simulator simulator({"--datasets", LARGE_DATASET, "--write-dump", folder / "served.bin"});
    RunningCli cli({"download", simulator.Slave(), "-o", folder / "out", "--all", "--dump", folder / "kept.bin"});
    // Once a tenth of the dump is in its file and a progress line has said so.
    bool underway = WaitFor([&] {
        return FileSize(folder / "kept.bin") >= 25000 &&
               cli.ErrSoFar().find(" of 200005 bytes (") != std::string::npos;
    });
    ASSERT_TRUE(underway) << cli.ErrSoFar();
    cli.Signal(signalNumber);
    ProgramRun run = cli.Wait();
    EXPECT_EQ(run.exitCode, 130) << run.err;

    const std::string said = "zelkorva-cli: interrupted: ";
    size_t at = run.err.find(said);
    ASSERT_NE(at, std::string::npos) << run.err;
    long arrived = atol(run.err.c_str() + at + said.size());
    EXPECT_NE(run.err.find(said + std::to_string(arrived) + " of 200005 bytes arrived; the logger goes on sending for about "),
              std::string::npos)
        << run.err;
    EXPECT_GE(arrived, 25000);
    EXPECT_LT(arrived, LARGE_DUMP) << "the transfer was not stopped";
    std::string served = ReadBytes(folder / "served.bin");
    ASSERT_EQ((long)served.size(), LARGE_DUMP);
    std::string kept = ReadBytes(folder / "kept.bin");
    EXPECT_EQ((long)kept.size(), arrived);
    EXPECT_TRUE(kept == served.substr(0, (size_t)arrived)) << "the kept dump is not what the logger sent first";
    EXPECT_NE(run.err.find("kept the raw dump in " + folder / "kept.bin" + "\n"), std::string::npos) << run.err;

    // The dataset is listed and saved with the bytes that arrived: whole records, and a cut one of
    // at least its two counter bytes as a counter alone. (The file's header, as the program writes
    // it, counts two payload bytes a sample.)
    long payload = arrived - 5;
    long records = payload / 8 + (payload % 8 >= 2 ? 1 : 0);
    EXPECT_EQ(run.out, "id: 7\tfrequency: 25\tsamples: " + std::to_string(payload) + "\n");
    std::string saved = ReadBytes(folder / "out/id_7.txt");
    std::string header = "Dataset 7, sample frequency 25 Hz, " + std::to_string(payload / 2) + " samples\r\n";
    EXPECT_EQ(saved.substr(0, header.size()), header);
    EXPECT_EQ(Count(saved, "\r\n"), (size_t)records + 1);
}

TEST(CliDownload, AnInterruptionStopsTheTransferAndWhatArrivedIsKeptListedAndSaved)
{
    // Each on a simulator of its own, at the same time.
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    ScratchFolder folders[3];
    std::vector<std::thread> runs;
    for (int i = 0; i < 3; ++i) {
        runs.emplace_back([&signals, &folders, i] {
            SCOPED_TRACE(strsignal(signals[i]));
            InterruptMidTransfer(signals[i], folders[i]);
        });
    }
    for (std::thread& run : runs) run.join();
}

TEST(CliDownload, AnInterruptionBeforeTheAnswerSendsNoRequest)
{
    ScratchFolder folder;
    // A dump of 99,997 bytes: 9 s at the line rate, longer than a download waits for a quiet line.
    Simulator simulator({"--datasets", "7:25:12499:xyz", "--write-dump", folder / "served.bin"});
    RunningCli cli({"download", simulator.Slave(), "--dump", folder / "first.bin"});
    // In the wake-up pause, or at the latest just before it.
    ASSERT_TRUE(WaitFor([&] { return cli.ErrSoFar().find("waking the logger on") != std::string::npos; }));
    cli.Signal(SIGINT);
    ProgramRun run = cli.Wait();
    EXPECT_EQ(run.exitCode, 130) << run.err;
    EXPECT_EQ(run.err, "waking the logger on " + simulator.Slave() + "\nzelkorva-cli: interrupted before any data arrived\n");
    EXPECT_EQ(ReadBytes(folder / "first.bin"), "<missing>");
    // Had the request gone out, the logger would still be sending its memory to no one.
    ProgramRun next = Cli({"download", simulator.Slave(), "--dump", folder / "next.bin"});
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_TRUE(ReadBytes(folder / "next.bin") == ReadBytes(folder / "served.bin"));
}

TEST(CliDownload, WhatHasArrivedIsInTheDumpFileWhileTheTransferRuns)
{
    ScratchFolder folder;
    // 4000 bytes at the line rate, a pause of 2 s (within the read bound, so the transfer goes on),
    // then the other 16000 bytes.
    Simulator simulator(
        {"--datasets", "7:25:2499:xyz", "--fault", "pause-after:4000:2000", "--write-dump", folder / "served.bin"});
    RunningCli cli({"download", simulator.Slave(), "--dump", folder / "kept.bin"});
    // During the pause the file holds what the exchange had reported before it, all but the last
    // 50 ms or so of the 4000 bytes; a stdio buffer (4 KB) would hold back all but the first
    // report's few hundred.
    long seen = -1;
    bool heldWhatArrived = WaitFor([&] {
        seen = FileSize(folder / "kept.bin");
        return (seen >= 1000 && seen <= 4000) || cli.HasEnded();
    });
    heldWhatArrived = heldWhatArrived && seen >= 1000 && seen <= 4000;
    ProgramRun run = cli.Wait();
    EXPECT_TRUE(heldWhatArrived) << "the dump file held " << seen << " bytes";
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(ReadBytes(folder / "kept.bin") == ReadBytes(folder / "served.bin"));
}

TEST(CliDownload, ADownloadWhileTheLoggerIsStillSendingIsRefusedAndOneAfterItSucceeds)
{
    ScratchFolder folder;
    // 59997 bytes: 5.2 s at the line rate, so that after the interruption the logger goes on
    // sending for longer than the 3 s the next download gives the line to fall quiet.
    Simulator simulator({"--datasets", "7:25:7499:xyz", "--write-dump", folder / "served.bin"});
    long toldSeconds = -1;
    int64_t interruptedAt = 0;
    {
        RunningCli first({"download", simulator.Slave(), "--dump", folder / "first.bin"});
        ASSERT_TRUE(WaitFor([&] { return FileSize(folder / "first.bin") > 1000; })) << first.ErrSoFar();
        first.Signal(SIGINT);
        ProgramRun run = first.Wait();
        interruptedAt = SteadyMs();
        ASSERT_EQ(run.exitCode, 130);
        const std::string told = "the logger goes on sending for about ";
        size_t at = run.err.find(told);
        ASSERT_NE(at, std::string::npos) << run.err;
        toldSeconds = atol(run.err.c_str() + at + told.size());
        EXPECT_NE(run.err.find(told + std::to_string(toldSeconds) + " s; download again after that\n"), std::string::npos)
            << run.err;
    }
    // The logger goes on sending the rest of its memory.
    ProgramRun second = Cli({"download", simulator.Slave(), "--dump", folder / "second.bin"});
    EXPECT_EQ(second.exitCode, 8) << second.err;
    EXPECT_EQ(second.err, "zelkorva-cli: the logger is still sending an earlier transfer; wait until it has finished, or "
                          "switch it off and on, and download again (--wait waits for it)\n");
    EXPECT_EQ(ReadBytes(folder / "second.bin"), "<missing>");

    ASSERT_TRUE(DrainUntilQuiet(simulator.Slave(), 1000));
    // The time it said is the time the logger went on sending, to within the line's pace.
    double sentOn = (SteadyMs() - interruptedAt - 1000) / 1000.0;
    EXPECT_NEAR(sentOn, (double)toldSeconds, 3.0);
    ProgramRun third = Cli({"download", simulator.Slave(), "--dump", folder / "third.bin"});
    EXPECT_EQ(third.exitCode, 0) << third.err;
    EXPECT_TRUE(ReadBytes(folder / "third.bin") == ReadBytes(folder / "served.bin"));
}

// A logger still sending whose bytes stop for a moment (its machine, or the simulator's, busy
// elsewhere) looks like a quiet line to the check before the wake-up byte; the wake-up pause,
// in which a logger that was woken says nothing, tells it. The logger is asked by hand and sends
// unpaced: it can get only a pty's buffer ahead of the reader, so its pause comes while the
// download reads the line, whatever the time the download takes to start.
TEST(CliDownload, ALoggerStillSendingIsToldInTheWakeUpPauseWhenItsBytesStopForAMoment)
{
    ScratchFolder folder;
    Simulator simulator({"--unpaced", "--datasets", "7:25:18749:xyz", "--fault", "pause-after:100000:500"});
    auto askForTheDump = [&] {
        int line = open(simulator.Slave().c_str(), O_RDWR | O_NOCTTY);
        bool asked = line >= 0 && write(line, "wr", 2) == 2;
        if (line >= 0) close(line);
        return asked;
    };
    ASSERT_TRUE(askForTheDump());
    ProgramRun run = Cli({"download", simulator.Slave(), "--dump", folder / "refused.bin", "-v"});
    EXPECT_EQ(run.exitCode, 8) << run.err;
    // The wake-up byte went; the request did not.
    EXPECT_EQ(Count(run.err, "Wrote 1 bytes to serial port.\n"), 1u) << run.err;
    const std::string refusal = "zelkorva-cli: the logger is still sending an earlier transfer; wait until it has "
                                "finished, or switch it off and on, and download again (--wait waits for it)\n";
    EXPECT_EQ(run.err.substr(run.err.size() - std::min(run.err.size(), refusal.size())), refusal) << run.err;
    EXPECT_EQ(FileSize(folder / "refused.bin"), -1);

    // With --wait the line is waited on until it is quiet, and the logger woken again.
    ASSERT_TRUE(DrainUntilQuiet(simulator.Slave(), 1000));
    ASSERT_TRUE(askForTheDump());
    ProgramRun waited = Cli({"download", simulator.Slave(), "--dump", folder / "waited.bin", "--wait"});
    EXPECT_EQ(waited.exitCode, 0) << waited.err;
    EXPECT_EQ(Count(waited.err, "waking the logger on "), 2u) << waited.err;
    EXPECT_EQ(FileSize(folder / "waited.bin"), 149997);
}

TEST(CliDownload, TheFoldersAndTheDumpFileAreCheckedBeforeTheLoggerIsWoken)
{
    ScratchFolder folder;
    WriteBytes(folder / "taken", "a file");
    WriteBytes(folder / "existing.bin", "an older dump");
    WriteBytes(folder / "recorded.bin.json", "someone's record");
    // One exchange only: a download that woke the logger would leave none for the last one.
    Simulator simulator({"--unpaced", "--dump-file", FixturePath("logger.bin"), "--exchanges", "1"});
    const std::string defaultDump = "/sys/dump-" + LeafOf(simulator.Slave()) + "-";
    struct PathCase {
        std::vector<std::string> options;
        std::string start, end;  // of the one error line
    } cases[] = {
        {{"-o", folder / "taken", "--all", "--dump", folder / "a.bin"}, folder / "taken",
         ": cannot make the folder: File exists\n"},
        {{"-o", folder / "taken/sub"}, folder / "taken/sub", ": cannot make the folder: Not a directory\n"},
        {{"--dump", folder / "existing.bin"}, folder / "existing.bin", ": cannot make the dump file: File exists\n"},
        {{"--dump", folder / "taken/d.bin"}, folder / "taken", ": cannot make the folder: File exists\n"},
        // The record beside the dump would replace a file.
        {{"--dump", folder / "recorded.bin"}, folder / "recorded.bin.json", ": the file exists; --force replaces it\n"},
        // sysfs takes no new files, not even from root.
        {{"-o", "/sys"}, defaultDump, ": cannot make the dump file: Permission denied\n"},
        {{"-o", "/sys", "--ids", "7", "--dump", folder / "b.bin"}, "/sys", ": cannot write in the folder: Permission denied\n"},
    };
    for (const PathCase& c : cases) {
        std::vector<std::string> args = {"download", simulator.Slave()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(args[2] + " " + args[3]);
        ProgramRun run = Cli(args);
        EXPECT_EQ(run.exitCode, 6) << run.err;
        EXPECT_EQ(run.err.rfind("zelkorva-cli: " + c.start, 0), 0u) << run.err;
        EXPECT_EQ(Count(run.err, "\n"), 1u) << run.err;
        EXPECT_EQ(run.err.substr(run.err.size() - std::min(run.err.size(), c.end.size())), c.end) << run.err;
        EXPECT_EQ(run.err.find("waking"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(ReadBytes(folder / "existing.bin"), "an older dump");
    EXPECT_EQ(ReadBytes(folder / "recorded.bin.json"), "someone's record");
    EXPECT_EQ(ReadBytes(folder / "recorded.bin"), "<missing>");
    EXPECT_EQ(ReadBytes(folder / "a.bin"), "<missing>");
    EXPECT_EQ(ReadBytes(folder / "b.bin"), "<missing>") << "the dump file made before the folder's check stays";

    // The logger was never woken: its one exchange serves this download, whose dump gets its
    // default name, with the time in UTC (here nine hours behind the local time).
    std::string before = UtcStamp(time(nullptr));
    const char* zone = getenv("TZ");
    std::string oldZone = zone != nullptr ? zone : "";
    setenv("TZ", "ZONE-9", 1);
    ProgramRun good = Cli({"download", simulator.Slave(), "-o", folder / "out"});
    if (zone != nullptr) setenv("TZ", oldZone.c_str(), 1);
    else unsetenv("TZ");
    std::string after = UtcStamp(time(nullptr));
    EXPECT_EQ(good.exitCode, 0) << good.err;
    std::vector<std::string> dumps = DumpFilesIn(folder / "out", simulator.Slave());
    ASSERT_EQ(dumps.size(), 1u) << good.err;
    // Beside the dump, its record.
    EXPECT_EQ(FolderEntries(folder / "out"), (std::vector<std::string>{dumps[0], RecordNameOf(dumps[0])}));
    EXPECT_EQ(ReadBytes(folder / "out/" + dumps[0]), Fixture("logger.bin"));
    std::string stamp = dumps[0].substr(dumps[0].size() - 20, 16);
    EXPECT_TRUE(before <= stamp && stamp <= after) << stamp << " not between " << before << " and " << after;
    EXPECT_NE(good.err.find("kept the raw dump in " + folder / "out/" + dumps[0] + "\n"), std::string::npos);
}

// A logger that says nothing at all (a wrong port or cable, a logger that is off) has an exit code
// of its own, apart from an empty memory and an answer that broke off.
TEST(CliDownload, NoAnswerAnEmptyMemoryAndAShortHeaderAreToldApart)
{
    struct NoDataCase {
        const char* fault;
        int exitCode;
        const char* errorLine;
    } cases[] = {
        {"silent", 9, "zelkorva-cli: no answer from the logger: check the port, the cable and that the logger is on\n"},
        {"zero-length", 4, "zelkorva-cli: no data on the logger: its memory is empty\n"},
        {"short-header", 4, "zelkorva-cli: no data on the logger: its answer broke off after 2 of the 3 length bytes\n"},
    };
    ScratchFolder folders[3];
    std::vector<std::thread> runs;
    for (int i = 0; i < 3; ++i) {
        runs.emplace_back([&cases, &folders, i] {
            const NoDataCase& c = cases[i];
            const ScratchFolder& folder = folders[i];
            SCOPED_TRACE(c.fault);
            Simulator simulator({"--unpaced", "--dump-file", FixturePath("logger.bin"), "--fault", c.fault});
            ProgramRun run = Cli({"download", simulator.Slave(), "-o", folder / "out", "--all"});
            EXPECT_EQ(run.exitCode, c.exitCode);
            EXPECT_EQ(run.err, "waking the logger on " + simulator.Slave() + "\n" + c.errorLine);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(FolderEntries(folder / "out"), std::vector<std::string>()) << "an empty dump file was left";
        });
    }
    for (std::thread& run : runs) run.join();
}

TEST(CliDownload, SeveralLoggersAreDownloadedAtOnceEachIntoAFolderOfItsOwn)
{
    ScratchFolder folder;
    // 60005 bytes each: 5 s at the line rate.
    const int ids[] = {7, 8, 9};
    const long size = 60005;
    std::vector<std::unique_ptr<Simulator>> simulators;
    std::vector<std::string> args = {"download"};
    for (int id : ids) {
        simulators.emplace_back(new Simulator({"--datasets", std::to_string(id) + ":25:7500:xyz", "--write-dump",
                                               folder / ("served" + std::to_string(id) + ".bin")}));
        args.push_back(simulators.back()->Slave());
    }
    args.insert(args.end(), {"-o", folder / "out", "--all"});
    RunningCli cli(args);
    // The transfers run at the same time when every port's dump file holds part of its dump at
    // one moment; one after another, each would be complete before the next began.
    auto folderOf = [&](const Simulator& simulator) { return folder / "out/" + LeafOf(simulator.Slave()); };
    bool overlapped = false;
    WaitFor([&] {
        bool allPartial = true, allComplete = true;
        for (const std::unique_ptr<Simulator>& simulator : simulators) {
            long got = DumpFileSize(folderOf(*simulator), simulator->Slave());
            if (got <= 0 || got >= size) allPartial = false;
            if (got != size) allComplete = false;
        }
        overlapped = overlapped || allPartial;
        return overlapped || allComplete;
    });
    ProgramRun run = cli.Wait();
    EXPECT_TRUE(overlapped) << "the transfers did not run at the same time";
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (size_t i = 0; i < simulators.size(); ++i) {
        const std::string& port = simulators[i]->Slave();
        std::string id = std::to_string(ids[i]);
        SCOPED_TRACE(port);
        std::vector<std::string> dumps = DumpFilesIn(folderOf(*simulators[i]), port);
        ASSERT_EQ(dumps.size(), 1u);
        EXPECT_EQ(FolderEntries(folderOf(*simulators[i])),
                  (std::vector<std::string>{dumps[0], RecordNameOf(dumps[0]), "id_" + id + ".txt"}));
        EXPECT_TRUE(ReadBytes(folderOf(*simulators[i]) + "/" + dumps[0]) ==
                    ReadBytes(folder / ("served" + id + ".bin")));
        std::string saved = ReadBytes(folderOf(*simulators[i]) + "/id_" + id + ".txt");
        EXPECT_EQ(saved.rfind("Dataset " + id + ", sample frequency 25 Hz, 30000 samples\r\n", 0), 0u);
        EXPECT_NE(run.out.find("port: " + port + "\nid: " + id + "\tfrequency: 25\tsamples: 60000\n"), std::string::npos)
            << run.out;
        EXPECT_NE(run.err.find("summary: " + port + ": received 60005 bytes, 1 dataset (exit code 0)\n"),
                  std::string::npos)
            << run.err;
    }
}

// With several ports each line of a port's outcome, its damage and its files names the port.
TEST(CliDownload, WithSeveralPortsEveryLineOfAPortNamesIt)
{
    ScratchFolder folder;
    WriteBytes(folder / "cut.bin", Fixture("logger.bin").substr(0, 96));
    Simulator cut({"--unpaced", "--dump-file", folder / "cut.bin"});
    Simulator whole({"--unpaced", "--dump-file", FixturePath("logger.bin")});
    const std::string a = cut.Slave(), b = whole.Slave();
    std::string out = folder / "out", outA = out + "/" + LeafOf(a), outB = out + "/" + LeafOf(b);
    ASSERT_EQ(mkdir(out.c_str(), 0777), 0);
    ASSERT_EQ(mkdir(outB.c_str(), 0777), 0);
    WriteBytes(outB + "/id_9.txt", "someone's file");
    ProgramRun run = Cli({"download", a, b, "-o", out, "--ids", "7,9,99"});
    EXPECT_EQ(run.exitCode, 5) << run.err;
    std::vector<std::string> dumpsB = DumpFilesIn(outB, b);
    ASSERT_EQ(dumpsB.size(), 1u);
    for (const std::string& line : {
             "zelkorva-cli: " + a + ": id 7 is cut off: 13 of 32 bytes arrived",
             "zelkorva-cli: " + a + ": no dataset with id 99 in the dump",
             a + ": wrote " + outA + "/id_7.txt",
             a + ": wrote " + outA + "/id_9.txt",
             a + ": wrote " + outA + "/id_7_2.txt",
             "zelkorva-cli: " + b + ": no dataset with id 99 in the dump",
             "zelkorva-cli: " + b + ": " + outB + "/id_9.txt: the file exists; --force replaces it",
             "zelkorva-cli: " + b + ": to replace them from the kept dump, without another transfer: zelkorva-cli export " +
                 outB + "/" + dumpsB[0] + " -o " + outB + " --ids 9 --force",
             b + ": wrote " + outB + "/id_7_3.txt",
         }) {
        EXPECT_NE(run.err.find("\n" + line + "\n"), std::string::npos) << line << "\nin:\n" << run.err;
    }
    // And every other line too, or the line tells the port some other way.
    size_t start = 0;
    for (size_t end = run.err.find('\n'); end != std::string::npos; start = end + 1, end = run.err.find('\n', start)) {
        std::string line = run.err.substr(start, end - start);
        bool named = false;
        for (const std::string& port : {a, b}) {
            for (const char* before : {"", "zelkorva-cli: ", "summary: "})
                named = named || line.rfind(before + port + ": ", 0) == 0;
            named = named || line == "waking the logger on " + port;
        }
        EXPECT_TRUE(named) << "a line without its port: " << line;
    }
}

TEST(CliDownload, WithSeveralPortsTheExitCodeIsTheFirstOfTheTableThatAnyPortGave)
{
    struct PrecedenceCase {
        std::vector<const char*> faults;  // "missing" for a port that does not exist
        std::vector<int> portCodes;
        int exitCode;
    } cases[] = {
        {{"zero-length", "none"}, {4, 0}, 4},
        {{"silent", "stop-after:96", "none"}, {9, 5, 0}, 9},
        {{"silent", "missing", "stop-after:96"}, {9, 3, 5}, 3},
    };
    ScratchFolder folders[3];
    std::vector<std::thread> runs;
    for (int i = 0; i < 3; ++i) {
        runs.emplace_back([&cases, &folders, i] {
            const PrecedenceCase& c = cases[i];
            const ScratchFolder& folder = folders[i];
            std::vector<std::unique_ptr<Simulator>> simulators;
            std::vector<std::string> ports;
            for (const char* fault : c.faults) {
                if (strcmp(fault, "missing") == 0) {
                    ports.push_back("/dev/no-such-tty");
                    continue;
                }
                simulators.emplace_back(
                    new Simulator({"--unpaced", "--dump-file", FixturePath("logger.bin"), "--fault", fault}));
                ports.push_back(simulators.back()->Slave());
            }
            std::vector<std::string> args = {"download"};
            args.insert(args.end(), ports.begin(), ports.end());
            args.insert(args.end(), {"-o", folder / "out"});
            ProgramRun run = Cli(args);
            std::string shown;
            for (const char* fault : c.faults) shown += std::string(fault) + " ";
            SCOPED_TRACE(shown);
            EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
            for (size_t i = 0; i < ports.size(); ++i) {
                std::string summary = "summary: " + ports[i] + ": ";
                size_t at = run.err.find(summary);
                ASSERT_NE(at, std::string::npos) << run.err;
                std::string line = run.err.substr(at, run.err.find('\n', at) - at);
                EXPECT_EQ(line.substr(line.rfind(" (")), " (exit code " + std::to_string(c.portCodes[i]) + ")");
                if (c.portCodes[i] == 5) {
                    std::vector<std::string> dumps = DumpFilesIn(folder / "out/" + LeafOf(ports[i]), ports[i]);
                    ASSERT_EQ(dumps.size(), 1u);
                    EXPECT_EQ(ReadBytes(folder / "out/" + LeafOf(ports[i]) + "/" + dumps[0]),
                              Fixture("logger.bin").substr(0, 96));
                }
            }
        });
    }
    for (std::thread& run : runs) run.join();
}

TEST(CliDownload, TheProgressLineFitsANarrowTerminal)
{
    for (size_t portCount : {1, 3}) {
        SCOPED_TRACE(std::to_string(portCount) + " ports");
        ScratchFolder folder;
        std::vector<std::unique_ptr<Simulator>> simulators;
        // script(1) gives the tool a terminal of 50 columns and passes on what it draws there.
        std::string command = "stty cols 50 && exec " + std::string(ZELKORVA_CLI_PATH) + " download";
        for (size_t i = 0; i < portCount; ++i) {
            // 40000 bytes: 3.5 s at the line rate.
            simulators.emplace_back(new Simulator({"--datasets", "7:25:4999:xyz"}));
            command += " " + simulators.back()->Slave();
        }
        command += " -o " + folder / "out" + " >/dev/null";
        ProgramRun run = RunProgram("/usr/bin/script", {"-qfec", command, "/dev/null"});
        EXPECT_EQ(run.exitCode, 0) << run.out;
        const std::string& drawn = run.out;
        const char* waiting = portCount == 1 ? "\rwaiting for the logger" : "\rwaiting for the loggers on 3 ports";
        EXPECT_EQ(drawn.rfind(waiting, 0), 0u) << drawn;
        EXPECT_EQ(Count(drawn, waiting + 1), 1u) << "the waiting line is drawn once: " << drawn;
        // Every drawing of the line begins with a carriage return.
        bool between = false, complete = false;
        for (size_t at = drawn.find('\r'); at != std::string::npos; at = drawn.find('\r', at + 1)) {
            size_t end = drawn.find_first_of("\r\n", at + 1);
            std::string line = drawn.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
            // The last column stays free: a line that fills it makes the terminal wrap.
            EXPECT_LT(line.size(), 50u) << line;
            size_t percent = line.find("% ");
            if (percent == std::string::npos || percent < 3) continue;
            int shown = atoi(line.c_str() + percent - 3);
            if (shown > 0 && shown < 100) between = true;
            if (shown == 100) complete = true;
        }
        EXPECT_TRUE(between) << "no redraw during the transfer: " << drawn;
        EXPECT_TRUE(complete) << drawn;
    }
}

// Without a terminal: "downloading N bytes", then a line at most every tenth of the dump, each in
// a further tenth than the one before, also while the logger pauses within a tenth.
TEST(CliDownload, PlainProgressLinesComeOncePerTenthAlsoDuringAStall)
{
    ScratchFolder folder;
    // 39997 bytes, 3.5 s at the line rate, and a pause of 2.2 s after 23,505 of them, late in the
    // sixth tenth: a line of that tenth comes before the pause or in its first second, and a
    // repeated one would come within the pause.
    Simulator simulator({"--datasets", "7:25:4999:xyz", "--fault", "pause-after:23500:2200"});
    ProgramRun run = Cli({"download", simulator.Slave(), "-o", folder / "out"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.rfind("waking the logger on " + simulator.Slave() + "\ndownloading 39997 bytes\n", 0), 0u)
        << run.err;
    EXPECT_NE(run.err.find("received 39997 bytes\n"), std::string::npos) << run.err;
    std::regex progress("([0-9]+) of 39997 bytes \\(([0-9]+)%\\)");
    long lastDone = 0, lastTenth = -1;
    int lines = 0;
    for (std::sregex_iterator at(run.err.begin(), run.err.end(), progress), end; at != end; ++at, ++lines) {
        long done = atol((*at)[1].str().c_str());
        long percent = atol((*at)[2].str().c_str());
        SCOPED_TRACE((*at)[0].str());
        EXPECT_EQ(percent, done * 100 / 39997);
        EXPECT_GT(done * 10 / 39997, lastTenth) << "a second line in the same tenth: " << run.err;
        EXPECT_GT(done, lastDone);
        EXPECT_LT(done, 39997);
        lastDone = done;
        lastTenth = done * 10 / 39997;
    }
    EXPECT_GE(lines, 2) << run.err;
}

// With several ports the line on a terminal shows each port's share; after Ctrl-C its last drawing
// ends with the word of the interruption, not with a time left.
TEST(CliDownload, OnATerminalEachPortsShareShowsAndAnInterruptionEndsTheLine)
{
    ScratchFolder folder;
    Simulator first({"--datasets", "7:25:25000:xyz"}), second({"--datasets", "8:25:25000:xyz"});
    std::string leaf1 = LeafOf(first.Slave()), leaf2 = LeafOf(second.Slave());
    std::string firstDump = folder / "out" + "/" + leaf1;
    // The shell under script(1) starts the tool, waits for a part of the first dump (at most a
    // minute) and interrupts it as Ctrl-C would.
    std::string command = "stty cols 200; " + std::string(ZELKORVA_CLI_PATH) + " download " + first.Slave() + " " +
                          second.Slave() + " -o " + folder / "out" + " >/dev/null & cli=$!; tries=0; " +
                          "until [ $(cat " + firstDump + "/dump-*.bin 2>/dev/null | wc -c) -ge 20000 ] || " +
                          "[ $tries -ge 1200 ]; do sleep 0.05; tries=$((tries + 1)); done; kill -INT $cli; wait $cli";
    ProgramRun run = RunProgram("/usr/bin/script", {"-qfec", command, "/dev/null"});
    EXPECT_EQ(run.exitCode, 130) << run.out;
    const std::string& drawn = run.out;
    EXPECT_NE(drawn.find(leaf1 + " "), std::string::npos) << drawn;
    std::regex shares(leaf1 + " [0-9]+%, " + leaf2 + " [0-9]+%");
    EXPECT_TRUE(std::regex_search(drawn, shares)) << drawn;
    // The last drawing of the bar (the terminal turns each line end into CR LF).
    size_t last = drawn.rfind("\r[");
    ASSERT_NE(last, std::string::npos) << drawn;
    std::string lastLine = drawn.substr(last + 1, drawn.find_first_of("\r\n", last + 1) - last - 1);
    while (!lastLine.empty() && lastLine.back() == ' ') lastLine.pop_back();
    EXPECT_EQ(lastLine.size() > 11 ? lastLine.substr(lastLine.size() - 11) : lastLine, "interrupted") << drawn;
}

}  // namespace

namespace {

// What the download says of the data itself, as list and export do of a saved dump.
TEST(CliDownload, TellsOfIdsNotInTheDumpAndOfADumpCutOffInTheLoggersMemory)
{
    ScratchFolder folder;
    {
        Simulator simulator({"--unpaced", "--dump-file", FixturePath("logger.bin")});
        ProgramRun run = Cli({"download", simulator.Slave(), "-o", folder / "ids", "--ids", "9,99"});
        EXPECT_EQ(run.exitCode, 7) << run.err;
        EXPECT_NE(run.err.find("zelkorva-cli: no dataset with id 99 in the dump\n"), std::string::npos) << run.err;
        ExpectFiles(folder / "ids", "logger", {"id_9.txt"});
    }
    {
        // The logger sends all it has, but its memory ends inside the third dataset.
        WriteBytes(folder / "cut.bin", Fixture("logger.bin").substr(0, 96));
        Simulator simulator({"--unpaced", "--dump-file", folder / "cut.bin"});
        ProgramRun run = Cli({"download", simulator.Slave(), "-o", folder / "cut", "--all"});
        EXPECT_EQ(run.exitCode, 5) << run.err;
        EXPECT_NE(run.err.find("zelkorva-cli: id 7 is cut off: 13 of 32 bytes arrived\n"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("received 96 bytes"), std::string::npos) << run.err;
        ExpectFiles(folder / "cut", "logger-cut", {"id_7_2.txt"});
    }
}

}  // namespace
