// zelkorva-cli's download where the field goes wrong, run as a process against simulated loggers:
// a disk without room for the dump, a dump file whose writes fail mid-transfer (a real full disk,
// a file-size cap), an export to a full disk, several dumps on one disk, an old dump replaced with --force, output folders,
// and what it says: --quiet, --verbose, --json, --wait and the hints that point to the fix.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "support/test_files.h"
#include "support/cli_program.h"
#include "support/scratch_folder.h"
#include "support/simulator.h"
#include "support/small_disk.h"
#include "support/wait.h"

#if !defined(ZELKORVA_CLI_PATH) || !defined(LOGGER_SIM_PATH)
#error "ZELKORVA_CLI_PATH and LOGGER_SIM_PATH must name the programs"
#endif

namespace {

// The number that follows the first place where text has before; -1 when it is not there.
long NumberAfter(const std::string& text, const std::string& before)
{
    size_t at = text.find(before);
    return at == std::string::npos ? -1 : atol(text.c_str() + at + before.size());
}

// A transfer that stopped at once leaves a logger that is still sending: the next download finds
// its line busy (exit code 8) instead of a quiet one. A failure in it points at the caller's line.
void ExpectTheLoggerStillSending(const std::string& port, const char* file = __builtin_FILE(),
                                 int line = __builtin_LINE())
{
    ::testing::ScopedTrace caller(file, line, "ExpectTheLoggerStillSending");
    ScratchFolder folder;
    ProgramRun next = Cli({"download", port, "--dump", folder / "next.bin"});
    EXPECT_EQ(next.exitCode, 8) << next.err;
}

TEST(CliField, ADiskWithoutRoomForTheDumpStopsTheTransferBeforeTheData)
{
    ScratchFolder folder;
    ASSERT_TRUE(CreateFolder(folder / "disk"));
    SmallDisk disk(folder / "disk", 64 * 1024);
    if (!disk.Problem().empty()) GTEST_SKIP() << disk.Problem();
    // 200005 bytes, 17 s at the line rate.
    Simulator simulator({"--datasets", "7:25:25000:xyz"});
    ProgramRun run = Cli({"download", simulator.Slave(), "-o", folder / "disk/out", "--all"});
    EXPECT_EQ(run.exitCode, 6) << run.err;
    long free = NumberAfter(run.err, "the dump needs 200005 bytes, the disk has ");
    EXPECT_GT(free, 60 * 1024) << run.err;
    EXPECT_LE(free, 64 * 1024) << run.err;
    EXPECT_NE(run.err.find("zelkorva-cli: the dump needs 200005 bytes, the disk has " + std::to_string(free) +
                           " free; the logger goes on sending for about 18 s; download again after that\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "") << "nothing arrived to list";
    EXPECT_EQ(FolderEntries(folder / "disk/out"), std::vector<std::string>{}) << "the empty dump file is removed";
    ExpectTheLoggerStillSending(simulator.Slave());
}

// The dump file's writes fail while the dump arrives: on a disk that another program fills, and
// under a file-size cap (prlimit --fsize) of a shell that leaves SIGXFSZ as it is.
TEST(CliField, ADumpWriteThatFailsStopsTheTransferAtOnceAndKeepsWhatWasWritten)
{
    const long served = 200005;
    for (bool fullDisk : {true, false}) {
        SCOPED_TRACE(fullDisk ? "a full disk" : "a file-size cap");
        ScratchFolder folder;
        ASSERT_TRUE(CreateFolder(folder / "disk"));
        std::unique_ptr<SmallDisk> disk;
        if (fullDisk) {
            disk.reset(new SmallDisk(folder / "disk", 512 * 1024));
            if (!disk->Problem().empty()) {
                ADD_FAILURE() << "skipped: " << disk->Problem();
                continue;
            }
        }
        std::string dump = folder / "disk/kept.bin";
        Simulator simulator({"--datasets", "7:25:25000:xyz", "--write-dump", folder / "served.bin"});
        const rlim_t cap = 30000;
        RunningProgram cli(ZELKORVA_CLI_PATH, {"download", simulator.Slave(), "--dump", dump},
                           fullDisk ? RLIM_INFINITY : cap);
        if (fullDisk) {
            ASSERT_TRUE(WaitFor([&] { return FileSize(dump) >= 20000 || cli.HasEnded(); })) << cli.ErrSoFar();
            ASSERT_TRUE(FillDisk(folder / "disk/filler"));
        }
        ProgramRun run = cli.Wait();
        EXPECT_EQ(run.exitCode, 6) << run.err;
        std::string reason = fullDisk ? "No space left on device" : "File too large";
        EXPECT_NE(run.err.find("zelkorva-cli: " + dump + ": cannot write the dump: " + reason + "\n"), std::string::npos)
            << run.err;
        long arrived = NumberAfter(run.err, "zelkorva-cli: the transfer stopped after ");
        EXPECT_GT(arrived, 20000) << run.err;
        EXPECT_LT(arrived, served) << "the transfer went on: " << run.err;
        EXPECT_NE(run.err.find("the transfer stopped after " + std::to_string(arrived) + " of 200005 bytes; the logger "
                               "goes on sending for about "),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("zelkorva-cli: " + dump + " holds the part of the dump written before that\n"),
                  std::string::npos)
            << run.err;
        // What got into the file is what the logger sent first, and it stays.
        std::string kept = ReadBytes(dump);
        EXPECT_GT(kept.size(), 0u);
        if (!fullDisk) {
            EXPECT_EQ(kept.size(), cap);
        }
        EXPECT_TRUE(kept == ReadBytes(folder / "served.bin").substr(0, kept.size()));
        // What arrived is listed all the same.
        EXPECT_EQ(run.out.rfind("id: 7\tfrequency: 25\tsamples: ", 0), 0u) << run.out;
        // The record beside it names the bytes the file holds; on the full disk it has no room.
        std::string record = folder / "disk/kept.bin.json";
        if (fullDisk) {
            EXPECT_NE(run.err.find("zelkorva-cli: " + record + ": cannot write the record: No space left on device\n"),
                      std::string::npos)
                << run.err;
        } else {
            ProgramRun digest = RunProgram("/usr/bin/sha256sum", {dump});
            nlohmann::json written = nlohmann::json::parse(ReadBytes(record));
            EXPECT_EQ(written["sha256"], digest.out.substr(0, 64));
            EXPECT_EQ(written["received"], arrived);
            EXPECT_EQ(written["exit"], 6);
        }
        ExpectTheLoggerStillSending(simulator.Slave());
    }
}

// The dataset files on a disk that is full: a file the disk refused is a file error, never one
// "wrote" of no bytes, and leaves nothing behind.
TEST(CliField, AnExportToAFullDiskIsAFileErrorAndLeavesNoFile)
{
    ScratchFolder folder;
    ASSERT_TRUE(CreateFolder(folder / "disk"));
    SmallDisk disk(folder / "disk", 64 * 1024);
    if (!disk.Problem().empty()) GTEST_SKIP() << disk.Problem();
    ASSERT_TRUE(FillDisk(folder / "disk/filler"));
    ProgramRun run = Cli({"export", FixturePath("logger.bin"), "-o", folder / "disk/out"});
    EXPECT_EQ(run.exitCode, 6) << run.err;
    for (const char* name : {"id_7.txt", "id_9.txt", "id_7_2.txt", "id_7_3.txt"}) {
        EXPECT_NE(run.err.find("zelkorva-cli: " + folder / "disk/out/" + name + ": cannot write the file: No space left "
                               "on device\n"),
                  std::string::npos)
            << run.err;
    }
    EXPECT_EQ(run.err.find("wrote"), std::string::npos) << run.err;
    EXPECT_EQ(FolderEntries(folder / "disk/out"), std::vector<std::string>{});
}

// Two dumps that each fit on the disk but not both: of the two lengths, the one that arrives
// second finds the room the first still needs counted, and only that port is stopped.
TEST(CliField, SeveralDumpsOnOneDiskAreCountedTogether)
{
    ScratchFolder folder;
    ASSERT_TRUE(CreateFolder(folder / "disk"));
    SmallDisk disk(folder / "disk", 160 * 1024);
    if (!disk.Problem().empty()) GTEST_SKIP() << disk.Problem();
    // 100005 bytes each, 9 s at the line rate.
    Simulator first({"--datasets", "7:25:12500:xyz"}), second({"--datasets", "8:25:12500:xyz"});
    ProgramRun run = Cli({"download", first.Slave(), second.Slave(), "-o", folder / "disk/out"});
    EXPECT_EQ(run.exitCode, 6) << run.err;
    EXPECT_EQ(Count(run.err, ": the dump needs 100005 bytes beside the other ports' dumps, the disk has 163840 free "
                             "(200010 needed in all); the logger goes on sending for about 9 s"),
              1u)
        << run.err;
    EXPECT_EQ(Count(run.err, "(exit code 6)\n"), 1u) << run.err;
    EXPECT_EQ(Count(run.err, "(exit code 0)\n"), 1u) << run.err;
    EXPECT_EQ(run.err.find("cannot write the dump"), std::string::npos) << "no write had to fail: " << run.err;
}

TEST(CliField, ForceReplacesAnOldDumpOnlyOnceTheNewOneHasBytes)
{
    ScratchFolder folder;
    std::string dump = folder / "logger.bin";
    const std::string old = "an older dump";
    {
        // A logger that says nothing leaves the old dump as it was.
        Simulator silent({"--unpaced", "--fault", "silent"});
        WriteBytes(dump, old);
        ProgramRun run = Cli({"download", silent.Slave(), "--dump", dump, "--force"});
        EXPECT_EQ(run.exitCode, 9) << run.err;
        EXPECT_EQ(ReadBytes(dump), old);
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"logger.bin"});
    }
    Simulator simulator({"--datasets", "7:25:2499:xyz", "--fault", "pause-after:4000:2000", "--write-dump",
                         folder / "served.bin"});
    ProgramRun refused = Cli({"download", simulator.Slave(), "--dump", dump});
    EXPECT_EQ(refused.exitCode, 6);
    EXPECT_NE(refused.err.find(dump + ": cannot make the dump file: File exists\n"), std::string::npos) << refused.err;

    RunningCli cli({"download", simulator.Slave(), "--dump", dump, "--force"});
    // While the logger pauses, the new dump, with the bytes so far, already stands in the old one's place.
    bool replaced = WaitFor([&] { return FileSize(dump) >= 1000 || cli.HasEnded(); });
    std::string during = ReadBytes(dump);
    ProgramRun run = cli.Wait();
    EXPECT_TRUE(replaced);
    EXPECT_TRUE(during == ReadBytes(folder / "served.bin").substr(0, during.size())) << "neither the old dump nor the new";
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(ReadBytes(dump) == ReadBytes(folder / "served.bin"));
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"logger.bin", "logger.bin.json", "served.bin"}))
        << "no temporary file is left, and the record is beside the dump";

    ProgramRun dash = Cli({"download", simulator.Slave(), "--dump", "-"});
    EXPECT_EQ(dash.exitCode, 2);
    EXPECT_EQ(dash.err.substr(0, dash.err.find('\n') + 1),
              "zelkorva-cli: --dump takes a file: standard output holds the listing of the datasets\n");
}

