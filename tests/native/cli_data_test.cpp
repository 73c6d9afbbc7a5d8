// zelkorva-cli over dumps whole and damaged: what list and export tell of the data (messages and
// exit codes), the JSON listing and the CSV files as other tools read them, files that exist kept
// without --force, and files that are written whole or not at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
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

// The worked example: counter 258 alone, then counter 6 with 291, -1 and -2048.
const std::string EXAMPLE_PAYLOAD("\x81\x02\x80\x06\x01\x23\x0f\xff\x08\x00", 10);

// 48 random bytes. The first five read as a header of id 91 at 225 Hz announcing 8127698
// payload bytes, of which 43 follow.
const std::string RANDOM_BYTES("\x5b\xe1\x7c\x04\xd2\x93\x6a\x0e\x1f\xb8\xc2\x47\x5d\x09\xe6\xa3\xf1\x28\x7b\x4c"
                               "\x90\xd6\xe3\x5a\x18\xbf\x72\xc4\x09\x6d\xe1\xf3\xa7\x8b\x25\xcd\x14\xe9\x60\xbf"
                               "\x3d\x7a\x82\xc6\xe5\x19\x4f\x0b",
                               48);

// count records, ids 0 to 255 over and over, each with as many counters alone as its id modulo
// 4; and how list prints them.
std::string ManyRecords(int count)
{
    std::string dump;
    for (int i = 0; i < count; ++i) dump += DumpRecord(i % 256, i % 200 + 1, std::string(2 * (i % 4), '\x80'));
    return dump;
}

std::string ManyLines(int count)
{
    std::string lines;
    for (int i = 0; i < count; ++i)
        lines += "id: " + std::to_string(i % 256) + "\tfrequency: " + std::to_string(i % 200 + 1) +
                 "\tsamples: " + std::to_string(2 * (i % 4)) + "\n";
    return lines;
}

std::string Replaced(std::string text, const std::string& token, const std::string& by)
{
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + by.size()))
        text.replace(at, token.size(), by);
    return text;
}

const char CUT_LIST[] = "id: 7\tfrequency: 25\tsamples: 58\nid: 9\tfrequency: 10\tsamples: 10\n"
                        "id: 7\tfrequency: 50\tsamples: 13\n";
const char CUT_MESSAGE[] = "zelkorva-cli: id 7 is cut off: 13 of 32 bytes arrived\n";

struct TruthCase {
    const char* name;
    std::string dump;
    std::vector<std::string> args;  // {dump} is the dump file, {out} a folder in the test's
    const char* existing;           // a file made in {out} first, or null
    bool toFullDisk;                // standard output to /dev/full
    int exitCode;
    std::string out, err;           // exactly, after {out} is replaced
};

