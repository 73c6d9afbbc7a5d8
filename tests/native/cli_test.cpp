// zelkorva-cli run as a process against the simulated logger on a pseudo-terminal: the files it
// saves, its fault handling and exit codes, its port errors and its plot.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "support/cli_program.h"
#include "support/dump_records.h"
#include "support/expect_files.h"
#include "support/scratch_folder.h"
#include "support/simulator.h"
#include "support/test_files.h"

#if !defined(ZELKORVA_CLI_PATH) || !defined(LOGGER_SIM_PATH)
#error "ZELKORVA_CLI_PATH and LOGGER_SIM_PATH must name the programs"
#endif

namespace {

// The files a save makes of the fixture dump tests/fixtures/logger.bin.
const std::vector<const char*> FIXTURE_FILES = {"id_7.txt", "id_9.txt", "id_7_2.txt", "id_7_3.txt"};

TEST(Cli, DownloadsListsSavesAndKeepsTheDumpAndExportGivesTheSameFiles)
{
    ScratchFolder folder;
    Simulator simulator({"--unpaced", "--dump-file", FixturePath("logger.bin")});
    ProgramRun run = Cli({"download", simulator.Slave(), "-o", folder / "out", "--all", "--dump", folder / "kept.bin"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, LOGGER_FIXTURE_LIST);
    EXPECT_EQ(ReadBytes(folder / "kept.bin"), Fixture("logger.bin"));
    ExpectFiles(folder / "out", "logger", FIXTURE_FILES);

    ProgramRun exported = Cli({"export", folder / "kept.bin", "-o", folder / "again"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    ExpectFiles(folder / "again", "logger", FIXTURE_FILES);
    ProgramRun listed = Cli({"list", folder / "kept.bin"});
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_EQ(listed.out, run.out);
}

TEST(Cli, ShowsABarOnATerminalAndPlainLinesOtherwise)
{
    ScratchFolder folder;
    Simulator simulator({"--unpaced", "--datasets", "7:25:40:xyz,9:10:30:counter,7:50:20:xyz", "--exchanges", "2"});
    // script(1) gives the tool a terminal and records what it draws there.
    std::string command =
        std::string(ZELKORVA_CLI_PATH) + " download " + simulator.Slave() + " -o " + folder / "out" + " >/dev/null";
    ProgramRun terminal = RunProgram("/usr/bin/script", {"-qec", command, folder / "typescript"});
    EXPECT_EQ(terminal.exitCode, 0);
    std::string drawn = ReadBytes(folder / "typescript");
    EXPECT_NE(drawn.find("\r[##############################] 100% 555/555 bytes"), std::string::npos) << drawn;

    ProgramRun plain = Cli({"download", simulator.Slave(), "-o", folder / "out"});
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_NE(plain.err.find("downloading 555 bytes\nreceived 555 bytes\n"), std::string::npos) << plain.err;
    EXPECT_EQ(plain.err.find('['), std::string::npos) << "no bar without a terminal";
}

TEST(Cli, SavesOnlyTheChosenIds)
{
    ScratchFolder folder;
    Simulator simulator({"--unpaced", "--dump-file", FixturePath("logger.bin")});
    ProgramRun run = Cli({"download", simulator.Slave(), "-o", folder / "out", "--ids", "9"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ExpectFiles(folder / "out", "logger", {"id_9.txt"});
    EXPECT_EQ(ReadBytes(folder / "out/id_7.txt"), "<missing>");

    // The same with the values after '=', the long name of -o, and the port after '--'.
    ProgramRun again = Cli({"export", "--ids=9", "--output=" + folder / "again", "--", FixturePath("logger.bin")});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    ExpectFiles(folder / "again", "logger", {"id_9.txt"});
    EXPECT_EQ(ReadBytes(folder / "again/id_7.txt"), "<missing>");
}

struct FaultCase {
    const char* fault;
    int exitCode;
    const char* errorText;
    size_t kept;  // bytes in the --dump file; 0 when none is written
};

TEST(Cli, ReportsTheLoggersFaultsWithTheirExitCodesAndKeepsWhatArrived)
{
    // The 120-byte fixture dump; a cut after 96 bytes falls inside its third dataset.
    const FaultCase cases[] = {
        {"silent", 9, "no answer from the logger", 0},
        {"zero-length", 4, "no data on the logger", 0},
        {"short-header", 4, "no data on the logger", 0},
        {"stop-after:96", 5, "the logger fell silent: 96 of 120 bytes arrived", 96},
        {"hangup-after:96", 5, "reading from the port failed after 96 bytes", 96},
    };
    // The cases do not depend on one another, and each waits out the logger's wake-up (and some a
    // read bound): each gets a logger and a folder of its own, and all run at once.
    struct Download {
        ScratchFolder folder;
        Simulator simulator;
        RunningCli cli;
        explicit Download(const char* fault)
            : simulator({"--unpaced", "--dump-file", FixturePath("logger.bin"), "--fault", fault}),
              cli({"download", simulator.Slave(), "--all", "-o", folder / "out", "--dump", folder / "kept.bin"})
        {
        }
    };
    std::vector<std::unique_ptr<Download>> downloads;
    for (const FaultCase& c : cases) downloads.emplace_back(new Download(c.fault));
    for (size_t i = 0; i < downloads.size(); ++i) {
        const FaultCase& c = cases[i];
        SCOPED_TRACE(c.fault);
        const ScratchFolder& folder = downloads[i]->folder;
        ProgramRun run = downloads[i]->cli.Wait();
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.errorText), std::string::npos) << run.err;
        if (c.kept == 0) {
            EXPECT_EQ(ReadBytes(folder / "kept.bin"), "<missing>");
            continue;
        }
        EXPECT_EQ(ReadBytes(folder / "kept.bin"), Fixture("logger.bin").substr(0, c.kept));
        EXPECT_EQ(run.out, "id: 7\tfrequency: 25\tsamples: 58\nid: 9\tfrequency: 10\tsamples: 10\n"
                           "id: 7\tfrequency: 50\tsamples: 13\n");
        ExpectFiles(folder / "out", "logger", {"id_7.txt", "id_9.txt"});
        ExpectFiles(folder / "out", "logger-cut", {"id_7_2.txt"});
        EXPECT_EQ(ReadBytes(folder / "out/id_7_3.txt"), "<missing>") << "the fourth header did not arrive";
    }
}

TEST(Cli, PortsThatCannotBeUsedGiveAClearErrorAtOnce)
{
    Simulator simulator({"--unpaced"});
    int held = open(simulator.Slave().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    struct PortCase {
        std::string port;
        const char* errorText;
    } cases[] = {{"/dev/no-such-tty", "no such serial port ('zelkorva-cli ports' lists the ports there are)"},
                 {"/dev/null", "not a serial port"},
                 {simulator.Slave(), "the port is busy: another program holds it"}};
    for (const PortCase& c : cases) {
        SCOPED_TRACE(c.port);
        ProgramRun run = Cli({"download", c.port});
        EXPECT_EQ(run.exitCode, 3) << c.port;
        EXPECT_EQ(run.err, "zelkorva-cli: " + c.port + ": " + c.errorText + "\n");
        EXPECT_EQ(run.out, "");
    }
    close(held);
}

TEST(Cli, FileErrors)
{
    ScratchFolder folder;
    EXPECT_EQ(Cli({"list", folder / "missing.bin"}).exitCode, 6);
    EXPECT_EQ(Cli({"export", folder / "missing.bin"}).exitCode, 6);
    // The output folder's name is taken by a file: the datasets are listed, not saved.
    WriteBytes(folder / "dump.bin", DumpRecord(7, 25, CounterAlone(5)));
    WriteBytes(folder / "taken", "a file");
    ProgramRun run = Cli({"export", folder / "dump.bin", "-o", folder / "taken"});
    EXPECT_EQ(run.exitCode, 6);
    EXPECT_NE(run.err.find("cannot make the folder"), std::string::npos) << run.err;
}

// Under a cap of 100 bytes on every file the tool writes, id_9.txt (91 bytes) and id_7_3.txt (45)
// fit; id_7.txt (204), id_7_2.txt (126) and the 120-byte dump do not. The tool runs as from a
// user's shell, SIGXFSZ as the shell leaves it: a write past the cap must not end it.
const rlim_t FILE_CAP = 100;

// The files that did not fit are named and none is reported written; the others are written.
// Nothing else is in the folder but an older id_7.txt, when there was one, with its bytes, and
// the files named in also. A failure in it points at the caller's line.
void ExpectTheFilesOverTheCapNamed(const ProgramRun& run, const std::string& out, const char* olderId7 = nullptr,
                                   std::vector<std::string> also = {}, const char* file = __builtin_FILE(),
                                   int line = __builtin_LINE())
{
    ::testing::ScopedTrace caller(file, line, "ExpectTheFilesOverTheCapNamed");
    EXPECT_EQ(run.exitCode, 6) << run.err;
    for (const char* name : {"id_7.txt", "id_7_2.txt"}) {
        std::string path = out + "/" + name;
        EXPECT_NE(run.err.find("zelkorva-cli: " + path + ": cannot write the file: File too large\n"), std::string::npos)
            << run.err;
        EXPECT_EQ(run.err.find("wrote " + path + "\n"), std::string::npos) << run.err;
    }
    for (const char* name : {"id_9.txt", "id_7_3.txt"})
        EXPECT_NE(run.err.find("wrote " + out + "/" + name + "\n"), std::string::npos) << run.err;
    ExpectFiles(out, "logger", {"id_9.txt", "id_7_3.txt"});
    std::vector<std::string> left = {"id_7_3.txt", "id_9.txt"};
    if (olderId7 != nullptr) {
        left.insert(left.begin(), "id_7.txt");
        EXPECT_EQ(ReadBytes(out + "/id_7.txt"), olderId7);
    }
    left.insert(left.begin(), also.begin(), also.end());
    EXPECT_EQ(FolderEntries(out), left);
}

TEST(Cli, WritesThatFailAfterTheFileOpenedGiveExitCode6AndNameTheFile)
{
    ASSERT_LE(Fixture("logger/id_9.txt").size(), FILE_CAP);
    ASSERT_GT(Fixture("logger/id_7_2.txt").size(), FILE_CAP);
    ASSERT_GT(Fixture("logger.bin").size(), FILE_CAP);
    {
        SCOPED_TRACE("export");
        ScratchFolder folder;
        ExpectTheFilesOverTheCapNamed(Cli({"export", FixturePath("logger.bin"), "-o", folder / "out"}, FILE_CAP),
                                      folder / "out");
    }
    {
        SCOPED_TRACE("export over an older save");
        ScratchFolder folder;
        mkdir((folder / "out").c_str(), 0777);
        const char older[] = "Dataset 7, sample frequency 25 Hz, 0 samples\r\n";
        WriteBytes(folder / "out/id_7.txt", older);
        ExpectTheFilesOverTheCapNamed(
            Cli({"export", FixturePath("logger.bin"), "-o", folder / "out", "--force"}, FILE_CAP), folder / "out", older);
    }
    Simulator simulator({"--unpaced", "--dump-file", FixturePath("logger.bin")});
    {
        // The dump does not fit either: its file keeps what did, and says so.
        SCOPED_TRACE("download --all");
        ScratchFolder folder;
        ProgramRun run = Cli({"download", simulator.Slave(), "-o", folder / "out", "--all"}, FILE_CAP);
        EXPECT_EQ(run.out, LOGGER_FIXTURE_LIST);
        std::vector<std::string> dumps;
        for (const std::string& name : FolderEntries(folder / "out"))
            if (name.rfind("dump-", 0) == 0) dumps.push_back(name);
        ASSERT_EQ(dumps.size(), 1u) << run.err;
        ExpectTheFilesOverTheCapNamed(run, folder / "out", nullptr, dumps);
        EXPECT_EQ(ReadBytes(folder / "out/" + dumps[0]), Fixture("logger.bin").substr(0, FILE_CAP));
        EXPECT_NE(run.err.find(": cannot write the dump: File too large\n"), std::string::npos) << run.err;
    }
    {
        SCOPED_TRACE("download --dump");
        ScratchFolder folder;
        ProgramRun run = Cli({"download", simulator.Slave(), "--dump", folder / "kept.bin"}, FILE_CAP);
        EXPECT_EQ(run.exitCode, 6) << run.err;
        EXPECT_EQ(run.out, LOGGER_FIXTURE_LIST);
        EXPECT_NE(run.err.find("zelkorva-cli: " + folder / "kept.bin" + ": cannot write the dump: File too large\n"),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("zelkorva-cli: " + folder / "kept.bin" + " holds the part of the dump written before that\n"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.err.find("kept the raw dump"), std::string::npos) << run.err;
        EXPECT_EQ(ReadBytes(folder / "kept.bin"), Fixture("logger.bin").substr(0, FILE_CAP));
        EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"kept.bin"});
    }
    {
        // Standard output redirected to a file by the shell meets the cap too.
        SCOPED_TRACE("list --json >file");
        ScratchFolder folder;
        ProgramRun run = RunProgram("/bin/sh", {"-c", "exec \"$0\" list --json \"$1\" >\"$2\"", ZELKORVA_CLI_PATH,
                                                FixturePath("logger.bin"), folder / "list.json"},
                                    FILE_CAP);
        EXPECT_EQ(run.exitCode, 6) << run.err;
        EXPECT_EQ(run.err, "zelkorva-cli: cannot write to standard output: File too large\n");
    }
}

TEST(Cli, PlotsADatasetAsSvgThatRenders)
{
    ScratchFolder folder;
    // Three-value records with a run of counters alone in the middle, which must leave a gap.
    std::string payload;
    for (int i = 0; i < 60; ++i) {
        if (i >= 20 && i < 30) payload += CounterAlone(i);
        else payload += CounterWithValues(i, i * 37 % 4096 - 2048, i * 74 % 4096 - 2048, i * 111 % 4096 - 2048);
    }
    WriteBytes(folder / "dump.bin", DumpRecord(5, 40, payload));
    ProgramRun run = Cli({"plot", folder / "dump.bin", "--id", "5", "-o", folder / "plot.svg"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string svg = ReadBytes(folder / "plot.svg");
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
    EXPECT_NE(svg.find("Dataset 5, sample frequency 40 Hz, 60 records"), std::string::npos);
    size_t lines = 0;
    for (size_t at = svg.find("<polyline"); at != std::string::npos; at = svg.find("<polyline", at + 1)) ++lines;
    EXPECT_EQ(lines, 6u) << "two runs of values, three values each";
    EXPECT_EQ(Cli({"plot", folder / "dump.bin", "--id", "6"}).exitCode, 7) << "an id that is not in the dump";

    ProgramRun rendered = RunProgram("/usr/bin/rsvg-convert", {folder / "plot.svg", "-o", folder / "plot.png"});
    EXPECT_EQ(rendered.exitCode, 0) << rendered.err;
    EXPECT_GT(ReadBytes(folder / "plot.png").size(), 1000u);
}

}  // namespace