TEST(CliField, TheOutputFolderIsMadeWithItsParentsAndAFileInItsWayIsToldAlike)
{
    ScratchFolder folder;
    Simulator simulator({"--unpaced", "--dump-file", FixturePath("logger.bin")});
    ProgramRun run = Cli({"download", simulator.Slave(), "-o", folder / "a/b/c", "--ids", "9"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadBytes(folder / "a/b/c/id_9.txt"), Fixture("logger/id_9.txt"));
    ProgramRun exported = Cli({"export", FixturePath("logger.bin"), "-o", folder / "d/e", "--ids", "9"});
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_EQ(ReadBytes(folder / "d/e/id_9.txt"), Fixture("logger/id_9.txt"));
    // The folders of --dump FILE are made as those of -o are.
    ProgramRun kept = Cli({"download", simulator.Slave(), "--dump", folder / "f/g/h.bin"});
    EXPECT_EQ(kept.exitCode, 0) << kept.err;
    EXPECT_EQ(ReadBytes(folder / "f/g/h.bin"), Fixture("logger.bin"));

    WriteBytes(folder / "taken", "a file");
    const std::string said = "zelkorva-cli: " + folder / "taken" + ": cannot make the folder: File exists\n";
    const std::vector<std::vector<std::string>> commands = {
        {"download", simulator.Slave(), "-o", folder / "taken", "--all"},
        // Named, the folder is made or refused even when nothing is saved into it.
        {"download", simulator.Slave(), "-o", folder / "taken", "--dump", folder / "d.bin"},
        {"export", FixturePath("logger.bin"), "-o", folder / "taken"},
        {"download", simulator.Slave(), "--dump", folder / "taken/d.bin"},
    };
    for (const std::vector<std::string>& args : commands) {
        SCOPED_TRACE(args[0] + " " + args[args.size() - 1]);
        ProgramRun refused = Cli(args);
        EXPECT_EQ(refused.exitCode, 6);
        EXPECT_EQ(refused.err, said);
    }
    EXPECT_EQ(ReadBytes(folder / "d.bin"), "<missing>");
}

TEST(CliField, QuietSaysOnlyTheErrorsAndVerboseShowsTheExchangesLogLines)
{
    ScratchFolder folder;
    Simulator simulator({"--unpaced", "--dump-file", FixturePath("logger.bin")});
    ProgramRun quiet = Cli({"download", simulator.Slave(), "-o", folder / "out", "--all", "-q"});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(quiet.out, LOGGER_FIXTURE_LIST);
    EXPECT_EQ(FolderEntries(folder / "out").size(), 6u) << "the dump, its record and four files";
    ProgramRun quietRefusal = Cli({"export", FixturePath("logger.bin"), "-o", folder / "out", "--ids", "9", "--quiet"});
    EXPECT_EQ(quietRefusal.exitCode, 6);
    EXPECT_EQ(quietRefusal.err, "zelkorva-cli: " + folder / "out/id_9.txt" + ": the file exists; --force replaces it\n");
    EXPECT_EQ(Cli({"download", simulator.Slave(), "-q", "-v"}).exitCode, 2);

    // The lines the program writes to its log, as the program writes them, and not the decoder's.
    ProgramRun verbose = Cli({"download", simulator.Slave(), "--dump", folder / "verbose.bin", "--verbose"});
    EXPECT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_NE(verbose.err.find("Issuing wake-up call.\nWrote 1 bytes to serial port.\nIssuing request call.\n"
                               "Wrote 1 bytes to serial port.\nRead 3 bytes in header scan.\n"
                               "The data chunk size is: 120 bytes\n"),
              std::string::npos)
        << verbose.err;
    EXPECT_EQ(verbose.err.find("Header decoded"), std::string::npos) << verbose.err;

    // With the system's error number of a read that fails (EIO, 5, when the line hangs up), and
    // with several ports each line after its port.
    Simulator hangingUp({"--unpaced", "--dump-file", FixturePath("logger.bin"), "--fault", "hangup-after:96"});
    Simulator other({"--unpaced", "--dump-file", FixturePath("logger.bin")});
    ProgramRun several = Cli({"download", hangingUp.Slave(), other.Slave(), "-o", folder / "several", "-v"});
    EXPECT_EQ(several.exitCode, 5) << several.err;
    EXPECT_NE(several.err.find(hangingUp.Slave() + ": Serial port read failed, error: 5\n"), std::string::npos)
        << several.err;
    EXPECT_NE(several.err.find(other.Slave() + ": The data chunk size is: 120 bytes\n"), std::string::npos)
        << several.err;
    EXPECT_EQ(several.err.find("\nIssuing"), std::string::npos) << "a line without its port: " << several.err;
}

TEST(CliField, JsonGivesEachPortsOutcomeForScripts)
{
    ScratchFolder folder;
    Simulator good({"--unpaced", "--dump-file", FixturePath("logger.bin")});
    Simulator silent({"--unpaced", "--fault", "silent"});
    // A name outside ASCII (in UTF-8, as POSIX systems name files) is the same text in the object.
    ProgramRun one = Cli({"download", good.Slave(), "--dump", folder / "one.bin", "-o", folder / "m\xC3\xA4tningar",
                          "--ids", "9", "--json"});
    EXPECT_EQ(one.exitCode, 0) << one.err;
    const char* fixtureDatasets =
        R"([{"id": 7, "frequency": 25, "bytes": 58, "records": 8, "complete": true, "seconds": 0.32},
            {"id": 9, "frequency": 10, "bytes": 10, "records": 5, "complete": true, "seconds": 0.5},
            {"id": 7, "frequency": 50, "bytes": 32, "records": 4, "complete": true, "seconds": 0.08},
            {"id": 7, "frequency": 1, "bytes": 0, "records": 0, "complete": true, "seconds": 0.0}])";
    nlohmann::json expected = {{"ports", {{{"port", good.Slave()},
                                           {"exit", 0},
                                           {"announced", 120},
                                           {"received", 120},
                                           {"dump", folder / "one.bin"},
                                           {"files", {folder / "m\xC3\xA4tningar/id_9.txt"}},
                                           {"datasets", nlohmann::json::parse(fixtureDatasets)}}}}};
    EXPECT_EQ(nlohmann::json::parse(one.out), expected) << one.out;

    ProgramRun two = Cli({"download", silent.Slave(), good.Slave(), "-o", folder / "two", "--json"});
    EXPECT_EQ(two.exitCode, 9) << two.err;
    nlohmann::json listed = nlohmann::json::parse(two.out);
    ASSERT_EQ(listed["ports"].size(), 2u) << two.out;
    EXPECT_EQ(listed["ports"][0], nlohmann::json::parse("{\"port\": \"" + silent.Slave() + R"(", "exit": 9,
        "announced": null, "received": 0, "dump": null, "files": [], "datasets": []})"));
    EXPECT_EQ(listed["ports"][1]["exit"], 0);
    EXPECT_EQ(listed["ports"][1]["datasets"], nlohmann::json::parse(fixtureDatasets));
    EXPECT_EQ(two.out.find("port: "), std::string::npos) << "the object alone on standard output";
}