TEST(CliData, EachDamageOfTheDataHasItsMessageAndExitCode)
{
    std::string fixture = Fixture("logger.bin");
    std::string longName(1001, 'n');
    const TruthCase cases[] = {
        {"a dump cut inside a payload", fixture.substr(0, 96), {"list", "{dump}"}, nullptr, false, 5, CUT_LIST, CUT_MESSAGE},
        {"a dump cut inside a header", fixture.substr(0, 117), {"list", "{dump}"}, nullptr, false, 5,
         "id: 7\tfrequency: 25\tsamples: 58\nid: 9\tfrequency: 10\tsamples: 10\nid: 7\tfrequency: 50\tsamples: 32\n",
         "zelkorva-cli: the dump is cut off: it ends 2 bytes into a dataset header of 5 bytes: at least 3 bytes are "
         "missing\n"},
        {"a dump cut 1 byte into a header", fixture.substr(0, 116), {"list", "{dump}"}, nullptr, false, 5,
         "id: 7\tfrequency: 25\tsamples: 58\nid: 9\tfrequency: 10\tsamples: 10\nid: 7\tfrequency: 50\tsamples: 32\n",
         "zelkorva-cli: the dump is cut off: it ends 1 byte into a dataset header of 5 bytes: at least 4 bytes are "
         "missing\n"},
        {"a dump cut 1 byte short of a header's end", fixture.substr(0, 119), {"list", "{dump}"}, nullptr, false, 5,
         "id: 7\tfrequency: 25\tsamples: 58\nid: 9\tfrequency: 10\tsamples: 10\nid: 7\tfrequency: 50\tsamples: 32\n",
         "zelkorva-cli: the dump is cut off: it ends 4 bytes into a dataset header of 5 bytes: at least 1 byte is "
         "missing\n"},
        {"random bytes", RANDOM_BYTES, {"list", "{dump}"}, nullptr, false, 5, "id: 91\tfrequency: 225\tsamples: 43\n",
         "zelkorva-cli: id 91 is cut off: 43 of 8127698 bytes arrived\n"},
        {"an empty file listed", "", {"list", "{dump}"}, nullptr, false, 4, "", "zelkorva-cli: the dump is empty\n"},
        {"an empty file exported", "", {"export", "{dump}", "-o", "{out}"}, nullptr, false, 4, "",
         "zelkorva-cli: the dump is empty\n"},
        {"300 datasets", ManyRecords(300), {"list", "{dump}"}, nullptr, false, 0, ManyLines(300), ""},
        // More than the survey decodes in one round.
        {"9000 datasets", ManyRecords(9000), {"list", "{dump}"}, nullptr, false, 0, ManyLines(9000), ""},
        {"an id that is not there", fixture, {"export", "{dump}", "-o", "{out}", "--ids", "9,99"}, nullptr, false, 7, "",
         "zelkorva-cli: no dataset with id 99 in the dump\nwrote {out}/id_9.txt\n"},
        {"an id that is not there in a cut dump", fixture.substr(0, 96),
         {"export", "{dump}", "-o", "{out}", "--ids", "99,9"}, nullptr, false, 5, "",
         "zelkorva-cli: no dataset with id 99 in the dump\nwrote {out}/id_9.txt\n" + std::string(CUT_MESSAGE)},
        {"standard output on a full disk", fixture, {"list", "{dump}"}, nullptr, true, 6, "",
         "zelkorva-cli: cannot write to standard output: No space left on device\n"},
        {"the JSON listing on a full disk", fixture, {"list", "--json", "{dump}"}, nullptr, true, 6, "",
         "zelkorva-cli: cannot write to standard output: No space left on device\n"},
        {"a missing dump file", "", {"list", "{out}/missing.bin"}, nullptr, false, 6, "",
         "zelkorva-cli: {out}/missing.bin: cannot read the dump file: No such file or directory\n"},
        {"an output folder of a 1001-character name", fixture, {"export", "{dump}", "-o", "{out}/" + longName},
         nullptr, false, 6, "", "zelkorva-cli: {out}/" + longName + ": cannot make the folder: File name too long\n"},
        {"an output folder taken by a file", fixture, {"export", "{dump}", "-o", "{dump}"}, nullptr, false, 6, "",
         "zelkorva-cli: {dump}: cannot make the folder: File exists\n"},
        // A file error comes before ids that are missing, a refused overwrite as any other.
        {"an id that is not there and a file that exists", fixture, {"export", "{dump}", "-o", "{out}", "--ids", "9,99"},
         "id_9.txt", false, 6, "",
         "zelkorva-cli: no dataset with id 99 in the dump\nzelkorva-cli: {out}/id_9.txt: the file exists; --force "
         "replaces it\n"},
        {"an id that is not there and a folder that cannot be made", fixture,
         {"export", "{dump}", "-o", "{dump}", "--ids", "9,99"}, nullptr, false, 6, "",
         "zelkorva-cli: no dataset with id 99 in the dump\nzelkorva-cli: {dump}: cannot make the folder: File exists\n"},
    };
    for (const TruthCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        mkdir((folder / "out").c_str(), 0777);
        std::string dumpPath = folder / "dump.bin";
        WriteBytes(dumpPath, c.dump);
        if (c.existing != nullptr) WriteBytes(folder / "out/" + c.existing, "someone's file");
        std::vector<std::string> args;
        for (const std::string& a : c.args) args.push_back(Replaced(Replaced(a, "{dump}", dumpPath), "{out}", folder / "out"));
        ProgramRun run;
        if (c.toFullDisk) {
            args.insert(args.begin(), {"-c", "exec \"$0\" \"$@\" >/dev/full", ZELKORVA_CLI_PATH});
            run = RunProgram("/bin/sh", args);
        } else {
            run = Cli(args);
        }
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, Replaced(Replaced(c.err, "{dump}", dumpPath), "{out}", folder / "out"));
    }
}

