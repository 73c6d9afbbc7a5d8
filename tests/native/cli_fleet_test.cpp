// zelkorva-cli collecting a fleet of loggers, run as a process against simulated loggers: sites and
// loggers in hive-style folders that DuckDB reads in one statement, the tidy table of a dump, only
// the new datasets, the record of a download checked with Python's hashlib, and watch.
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/cli_program.h"
#include "support/scratch_folder.h"
#include "support/simulator.h"
#include "support/test_files.h"
#include "support/wait.h"

#if !defined(ZELKORVA_CLI_PATH) || !defined(LOGGER_SIM_PATH) || !defined(DUCKDB_FOLDER) || !defined(DUCKDB_QUERY_SCRIPT)
#error "ZELKORVA_CLI_PATH, LOGGER_SIM_PATH, DUCKDB_FOLDER and DUCKDB_QUERY_SCRIPT must be given"
#endif

namespace {

int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The folders of a logger's downloads, "date=YYYY-MM-DD/YYYYMMDDTHHMMSSZ", sorted; what else the
// logger's folder holds is left out.
std::vector<std::string> DownloadFolders(const std::string& loggerFolder)
{
    std::regex day("date=[0-9]{4}-[0-9]{2}-[0-9]{2}"), time("[0-9]{8}T[0-9]{6}Z(-[0-9]+)?");
    std::vector<std::string> found;
    for (const std::string& date : FolderEntries(loggerFolder)) {
        if (date.rfind("date=", 0) != 0) continue;
        EXPECT_TRUE(std::regex_match(date, day)) << loggerFolder << "/" << date;
        for (const std::string& stamp : FolderEntries(loggerFolder + "/" + date)) {
            EXPECT_TRUE(std::regex_match(stamp, time)) << loggerFolder << "/" << date << "/" << stamp;
            found.push_back(date + "/" + stamp);
        }
    }
    return found;
}

// The one name in folder that matches pattern; "<none>" or "<several>" otherwise.
std::string OneNameLike(const std::string& folder, const std::string& pattern)
{
    std::regex name(pattern);
    std::string found = "<none>";
    for (const std::string& entry : FolderEntries(folder)) {
        if (!std::regex_match(entry, name)) continue;
        found = found == "<none>" ? entry : "<several>";
    }
    return found;
}

// Sample records of a simulator's dataset description ("7:25:40:xyz"): its third field.
long RecordsOf(const std::string& description)
{
    size_t second = description.find(':', description.find(':') + 1);
    return atol(description.c_str() + second + 1);
}

// DuckDB's answer to a statement run in folder, one row a line, the values separated by tabs.
ProgramRun DuckDb(const std::string& folder, const std::string& statement)
{
    return RunProgram("/bin/sh", {"-c", "cd \"$1\" && shift && exec node \"$@\"", "sh", folder, DUCKDB_QUERY_SCRIPT,
                                  DUCKDB_FOLDER, statement});
}

TEST(CliFleet, TenSitesOfTenLoggersAreReadByDuckDbInOneStatement)
{
    ScratchFolder folder;
    // Names of every kind the rule takes, some that a query engine takes for numbers unless told not
    // to: the even loggers, and a site "7".
    auto siteName = [](int s) { return s == 7 ? std::string("7") : "site_" + std::to_string(s); };
    auto loggerName = [](int l) { return l % 2 == 0 ? std::to_string(l) : "Logger-" + std::to_string(l) + ".a"; };
    std::vector<std::unique_ptr<Simulator>> simulators;
    std::map<std::string, long> sent;  // "site\tlogger": the records the simulator sent
    std::vector<std::vector<std::string>> commands;
    for (int s = 0; s < 10; ++s) {
        std::vector<std::string> args = {"download", "-o", folder / "out", "--site", siteName(s), "--format", "tidy",
                                         "-q"};
        for (int l = 0; l < 10; ++l) {
            // A dataset of its own length for each logger, a repeated id and a counter alone at 0 Hz.
            std::vector<std::string> datasets = {"7:25:" + std::to_string(s * 10 + l + 1) + ":xyz", "9:0:3:counter",
                                                 "7:50:" + std::to_string(l + 1) + ":xyz"};
            std::string described;
            long records = 0;
            for (const std::string& dataset : datasets) {
                described += (described.empty() ? "" : ",") + dataset;
                records += RecordsOf(dataset);
            }
            simulators.emplace_back(new Simulator({"--unpaced", "--datasets", described}));
            ASSERT_FALSE(simulators.back()->Slave().empty());
            args.push_back(simulators.back()->Slave());
            args.push_back("--logger=" + simulators.back()->Slave() + "=" + loggerName(l));
            sent[siteName(s) + "\t" + loggerName(l)] = records;
        }
        commands.push_back(args);
    }
    // Each download waits the loggers' wake-up pause: the ten sites at once, ten ports each.
    std::vector<std::unique_ptr<RunningCli>> downloads;
    for (const std::vector<std::string>& args : commands) downloads.emplace_back(new RunningCli(args));
    for (std::unique_ptr<RunningCli>& download : downloads) {
        ProgramRun run = download->Wait();
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
    }

    // Each download in its own folder: the dump, its record and the table.
    std::string logger = folder / "out/site=7/logger=4";
    std::vector<std::string> downloaded = DownloadFolders(logger);
    ASSERT_EQ(downloaded.size(), 1u);
    std::string stamp = downloaded[0].substr(downloaded[0].find('/') + 1);
    std::vector<std::string> files = FolderEntries(logger + "/" + downloaded[0]);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_TRUE(std::regex_match(files[0], std::regex("dump-[0-9]+-" + stamp + "\\.bin"))) << files[0];
    EXPECT_EQ(files[1], files[0].substr(0, files[0].size() - 4) + ".json");
    EXPECT_EQ(files[2], "samples.csv");

    ProgramRun query = DuckDb(folder.Path(), "SELECT site, logger, count(*) FROM read_csv('out/**/samples.csv', "
                                             "hive_partitioning = true, hive_types_autocast = false) GROUP BY ALL");
    ASSERT_EQ(query.exitCode, 0) << query.err << " (scripts/setup.sh installs DuckDB into " << DUCKDB_FOLDER << ")";
    std::map<std::string, long> read;
    std::regex row("([^\t]+\t[^\t]+)\t([0-9]+)");
    size_t start = 0;
    for (size_t end = query.out.find('\n'); end != std::string::npos; start = end + 1, end = query.out.find('\n', start)) {
        std::smatch fields;
        std::string line = query.out.substr(start, end - start);
        ASSERT_TRUE(std::regex_match(line, fields, row)) << line;
        read[fields[1]] = atol(fields[2].str().c_str());
    }
    EXPECT_EQ(read, sent);
}

// A dump of three datasets: id 7 at 25 Hz with two records, id 9 at 0 Hz with two counters alone,
// and id 7 again at 50 Hz, a record with three values and a counter alone.
const std::string SMALL_DUMP = std::string("\x07\x19\x00\x00\x10", 5) +
                               std::string("\x00\x00\x00\x01\x0F\xFF\x08\x00\x00\x01\x07\xFF\x00\x00\x00\x02", 16) +
                               std::string("\x09\x00\x00\x00\x04", 5) + std::string("\x80\x03\x80\x04", 4) +
                               std::string("\x07\x32\x00\x00\x0A", 5) +
                               std::string("\x00\x10\x00\x05\x00\x06\x00\x07\x80\x11", 10);

const char SMALL_DUMP_TABLE[] =
    "dataset,nth,record,time_s,counter,x,y,z\n"
    "7,1,0,0.000000,0,1,-1,-2048\n"
    "7,1,1,0.040000,1,2047,0,2\n"
    "9,1,0,,3,,,\n"
    "9,1,1,,4,,,\n"
    "7,2,0,0.000000,16,5,6,7\n"
    "7,2,1,0.020000,17,,,\n";

TEST(CliFleet, TheTidyTableOfADumpHoldsEveryRecordOfItsDatasets)
{
    ScratchFolder folder;
    WriteBytes(folder / "small.bin", SMALL_DUMP);
    ProgramRun exported = Cli({"export", folder / "small.bin", "--format", "tidy", "-o", folder / "all"});
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_EQ(exported.err, "wrote " + folder / "all/samples.csv" + "\n");
    EXPECT_EQ(ReadBytes(folder / "all/samples.csv"), SMALL_DUMP_TABLE);
    EXPECT_EQ(FolderEntries(folder / "all"), std::vector<std::string>{"samples.csv"});

    // The ids asked for only; the second dataset of id 7 keeps its nth.
    ProgramRun some = Cli({"export", folder / "small.bin", "--format=tidy", "--ids", "7", "-o", folder / "seven"});
    EXPECT_EQ(some.exitCode, 0) << some.err;
    std::string table = SMALL_DUMP_TABLE;
    EXPECT_EQ(ReadBytes(folder / "seven/samples.csv"), table.substr(0, table.find("9,1,0")) + table.substr(table.find("7,2,0")));
    ProgramRun again = Cli({"export", folder / "small.bin", "--format", "tidy", "-o", folder / "seven"});
    EXPECT_EQ(again.exitCode, 6);
    EXPECT_EQ(again.err, "zelkorva-cli: " + folder / "seven/samples.csv" + ": the file exists; --force replaces it\n");

    // A download without --site puts the table beside its dump, named as the dump is.
    Simulator simulator({"--unpaced", "--dump-file", folder / "small.bin"});
    ProgramRun run = Cli({"download", simulator.Slave(), "-o", folder / "downloaded", "--format", "tidy"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string dump = OneNameLike(folder / "downloaded", "dump-[0-9]+-[0-9]{8}T[0-9]{6}Z\\.bin");
    std::string samples = "samples-" + dump.substr(5, dump.size() - 9) + ".csv";
    EXPECT_EQ(FolderEntries(folder / "downloaded"),
              (std::vector<std::string>{dump, dump.substr(0, dump.size() - 4) + ".json", samples}));
    EXPECT_EQ(ReadBytes(folder / "downloaded/" + samples), SMALL_DUMP_TABLE);
    // The record names the table as each dataset's file, so the next download finds them collected.
    nlohmann::json record =
        nlohmann::json::parse(ReadBytes(folder / "downloaded/" + dump.substr(0, dump.size() - 4) + ".json"));
    for (const nlohmann::json& dataset : record["datasets"]) EXPECT_EQ(dataset["file"], folder / "downloaded/" + samples);
    ProgramRun next = Cli({"download", simulator.Slave(), "-o", folder / "downloaded", "--format", "tidy", "--new-only"});
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_NE(next.err.find("\n0 new datasets, 3 already collected\n"), std::string::npos) << next.err;
    EXPECT_EQ(FolderEntries(folder / "downloaded").size(), 5u) << "two dumps and their records, and one table";
}

// The tidy table of a dump as Python writes it from the dump's bytes: each record's time in whole
// microseconds rounded half up (i / f), the 12-bit values in two's complement.
const char TIDY_TABLE_PY[] = R"(
import sys
dump = open(sys.argv[1], 'rb').read()
out, at, seen = ['dataset,nth,record,time_s,counter,x,y,z\n'], 0, {}
def value(high, low):
    pattern = ((high & 0x0F) << 8) | low
    return pattern - 4096 if pattern & 0x800 else pattern
while at + 5 <= len(dump):
    ident, frequency, length = dump[at], dump[at + 1], int.from_bytes(dump[at + 2:at + 5], 'big')
    payload = dump[at + 5:at + 5 + length]
    at += 5 + length
    seen[ident] = seen.get(ident, 0) + 1
    position, index = 0, 0
    while len(payload) - position >= 2:
        counter = ((payload[position] & 0x3F) << 8) | payload[position + 1]
        values = len(payload) - position > 2 and payload[position + 2] & 0x80 == 0
        time = ''
        if frequency > 0:
            micro = (2000000 * index + frequency) // (2 * frequency)
            time = '%d.%06d' % (micro // 1000000, micro % 1000000)
        if values and len(payload) - position >= 8:
            xyz = ','.join(str(value(payload[position + k], payload[position + k + 1])) for k in (2, 4, 6))
            position += 8
        else:
            xyz = ',,'
            position = position + 2 if not values else len(payload)
        out.append('%d,%d,%d,%s,%d,%s\n' % (ident, seen[ident], index, time, counter, xyz))
        index += 1
sys.stdout.write(''.join(out))
)";

// Datasets long enough to be formatted in more pieces than are held at once, at frequencies whose
// times do not come out even, give the table that Python makes of the same bytes.
TEST(CliFleet, TheTidyTableOfALargeDumpIsTheOneThatPythonWritesOfIt)
{
    ScratchFolder folder;
    ProgramRun made = RunProgram(LOGGER_SIM_PATH, {"--exchanges", "0", "--datasets",
                                                   "7:25:100000:xyz,9:0:20000:counter,7:3:17000:xyz,8:7:1:xyz",
                                                   "--write-dump", folder / "large.bin"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    ProgramRun exported = Cli({"export", folder / "large.bin", "--format", "tidy", "-o", folder / "out", "-q"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    ProgramRun python = RunProgram("/usr/bin/python3", {"-c", TIDY_TABLE_PY, folder / "large.bin"});
    ASSERT_EQ(python.exitCode, 0) << python.err;
    EXPECT_EQ(Count(python.out, "\n"), 1u + 100000 + 20000 + 17000 + 1);
    EXPECT_TRUE(ReadBytes(folder / "out/samples.csv") == python.out) << "the tables differ";
}

// One download of the logger L1 of site s with --new-only: what it said, and the files of its folder
// other than its dump and record.
struct Collected {
    ProgramRun run;
    std::string folder;
    std::vector<std::string> files;
    nlohmann::json record;
};

Collected CollectNew(const ScratchFolder& folder, const std::string& datasets, const char* file = __builtin_FILE(),
                     int line = __builtin_LINE())
{
    ::testing::ScopedTrace caller(file, line, datasets);
    Simulator simulator({"--unpaced", "--datasets", datasets});
    std::string logger = folder / "out/site=s/logger=L1";
    std::vector<std::string> before = DownloadFolders(logger);
    Collected collected;
    collected.run = Cli({"download", simulator.Slave(), "-o", folder / "out", "--site", "s", "--logger", "L1",
                         "--new-only", "--json"});
    EXPECT_EQ(collected.run.exitCode, 0) << collected.run.err;
    std::vector<std::string> after = DownloadFolders(logger);
    EXPECT_EQ(after.size(), before.size() + 1) << collected.run.err;
    if (after.size() != before.size() + 1) return collected;
    for (const std::string& each : after) {
        if (std::find(before.begin(), before.end(), each) == before.end()) collected.folder = logger + "/" + each;
    }
    for (const std::string& entry : FolderEntries(collected.folder)) {
        if (entry.rfind("dump-", 0) != 0) collected.files.push_back(entry);
        else if (entry.size() > 5 && entry.substr(entry.size() - 5) == ".json")
            collected.record = nlohmann::json::parse(ReadBytes(collected.folder + "/" + entry));
    }
    return collected;
}

// The "new" of each dataset in the record, and its file's name without the folder ("" for none).
std::vector<std::string> NewAndFiles(const nlohmann::json& record)
{
    std::vector<std::string> shown;
    for (const nlohmann::json& dataset : record["datasets"]) {
        std::string file = dataset["file"].is_null() ? "" : dataset["file"].get<std::string>();
        shown.push_back((dataset["new"].get<bool>() ? "new " : "old ") + file.substr(file.rfind('/') + 1));
    }
    return shown;
}

TEST(CliFleet, NewOnlyWritesTheDatasetsThatNoEarlierRecordCollected)
{
    ScratchFolder folder;
    const std::string three = "7:25:40:xyz,9:10:30:counter,7:50:20:xyz";
    Collected first = CollectNew(folder, three);
    EXPECT_EQ(first.files, (std::vector<std::string>{"id_7.txt", "id_7_2.txt", "id_9.txt"}));
    EXPECT_NE(first.run.err.find("\n3 new datasets, 0 already collected\n"), std::string::npos) << first.run.err;

    // A record that cannot be read is named and skipped, and a link back up the tree is not walked.
    std::string logger = folder / "out/site=s/logger=L1";
    WriteBytes(logger + "/dump-cut.json", "{\"program\": \"zelkorva-cli\", \"datasets\": [{\"id\": 7");
    ASSERT_EQ(symlink("..", (logger + "/up").c_str()), 0);
    Collected again = CollectNew(folder, three);
    EXPECT_EQ(again.files, std::vector<std::string>{}) << "an unchanged logger gives no dataset file";
    EXPECT_EQ(NewAndFiles(again.record), (std::vector<std::string>{"old ", "old ", "old "}));
    EXPECT_NE(again.run.err.find("zelkorva-cli: " + logger + "/dump-cut.json: cannot read the record (it is not JSON); "
                                 "skipped\n"),
              std::string::npos)
        << again.run.err;
    EXPECT_EQ(Count(again.run.err, "cannot read the record"), 1u) << "the walk went round the link: " << again.run.err;
    EXPECT_NE(again.run.err.find("\n0 new datasets, 3 already collected\n"), std::string::npos) << again.run.err;
    nlohmann::json listed = nlohmann::json::parse(again.run.out);
    EXPECT_EQ(listed["ports"][0]["new"], 0);
    EXPECT_EQ(listed["ports"][0]["collected"], 3);
    EXPECT_EQ(listed["ports"][0]["files"], nlohmann::json::array());

    // One dataset recorded in between is the one file; then the second dataset of id 7 changed,
    // which keeps its name though the first is not written.
    Collected added = CollectNew(folder, three + ",12:5:10:xyz");
    EXPECT_EQ(added.files, std::vector<std::string>{"id_12.txt"});
    EXPECT_EQ(NewAndFiles(added.record), (std::vector<std::string>{"old ", "old ", "old ", "new id_12.txt"}));
    EXPECT_NE(added.run.err.find("\n1 new dataset, 3 already collected\n"), std::string::npos) << added.run.err;
    Collected changed = CollectNew(folder, "7:25:40:xyz,9:10:30:counter,7:50:21:xyz,12:5:10:xyz");
    EXPECT_EQ(changed.files, std::vector<std::string>{"id_7_2.txt"});
    EXPECT_EQ(ReadBytes(changed.folder + "/id_7_2.txt").rfind("Dataset 7, sample frequency 50 Hz, 84 samples\r\n", 0),
              0u);
}

TEST(CliFleet, NewOnlyWritesADatasetTwiceInOneDumpOnceAndLooksUnderTheOutputFolderWithoutASite)
{
    ScratchFolder folder;
    Simulator simulator({"--unpaced", "--datasets", "5:10:8:xyz,5:10:8:xyz,6:10:2:counter"});
    ProgramRun first = Cli({"download", simulator.Slave(), "-o", folder / "out", "--new-only", "--format", "csv"});
    EXPECT_EQ(first.exitCode, 0) << first.err;
    std::string dump = OneNameLike(folder / "out", "dump-.*\\.bin");
    std::string record = dump.substr(0, dump.size() - 4) + ".json";
    EXPECT_EQ(FolderEntries(folder / "out"), (std::vector<std::string>{dump, record, "id_5.csv", "id_6.csv"}));
    EXPECT_NE(first.err.find("\n2 new datasets, 1 already collected\n"), std::string::npos) << first.err;
    nlohmann::json written = nlohmann::json::parse(ReadBytes(folder / "out/" + record));
    EXPECT_EQ(NewAndFiles(written), (std::vector<std::string>{"new id_5.csv", "old ", "new id_6.csv"}));
    EXPECT_TRUE(written["site"].is_null() && written["logger"].is_null());

    // The next download of the same logger into the same folder writes nothing, not even a table
    // without rows.
    ProgramRun second = Cli({"download", simulator.Slave(), "-o", folder / "out", "--new-only", "--format", "tidy"});
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(FolderEntries(folder / "out").size(), 6u) << "two dumps and their records, and the first two files";
    EXPECT_NE(second.err.find("\n0 new datasets, 3 already collected\n"), std::string::npos) << second.err;
}

// What Python's hashlib and datetime make of a record and its dump: the dump's digest, per record of
// the dump its id, frequency, payload bytes, payload digest and whether the end cut it, and the
// record's times in milliseconds since 1970, read as UTC.
const char CHECK_RECORD_PY[] = R"(
import datetime, hashlib, json, sys
dump = open(sys.argv[1], 'rb').read()
record = json.load(open(sys.argv[2]))
def ms(text):
    moment = datetime.datetime.strptime(text, '%Y-%m-%dT%H:%M:%S.%f%z')
    assert moment.utcoffset() == datetime.timedelta(0), text
    return round(moment.timestamp() * 1000)
datasets, at = [], 0
while at + 5 <= len(dump):
    length = int.from_bytes(dump[at + 2:at + 5], 'big')
    payload = dump[at + 5:at + 5 + length]
    datasets.append([dump[at], dump[at + 1], len(payload), hashlib.sha256(payload).hexdigest(), len(payload) < length])
    at += 5 + length
print(json.dumps({'sha256': hashlib.sha256(dump).hexdigest(), 'datasets': datasets,
                  'started': ms(record['started']), 'ended': ms(record['ended'])}))
)";

TEST(CliFleet, TheRecordOfACutTransferSaysWhatArrivedAndWhen)
{
    ScratchFolder folder;
    // A logger that does not answer leaves no folder under its site.
    std::thread silent([&folder] {
        Simulator simulator({"--unpaced", "--datasets", "7:25:4:xyz", "--fault", "silent"});
        ProgramRun run = Cli({"download", simulator.Slave(), "-o", folder / "silent", "--site", "north", "--logger", "L"});
        EXPECT_EQ(run.exitCode, 9) << run.err;
        EXPECT_EQ(FolderEntries(folder / "silent/site=north/logger=L"), std::vector<std::string>{});
    });
    // 555 bytes announced; the logger falls silent after 360 of them, inside the second dataset.
    Simulator simulator({"--unpaced", "--datasets", "7:25:40:xyz,9:10:30:counter,7:50:20:xyz", "--fault",
                         "stop-after:360"});
    int64_t before = NowMs();
    ProgramRun run = Cli({"download", simulator.Slave(), "-o", folder / "out", "--site", "north", "--all"});
    int64_t after = NowMs();
    EXPECT_EQ(run.exitCode, 5) << run.err;
    std::string logger = folder / "out/site=north/logger=" + simulator.Slave().substr(simulator.Slave().rfind('/') + 1);
    std::vector<std::string> downloaded = DownloadFolders(logger);
    ASSERT_EQ(downloaded.size(), 1u) << run.err;
    std::string there = logger + "/" + downloaded[0];
    std::string dump = OneNameLike(there, "dump-.*\\.bin");
    std::string recordPath = there + "/" + dump.substr(0, dump.size() - 4) + ".json";
    nlohmann::json record = nlohmann::json::parse(ReadBytes(recordPath));

    ProgramRun python = RunProgram("/usr/bin/python3", {"-c", CHECK_RECORD_PY, there + "/" + dump, recordPath});
    ASSERT_EQ(python.exitCode, 0) << python.err;
    nlohmann::json computed = nlohmann::json::parse(python.out);
    EXPECT_EQ(record["sha256"], computed["sha256"]);
    ASSERT_EQ(record["datasets"].size(), 2u) << record.dump();
    ASSERT_EQ(computed["datasets"].size(), 2u) << python.out;
    for (size_t i = 0; i < 2; ++i) {
        const nlohmann::json& ours = record["datasets"][i];
        const nlohmann::json& theirs = computed["datasets"][i];
        SCOPED_TRACE(ours.dump());
        EXPECT_EQ(ours["id"], theirs[0]);
        EXPECT_EQ(ours["frequency"], theirs[1]);
        EXPECT_EQ(ours["bytes"], theirs[2]);
        EXPECT_EQ(ours["sha256"], theirs[3]);
        EXPECT_EQ(ours["cut"], theirs[4]);
        EXPECT_EQ(ours["new"], true);
    }
    EXPECT_EQ(record["datasets"][1]["cut"], true);
    EXPECT_EQ(record["datasets"][1]["file"], there + "/id_9.txt") << "a cut dataset's file is written and named";
    EXPECT_EQ(record["announced"], 555);
    EXPECT_EQ(record["received"], 360);
    EXPECT_EQ(record["complete"], false);
    EXPECT_EQ(record["exit"], 5);
    EXPECT_EQ(record["site"], "north");
    EXPECT_EQ(record["port"], simulator.Slave());
    EXPECT_EQ(record["program"], "zelkorva-cli");
    int64_t started = computed["started"], ended = computed["ended"];
    EXPECT_LE(before, started);
    EXPECT_LE(started, ended);
    EXPECT_LE(ended, after);
    // The day's folder is the start's day in UTC, the time's folder its second.
    time_t startSecond = (time_t)(started / 1000);
    struct tm utc;
    gmtime_r(&startSecond, &utc);
    char expected[64];
    strftime(expected, sizeof expected, "date=%Y-%m-%d/%Y%m%dT%H%M%SZ", &utc);
    EXPECT_EQ(downloaded[0], expected);
    silent.join();
}

// The events watch writes on standard error, without their times, which must be there.
std::vector<std::string> EventsOf(const std::string& err)
{
    std::regex event("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z (.*)");
    std::vector<std::string> events;
    size_t start = 0;
    for (size_t end = err.find('\n'); end != std::string::npos; start = end + 1, end = err.find('\n', start)) {
        std::smatch fields;
        std::string line = err.substr(start, end - start);
        if (std::regex_match(line, fields, event)) events.push_back(fields[1]);
        else events.push_back("not an event: " + line);
    }
    return events;
}

TEST(CliFleet, WatchDownloadsALoggerEachTimeItsPortComes)
{
    ScratchFolder folder;
    Simulator simulator({"--unpaced", "--datasets", "7:25:4:xyz"});
    std::string port = folder / "ttyUSB9";
    RunningCli watch({"watch", port, "-o", folder / "out", "--site", "s", "--count", "2", "--json"});
    // The adapter is plugged in 2 s after the watch began, and pulled 2.5 s after the download.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    int64_t plugged = NowMs();
    ASSERT_EQ(symlink(simulator.Slave().c_str(), port.c_str()), 0);
    ASSERT_TRUE(WaitFor([&] { return watch.OutSoFar().find('\n') != std::string::npos; })) << watch.ErrSoFar();
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    ASSERT_EQ(unlink(port.c_str()), 0);
    ASSERT_TRUE(WaitFor([&] { return watch.ErrSoFar().find(": gone\n") != std::string::npos || watch.HasEnded(); }));
    ASSERT_EQ(symlink(simulator.Slave().c_str(), port.c_str()), 0);
    ProgramRun run = watch.Wait(WAIT_BOUND_MS);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(EventsOf(run.err),
              (std::vector<std::string>{port + ": not there; looking for it every second", port + ": downloading",
                                        port + ": 1 new dataset, 0 already collected", port + ": gone",
                                        port + ": downloading", port + ": 0 new datasets, 1 already collected"}));
    std::vector<std::string> downloaded = DownloadFolders(folder / "out/site=s/logger=ttyUSB9");
    ASSERT_EQ(downloaded.size(), 2u);
    // One JSON object a line, one for each download.
    size_t firstEnd = run.out.find('\n');
    ASSERT_NE(firstEnd, std::string::npos);
    nlohmann::json first = nlohmann::json::parse(run.out.substr(0, firstEnd));
    nlohmann::json second = nlohmann::json::parse(run.out.substr(firstEnd + 1));
    EXPECT_EQ(first["new"], 1);
    EXPECT_EQ(second["collected"], 1);
    EXPECT_EQ(first["files"].size(), 1u);
    nlohmann::json record = nlohmann::json::parse(
        ReadBytes(folder / "out/site=s/logger=ttyUSB9/" + downloaded[0] + "/" +
                  OneNameLike(folder / "out/site=s/logger=ttyUSB9/" + downloaded[0], "dump-.*\\.json")));
    EXPECT_EQ(record["port"], port);
    std::string started = record["started"];
    struct tm utc = {};
    ASSERT_NE(strptime(started.c_str(), "%Y-%m-%dT%H:%M:%S.", &utc), nullptr) << started;
    int64_t startedMs = (int64_t)timegm(&utc) * 1000 + atoi(started.c_str() + 20);
    EXPECT_GE(startedMs, plugged) << "downloaded before the port was there: " << started;
}

// A second interruption during a later download of watch names that download's dump alone: the
// dumps of the downloads before it stay as they are.
TEST(CliFleet, ASecondInterruptionDuringWatchLeavesTheEarlierDumpsAsTheyAre)
{
    ScratchFolder folder;
    // 40005 bytes, 3.5 s at the line rate.
    Simulator simulator({"--datasets", "7:25:5000:xyz"});
    RunningCli watch({"watch", simulator.Slave(), "-o", folder / "out", "--site", "s", "--logger", "L", "--every", "1"});
    std::string logger = folder / "out/site=s/logger=L";
    std::string second;
    bool underway = WaitFor([&] {
        std::vector<std::string> downloaded = DownloadFolders(logger);
        if (downloaded.size() < 2 || watch.HasEnded()) return watch.HasEnded();
        second = logger + "/" + downloaded[1] + "/" + OneNameLike(logger + "/" + downloaded[1], "dump-.*\\.bin");
        return FileSize(second) >= 1000;
    });
    ASSERT_TRUE(underway && !watch.HasEnded()) << watch.ErrSoFar();
    watch.Signal(SIGINT);
    watch.Signal(SIGTERM);
    ProgramRun run = watch.Wait(WAIT_BOUND_MS);
    EXPECT_EQ(run.exitCode, 130) << run.err;
    EXPECT_EQ(Count(run.err, "interrupted again"), 1u) << run.err;
    EXPECT_NE(run.err.find("zelkorva-cli: interrupted again: the dump so far is kept in " + second + "\n"),
              std::string::npos)
        << run.err;
    std::vector<std::string> downloaded = DownloadFolders(logger);
    ASSERT_EQ(downloaded.size(), 2u);
    EXPECT_EQ(FileSize(logger + "/" + downloaded[0] + "/" + OneNameLike(logger + "/" + downloaded[0], "dump-.*\\.bin")),
              40005);
}

TEST(CliFleet, CtrlCWhileWatchOnlyWaitsEndsItAtOnceWithExitCodeZero)
{
    ScratchFolder folder;
    RunningCli watch({"watch", folder / "ttyUSB9", "-o", folder / "out"});
    ASSERT_TRUE(WaitFor([&] { return watch.ErrSoFar().find("not there; looking for it every second\n") != std::string::npos; }));
    watch.Signal(SIGINT);
    ProgramRun run = watch.Wait(10000);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(EventsOf(run.err), std::vector<std::string>{folder / "ttyUSB9" + ": not there; looking for it every second"});
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{}) << "nothing made while waiting";
}

}  // namespace