TEST(CliField, WaitWaitsForALoggerStillSending)
{
    ScratchFolder folder;
    // 39997 bytes: 3.5 s at the line rate, most of it still to come when the second download
    // starts.
    Simulator simulator({"--datasets", "7:25:4999:xyz", "--write-dump", folder / "served.bin"});
    {
        RunningCli first({"download", simulator.Slave(), "--dump", folder / "first.bin"});
        ASSERT_TRUE(WaitFor([&] { return FileSize(folder / "first.bin") > 1000; })) << first.ErrSoFar();
        first.Signal(SIGINT);
        ASSERT_EQ(first.Wait().exitCode, 130);
    }
    ProgramRun waited = Cli({"download", simulator.Slave(), "--dump", folder / "waited.bin", "--wait"});
    EXPECT_EQ(waited.exitCode, 0) << waited.err;
    EXPECT_NE(waited.err.find("waiting for the logger to finish an earlier transfer\n"), std::string::npos) << waited.err;
    EXPECT_TRUE(ReadBytes(folder / "waited.bin") == ReadBytes(folder / "served.bin"));
}

// A second Ctrl-C ends the program at once: it still says where the dump is kept, and a dump file
// that holds nothing yet (the logger was still waking up) is not left behind.
TEST(CliField, ASecondInterruptionSaysWhatIsKeptAndLeavesNoEmptyDump)
{
    ScratchFolder folder;
    Simulator simulator({"--datasets", "7:25:25000:xyz"});
    {
        RunningCli cli({"download", simulator.Slave(), "--dump", folder / "kept.bin"});
        ASSERT_TRUE(WaitFor([&] { return FileSize(folder / "kept.bin") > 1000; })) << cli.ErrSoFar();
        // Two signals of one kind sent at once would be taken as one.
        cli.Signal(SIGINT);
        cli.Signal(SIGTERM);
        ProgramRun run = cli.Wait();
        EXPECT_EQ(run.exitCode, 130);
        EXPECT_NE(run.err.find("zelkorva-cli: interrupted again: the dump so far is kept in " + folder / "kept.bin" + "\n"),
                  std::string::npos)
            << run.err;
        EXPECT_GT(FileSize(folder / "kept.bin"), 1000);
    }
    // A logger of its own, as the first goes on sending.
    Simulator waking({"--datasets", "7:25:25000:xyz"});
    RunningCli cli({"download", waking.Slave(), "--dump", folder / "waking.bin"});
    ASSERT_TRUE(WaitFor([&] { return cli.ErrSoFar().find("waking the logger on") != std::string::npos; }));
    cli.Signal(SIGINT);
    cli.Signal(SIGTERM);
    ProgramRun run = cli.Wait();
    EXPECT_EQ(run.exitCode, 130);
    EXPECT_EQ(run.err.find("interrupted before any data arrived"), std::string::npos) << "not the second's end: " << run.err;
    EXPECT_EQ(ReadBytes(folder / "waking.bin"), "<missing>");
}