// A dump holds at most 16777215 bytes (its length is announced in 3 bytes). A larger file is
// refused from its size before a byte of it is read: under a cap on memory far below its size, the
// refusal is still about the size. A stream with no size is refused once it passes the limit.
TEST(CliData, AFileLargerThanADumpCanBeIsRefusedBeforeItIsRead)
{
    ScratchFolder folder;
    const std::string limit = ", a dump holds at most 16777215\n";
    const struct {
        const char* name;
        long long size;  // a sparse file: no disk used
    } files[] = {{"larger.bin", 16777216}, {"huge.bin", 0x80000000LL}};
    const std::string memoryCap = "--as=" + std::to_string(1L << 30);
    for (const auto& file : files) {
        std::string path = folder / file.name;
        WriteBytes(path, "");
        ASSERT_EQ(truncate(path.c_str(), file.size), 0);
        for (const char* command : {"list", "export", "plot"}) {
            SCOPED_TRACE(std::string(command) + " " + file.name);
            std::vector<std::string> args = {memoryCap, ZELKORVA_CLI_PATH, command, path};
            if (std::string(command) == "plot") args.insert(args.end(), {"--id", "7"});
            if (std::string(command) == "export") args.insert(args.end(), {"-o", folder / "out"});
            ProgramRun run = RunProgram("/usr/bin/prlimit", args);
            EXPECT_EQ(run.exitCode, 6) << run.err;
            EXPECT_EQ(run.err, "zelkorva-cli: " + path + ": not a dump: " + std::to_string(file.size) + " bytes" + limit);
            EXPECT_EQ(run.out, "");
        }
    }
    EXPECT_EQ(FolderEntries(folder / "out"), std::vector<std::string>{"<no folder>"});
    ProgramRun stream = Cli({"list", "/dev/zero"});
    EXPECT_EQ(stream.exitCode, 6);
    EXPECT_EQ(stream.err, "zelkorva-cli: /dev/zero: not a dump: more than 16777215 bytes" + limit);
    EXPECT_EQ(stream.out, "");
    // The largest dump is read: 16777215 bytes of zeros are 3355443 empty datasets of id 0.
    WriteBytes(folder / "largest.bin", std::string(16777215, '\0'));
    ProgramRun largest = RunProgram("/bin/sh", {"-c", "\"$0\" list \"$1\" | uniq -c", ZELKORVA_CLI_PATH, folder / "largest.bin"});
    EXPECT_EQ(largest.out, "3355443 id: 0\tfrequency: 0\tsamples: 0\n");
    EXPECT_EQ(largest.err, "");
}

// zelkorva-cli with args under a cap on its address space (prlimit --as), standard output thrown
// away (a listing of millions of lines would only fill the test's memory).
ProgramRun UnderMemoryCap(uint64_t bytes, const std::vector<std::string>& args)
{
    std::vector<std::string> shell = {"-c", "exec /usr/bin/prlimit --as=\"$0\" \"$@\" >/dev/null", std::to_string(bytes),
                                      ZELKORVA_CLI_PATH};
    shell.insert(shell.end(), args.begin(), args.end());
    return RunProgram("/bin/sh", shell);
}

const uint64_t MIB = 1024 * 1024;
const uint64_t CAP_STEP = 64 * 1024;

// The smallest cap, to CAP_STEP, under which the command succeeds; 0 when none to 1 GiB does.
uint64_t SmallestCap(const std::vector<std::string>& args)
{
    uint64_t low = 0, high = 1024 * MIB;  // low fails (nothing runs in no memory), high succeeds
    if (UnderMemoryCap(high, args).exitCode != 0) return 0;
    while (high - low > CAP_STEP) {
        uint64_t middle = (low + high) / 2 / CAP_STEP * CAP_STEP;
        if (UnderMemoryCap(middle, args).exitCode == 0) high = middle;
        else low = middle;
    }
    return high;
}

// The largest dump, 16777215 bytes, as one dataset and as millions of empty ones; and a dump of
// many small datasets beside one of a few.
struct LargestDumps {
    ScratchFolder folder;
    std::string one = folder / "one.bin", empty = folder / "empty.bin", many = folder / "many.bin",
                few = folder / "few.bin";
    LargestDumps()
    {
        WriteBytes(one, DumpRecord(7, 50, std::string(16777210, '\x80')));
        WriteBytes(empty, std::string(16777215, '\0'));
        std::string records;
        for (int i = 0; i < 40000; ++i) records += DumpRecord(i % 256, 1, "\x80\x01");
        WriteBytes(many, records);
        WriteBytes(few, records.substr(0, 7 * 10));
    }
};

// However many datasets the dump holds, they are listed and saved in the memory that the dump
// itself takes and a few megabytes: 3355443 empty datasets in what one dataset of the same size
// needs, 40000 dataset files in what 10 need.
TEST(CliData, TheLargestDumpIsListedAndSavedInItsOwnSizeAndAFewMegabytes)
{
    LargestDumps dumps;
    uint64_t oneDataset = SmallestCap({"list", dumps.one});
    ASSERT_GT(oneDataset, 16 * MIB);
    for (const char* json : {"", "--json"}) {
        SCOPED_TRACE(std::string("list ") + json);
        std::vector<std::string> args = {"list", dumps.empty};
        if (*json != '\0') args.push_back(json);
        ProgramRun run = UnderMemoryCap(oneDataset + 2 * MIB, args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
    }
    uint64_t fewFiles = SmallestCap({"export", dumps.few, "-o", dumps.folder / "few", "--force", "-q"});
    ASSERT_GT(fewFiles, 0u);
    ProgramRun run = UnderMemoryCap(fewFiles + 2 * MIB, {"export", dumps.many, "-o", dumps.folder / "many", "-q"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(FolderEntries(dumps.folder / "many").size(), 40000u);
}

// Memory that runs out, wherever it runs out, ends the tool with its message and exit code 1:
// under caps just below what each command needs, and far below, never an abort.
TEST(CliData, MemoryThatRunsOutIsSaidAndNeverAnAbort)
{
    LargestDumps dumps;
    // A million bytes of empty datasets are enough to run out while they are walked, and quick to list.
    std::string zeros = dumps.folder / "zeros.bin";
    WriteBytes(zeros, std::string(5 * 200000, '\0'));
    const std::vector<std::vector<std::string>> commands = {
        {"list", zeros},
        {"list", "--json", zeros},
        {"plot", dumps.one, "--id", "7", "-o", dumps.folder / "plot.svg"},
        {"export", dumps.many, "-o", dumps.folder / "out", "--force", "-q", "--ids", "1,2,3"},
    };
    // Below this the program is not even loaded.
    uint64_t starts = SmallestCap({"--version"});
    ASSERT_GT(starts, 0u);
    for (const std::vector<std::string>& args : commands) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        uint64_t needed = SmallestCap(args);
        ASSERT_GT(needed, starts);
        std::vector<uint64_t> caps = {starts + MIB, (starts + needed) / 2};
        for (uint64_t below = 32 * 1024; below <= 384 * 1024 && below < needed - starts; below += 32 * 1024)
            caps.push_back(needed - below);
        for (uint64_t cap : caps) {
            SCOPED_TRACE("cap " + std::to_string(cap));
            ProgramRun run = UnderMemoryCap(cap, args);
            if (run.exitCode == 0) continue;
            EXPECT_EQ(run.exitCode, 1) << run.err;
            // The last line says it.
            size_t last = run.err.rfind('\n', run.err.size() >= 2 ? run.err.size() - 2 : 0);
            std::string lastLine = run.err.substr(last == std::string::npos ? 0 : last + 1);
            EXPECT_EQ(lastLine.rfind("zelkorva-cli: ", 0), 0u) << run.err;
            EXPECT_NE(lastLine.find("not enough memory"), std::string::npos) << run.err;
        }
    }
}

TEST(CliData, ACutOffDumpIsStillSavedAndEveryDatasetBeyondTheListsTableToo)
{
    {
        SCOPED_TRACE("cut off");
        ScratchFolder folder;
        WriteBytes(folder / "dump.bin", Fixture("logger.bin").substr(0, 96));
        ProgramRun run = Cli({"export", folder / "dump.bin", "-o", folder / "out"});
        EXPECT_EQ(run.exitCode, 5);
        EXPECT_EQ(run.err.substr(run.err.size() - std::string(CUT_MESSAGE).size()), CUT_MESSAGE) << run.err;
        ExpectFiles(folder / "out", "logger", {"id_7.txt", "id_9.txt"});
        ExpectFiles(folder / "out", "logger-cut", {"id_7_2.txt"});
        EXPECT_EQ(FolderEntries(folder / "out"), (std::vector<std::string>{"id_7.txt", "id_7_2.txt", "id_9.txt"}));
    }
    {
        SCOPED_TRACE("300 datasets");
        ScratchFolder folder;
        WriteBytes(folder / "dump.bin", ManyRecords(300));
        ProgramRun run = Cli({"export", folder / "dump.bin", "-o", folder / "out"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(FolderEntries(folder / "out").size(), 300u);
        // Said in the datasets' order, however many files are written at once.
        std::string said;
        for (int i = 0; i < 300; ++i)
            said += "wrote " + folder / "out/id_" + std::to_string(i % 256) + (i >= 256 ? "_2" : "") + ".txt\n";
        EXPECT_EQ(run.err, said);
        // Record 299: id 43 for the second time, 100 Hz, three counters 128 alone (bytes 80 80).
        EXPECT_EQ(ReadBytes(folder / "out/id_43_2.txt"),
                  "Dataset 43, sample frequency 100 Hz, 3 samples\r\n0,\t\t128\r\n1,\t\t128\r\n2,\t\t128\r\n");
    }
}

// Makes the folders of a relative path one by one from base, as a path this long cannot be made
// in one call; false when one could not be made.
bool MakeDeepFolder(const std::string& base, const std::string& relative)
{
    int at = open(base.c_str(), O_RDONLY | O_DIRECTORY);
    size_t start = 0;
    bool made = at >= 0;
    while (made && start < relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        std::string name = relative.substr(start, end - start);
        made = mkdirat(at, name.c_str(), 0777) == 0;
        int next = made ? openat(at, name.c_str(), O_RDONLY | O_DIRECTORY) : -1;
        close(at);
        at = next;
        made = at >= 0;
        start = end + 1;
    }
    if (at >= 0) close(at);
    return made;
}

// A relative path of folders with names of 200 letters, length characters long in all.
std::string DeepPath(size_t length, char letter)
{
    std::string path;
    while (path.size() + 201 < length) path += std::string(200, letter) + "/";
    return path + std::string(length - path.size(), letter);
}

TEST(CliData, ALongOutputFolderIsNeverCut)
{
    ScratchFolder folder;
    std::string base = folder / "";
    // 1100 characters the system takes: the files get their own names, in that folder.
    std::string taken = DeepPath(1100, 'a');
    ASSERT_TRUE(MakeDeepFolder(base, taken));
    ProgramRun run = Cli({"export", FixturePath("logger.bin"), "-o", base + taken, "--ids", "9"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "wrote " + base + taken + "/id_9.txt\n");
    EXPECT_EQ(FolderEntries(base + taken), std::vector<std::string>{"id_9.txt"});
    ExpectFiles(base + taken, "logger", {"id_9.txt"});

    // A folder whose path the system still takes (4085 characters of PATH_MAX's 4096 with the
    // terminating zero), but not with a file name after it.
    std::string tooLong = DeepPath(4085 - base.size(), 'b');
    ASSERT_TRUE(MakeDeepFolder(base, tooLong));
    std::string parent = base + tooLong.substr(0, tooLong.rfind('/'));
    for (const char* format : {"text", "csv"}) {
        SCOPED_TRACE(format);
        run = Cli({"export", FixturePath("logger.bin"), "-o", base + tooLong, "--ids", "9", "--format", format});
        EXPECT_EQ(run.exitCode, 6);
        std::string file = base + tooLong + (std::string(format) == "csv" ? "/id_9.csv" : "/id_9.txt");
        EXPECT_EQ(run.err, "zelkorva-cli: " + file + ": cannot write the file: File name too long\n");
        EXPECT_EQ(FolderEntries(base + tooLong), std::vector<std::string>{});
        EXPECT_EQ(FolderEntries(parent), std::vector<std::string>{tooLong.substr(tooLong.rfind('/') + 1)});
    }
}

TEST(CliData, FilesThatExistAreKeptWithoutForceAndReplacedWithIt)
{
    const char older[] = "an older id_9.txt\r\n";
    const std::vector<std::string> allFiles = {"id_7.txt", "id_7_2.txt", "id_7_3.txt", "id_9.txt"};
    Simulator simulator({"--unpaced", "--dump-file", FixturePath("logger.bin")});
    for (const char* command : {"export", "download"}) {
        SCOPED_TRACE(command);
        ScratchFolder folder;
        std::string out = folder / "out";
        mkdir(out.c_str(), 0777);
        WriteBytes(out + "/id_9.txt", older);
        // The download keeps each run's dump in a file of its own, beside the output folder.
        auto arguments = [&](const char* kept, bool force) {
            std::vector<std::string> args = {command, "-o", out, "--all"};
            if (std::string(command) == "export") args.insert(args.begin() + 1, FixturePath("logger.bin"));
            else args.insert(args.end(), {simulator.Slave(), "--dump", folder / kept});
            if (force) args.push_back("--force");
            return args;
        };
        ProgramRun run = Cli(arguments("kept.bin", false));
        EXPECT_EQ(run.exitCode, 6);
        EXPECT_NE(run.err.find("zelkorva-cli: " + out + "/id_9.txt: the file exists; --force replaces it\n"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.err.find("wrote " + out + "/id_9.txt"), std::string::npos) << run.err;
        EXPECT_EQ(ReadBytes(out + "/id_9.txt"), older);
        ExpectFiles(out, "logger", {"id_7.txt", "id_7_2.txt", "id_7_3.txt"});
        EXPECT_EQ(FolderEntries(out), allFiles);
        if (std::string(command) == "download") {
            EXPECT_EQ(run.out, LOGGER_FIXTURE_LIST);
            EXPECT_EQ(ReadBytes(folder / "kept.bin"), Fixture("logger.bin"));
        }

        run = Cli(arguments("kept-again.bin", true));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        ExpectFiles(out, "logger", {"id_7.txt", "id_7_2.txt", "id_7_3.txt", "id_9.txt"});
        EXPECT_EQ(FolderEntries(out), allFiles);
    }
}

TEST(CliData, ListJsonGivesTheFigures)
{
    ScratchFolder folder;
    std::string fixture = Fixture("logger.bin");
    WriteBytes(folder / "cut.bin", fixture.substr(0, 96));
    WriteBytes(folder / "example.bin", DumpRecord(7, 25, EXAMPLE_PAYLOAD) + DumpRecord(3, 0, "\x80\x05"));

    ProgramRun run = Cli({"list", "--json", FixturePath("logger.bin")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    nlohmann::json listed = nlohmann::json::parse(run.out);
    EXPECT_EQ(listed, nlohmann::json::parse(R"({"bytes": 120, "complete": true, "datasets": [
        {"id": 7, "frequency": 25, "bytes": 58, "records": 8, "complete": true, "seconds": 0.32},
        {"id": 9, "frequency": 10, "bytes": 10, "records": 5, "complete": true, "seconds": 0.5},
        {"id": 7, "frequency": 50, "bytes": 32, "records": 4, "complete": true, "seconds": 0.08},
        {"id": 7, "frequency": 1, "bytes": 0, "records": 0, "complete": true, "seconds": 0.0}]})"));

    run = Cli({"list", "--json", folder / "cut.bin"});
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_EQ(run.err, CUT_MESSAGE);
    EXPECT_EQ(nlohmann::json::parse(run.out), nlohmann::json::parse(R"({"bytes": 96, "complete": false, "datasets": [
        {"id": 7, "frequency": 25, "bytes": 58, "records": 8, "complete": true, "seconds": 0.32},
        {"id": 9, "frequency": 10, "bytes": 10, "records": 5, "complete": true, "seconds": 0.5},
        {"id": 7, "frequency": 50, "bytes": 13, "records": 2, "complete": false, "seconds": 0.04}]})"));

    // The exact text, a frequency of 0 giving null seconds.
    run = Cli({"list", "--json", folder / "example.bin"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "{\"bytes\": 22, \"complete\": true, \"datasets\": ["
                       "{\"id\": 7, \"frequency\": 25, \"bytes\": 10, \"records\": 2, \"complete\": true, \"seconds\": 0.08}, "
                       "{\"id\": 3, \"frequency\": 0, \"bytes\": 2, \"records\": 1, \"complete\": true, \"seconds\": null}]}\n");

    run = Cli({"list", "--json", folder / "missing.bin"});
    EXPECT_EQ(run.exitCode, 6);
    EXPECT_EQ(run.out, "");
}

// The rows of a CSV file as Python's csv module reads them (strict RFC 4180 quoting).
std::string PythonCsvRows(const std::string& path)
{
    ProgramRun run = RunProgram("/usr/bin/env", {"python3", "-c",
                                                 "import csv, sys\n"
                                                 "with open(sys.argv[1], newline='') as f:\n"
                                                 "    print(list(csv.reader(f, strict=True)))\n",
                                                 path});
    return run.exitCode == 0 ? run.out : "<python failed: " + run.err + ">";
}

TEST(CliData, CsvFilesReadBackAsTheValues)
{
    ScratchFolder folder;
    // The worked example at 25 Hz, a counter alone at 0 Hz under the same id, and 3 Hz, whose
    // times do not end in six decimals.
    WriteBytes(folder / "dump.bin", DumpRecord(7, 25, EXAMPLE_PAYLOAD) + DumpRecord(7, 0, "\x80\x05") +
                                        DumpRecord(12, 3, std::string("\x80\x01\x80\x02\x80\x03", 6)));
    ProgramRun run = Cli({"export", folder / "dump.bin", "-o", folder / "out", "--format", "csv"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "wrote " + folder / "out/id_7.csv\nwrote " + folder / "out/id_7_2.csv\nwrote " +
                           folder / "out/id_12.csv\n");
    EXPECT_EQ(FolderEntries(folder / "out"), (std::vector<std::string>{"id_12.csv", "id_7.csv", "id_7_2.csv"}));

    EXPECT_EQ(ReadBytes(folder / "out/id_7.csv"), "time_s,counter,x,y,z\r\n0.000000,258,,,\r\n0.040000,6,291,-1,-2048\r\n");
    EXPECT_EQ(PythonCsvRows(folder / "out/id_7.csv"),
              "[['time_s', 'counter', 'x', 'y', 'z'], ['0.000000', '258', '', '', ''], "
              "['0.040000', '6', '291', '-1', '-2048']]\n");
    EXPECT_EQ(PythonCsvRows(folder / "out/id_7_2.csv"), "[['time_s', 'counter', 'x', 'y', 'z'], ['', '5', '', '', '']]\n");
    EXPECT_EQ(PythonCsvRows(folder / "out/id_12.csv"),
              "[['time_s', 'counter', 'x', 'y', 'z'], ['0.000000', '1', '', '', ''], "
              "['0.333333', '2', '', '', ''], ['0.666667', '3', '', '', '']]\n");

    // The fixture's first dataset, every kind of value.
    run = Cli({"export", FixturePath("logger.bin"), "-o", folder / "fixture", "--format", "csv", "--ids", "9"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(PythonCsvRows(folder / "fixture/id_9.csv"),
              "[['time_s', 'counter', 'x', 'y', 'z'], ['0.000000', '254', '', '', ''], ['0.100000', '255', '', '', ''], "
              "['0.200000', '256', '', '', ''], ['0.300000', '257', '', '', ''], ['0.400000', '258', '', '', '']]\n");
}

// The rows as they must read: the time i / f in whole microseconds, rounded half up, reckoned here
// on its own; one counter alone in five.
std::string ExpectedCsv(int frequency, int records, bool values)
{
    std::string rows = "time_s,counter,x,y,z\r\n";
    char row[96];
    for (long long i = 0; i < records; ++i) {
        long long micro = (i * 2000000 + frequency) / (2 * frequency);
        int counter = (int)(i * 7 % 16384), x = (int)(i % 4096) - 2048;
        if (values && i % 5 != 4)
            snprintf(row, sizeof row, "%lld.%06lld,%d,%d,%d,%d\r\n", micro / 1000000, micro % 1000000, counter, x, -x - 1,
                     (int)(i % 2048));
        else
            snprintf(row, sizeof row, "%lld.%06lld,%d,,,\r\n", micro / 1000000, micro % 1000000, counter);
        rows += row;
    }
    return rows;
}

std::string CsvPayload(int records, bool values)
{
    std::string payload;
    for (int i = 0; i < records; ++i) {
        int counter = (int)((long long)i * 7 % 16384), x = i % 4096 - 2048;
        payload += values && i % 5 != 4 ? CounterWithValues(counter, x, -x - 1, i % 2048) : CounterAlone(counter);
    }
    return payload;
}

TEST(CliData, LongCsvFilesKeepEveryTimeAndValue)
{
    ScratchFolder folder;
    // Far more rows than one write holds; at 7 Hz times that round up and down; at 1 Hz past 100,000 s.
    WriteBytes(folder / "dump.bin", DumpRecord(5, 7, CsvPayload(30000, true)) + DumpRecord(6, 1, CsvPayload(100010, false)) +
                                        DumpRecord(7, 255, CsvPayload(3000, true)));
    ProgramRun run = Cli({"export", folder / "dump.bin", "-o", folder / "out", "--format", "csv"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const struct {
        const char* file;
        int frequency, records;
        bool values;
    } files[] = {{"id_5.csv", 7, 30000, true}, {"id_6.csv", 1, 100010, false}, {"id_7.csv", 255, 3000, true}};
    for (const auto& file : files) {
        SCOPED_TRACE(file.file);
        std::string written = ReadBytes(folder / "out" + "/" + file.file);
        std::string expected = ExpectedCsv(file.frequency, file.records, file.values);
        size_t same = 0;
        while (same < written.size() && same < expected.size() && written[same] == expected[same]) ++same;
        EXPECT_TRUE(written == expected) << "they part at byte " << same << ": \"" << written.substr(same, 40) << "\" for \""
                                         << expected.substr(same, 40) << "\"";
    }
}

TEST(CliData, AWriteThatFailsLeavesNoHalfFile)
{
    // 200 records of three values: a CSV file and a plot of some kilobytes.
    std::string payload;
    for (int i = 0; i < 200; ++i) payload += std::string{(char)(0x80 | (i >> 8)), (char)i, 1, 2, 3, 4, 5, 6};
    ScratchFolder folder;
    WriteBytes(folder / "dump.bin", DumpRecord(5, 40, payload));
    mkdir((folder / "out").c_str(), 0777);
    WriteBytes(folder / "out/id_5.svg", "an older plot");
    const rlim_t cap = 1000;

    ProgramRun run = Cli({"export", folder / "dump.bin", "-o", folder / "out", "--format", "csv"}, cap);
    EXPECT_EQ(run.exitCode, 6);
    EXPECT_EQ(run.err, "zelkorva-cli: " + folder / "out/id_5.csv" + ": cannot write the file: File too large\n");
    run = Cli({"plot", folder / "dump.bin", "--id", "5", "-o", folder / "out/id_5.svg"}, cap);
    EXPECT_EQ(run.exitCode, 6);
    EXPECT_EQ(run.err, "zelkorva-cli: " + folder / "out/id_5.svg" + ": cannot write the plot: File too large\n");
    EXPECT_EQ(ReadBytes(folder / "out/id_5.svg"), "an older plot");
    EXPECT_EQ(FolderEntries(folder / "out"), std::vector<std::string>{"id_5.svg"});

    // Without the cap both are written, the plot over the older one.
    run = Cli({"plot", folder / "dump.bin", "--id", "5", "-o", folder / "out/id_5.svg"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadBytes(folder / "out/id_5.svg").rfind("<svg ", 0), 0u);
    run = Cli({"export", folder / "dump.bin", "-o", folder / "out", "--format", "csv"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(FolderEntries(folder / "out"), (std::vector<std::string>{"id_5.csv", "id_5.svg"}));
}

}  // namespace