TEST(CliField, TheMessagesPointToTheFix)
{
    ScratchFolder folder;
    // A device named without its folder.
    ASSERT_TRUE(CreateFolder(folder / "dev"));
    WriteBytes(folder / "dev/ttyFAKE7", "");
    setenv("ZELKORVA_DEV_DIR", (folder / "dev").c_str(), 1);
    ProgramRun bare = Cli({"download", "ttyFAKE7"});
    unsetenv("ZELKORVA_DEV_DIR");
    EXPECT_EQ(bare.exitCode, 3);
    EXPECT_EQ(bare.err, "zelkorva-cli: ttyFAKE7: no such serial port; did you mean " + folder / "dev/ttyFAKE7" + "?\n");
    ProgramRun missing = Cli({"download"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("'zelkorva-cli ports'"), std::string::npos) << missing.err;

    // A user outside the group that owns the device: the group is named, and how to join it.
    Simulator simulator({"--unpaced", "--dump-file", FixturePath("logger.bin")});
    ASSERT_EQ(chown(simulator.Slave().c_str(), 0, 20), 0);  // root:dialout, as udev makes them
    ASSERT_EQ(chmod(simulator.Slave().c_str(), 0660), 0);
    ProgramRun denied = RunProgram("/usr/bin/setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups",
                                                        ZELKORVA_CLI_PATH, "download", simulator.Slave()});
    EXPECT_EQ(denied.exitCode, 3) << denied.err;
    EXPECT_EQ(denied.err, "zelkorva-cli: " + simulator.Slave() + ": permission denied: the port belongs to the group "
                          "dialout; 'sudo adduser $USER dialout' lets you use it from your next login on\n");

    // A path with a space is quoted; the summary names the port once; a read that fails says why.
    Simulator hangingUp({"--unpaced", "--dump-file", FixturePath("logger.bin"), "--fault", "hangup-after:96"});
    ProgramRun run = Cli({"download", hangingUp.Slave(), "/dev/no-such-tty", "-o", folder / "with space", "--ids", "9"});
    EXPECT_EQ(run.exitCode, 3) << run.err;
    std::string port = hangingUp.Slave();
    std::string leaf = port.substr(port.rfind('/') + 1);
    EXPECT_NE(run.err.find("wrote \"" + folder / "with space/" + leaf + "/id_9.txt\"\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("summary: /dev/no-such-tty: no such serial port ('zelkorva-cli ports' lists the ports there "
                           "are) (exit code 3)\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("zelkorva-cli: " + port + ": reading from the port failed after 96 bytes: Input/output error\n"),
              std::string::npos)
        << run.err;

    // A refused overwrite names the command that saves from the kept dump without another transfer.
    ProgramRun again = Cli({"download", simulator.Slave(), "-o", folder / "out", "--ids", "9"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    ProgramRun refused = Cli({"download", simulator.Slave(), "-o", folder / "out", "--ids", "7,9", "--dump",
                              folder / "second dump.bin"});
    EXPECT_EQ(refused.exitCode, 6);
    EXPECT_NE(refused.err.find("zelkorva-cli: to replace them from the kept dump, without another transfer: zelkorva-cli "
                               "export \"" + folder / "second dump.bin" + "\" -o " + folder / "out" + " --ids 9 --force\n"),
              std::string::npos)
        << refused.err;
}

}  // namespace
