// RunDownload: for each port the line opened, its folder and its dump file made before any byte is
// sent; the transfers run at once, a thread each (transfer/), and the records of earlier downloads
// are read meanwhile; then port by port the outcome reported, the datasets listed and saved, the
// dump kept and its record written, on this thread.
#include "download_command.h"

#include <stdio.h>
#include <time.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../common/dump_memory.h"
#include "../common/failure.h"
#include "../common/files.h"
#include "../common/result_codes.h"
#include "../data/download_record.h"
#include "../data/dump_json.h"
#include "../data/dump_survey.h"
#include "../data/utc_time.h"
#include "../link/serial_line.h"
#include "../link/serial_ports.h"
#include "collection_layout.h"
#include "download_records.h"
#include "dump_datasets.h"
#include "earlier_records.h"
#include "exit_codes.h"
#include "formatted.h"
#include "messages.h"
#include "port_names.h"
#include "system_names.h"
#include "terminal.h"
#include "transfer/dump_file.h"
#include "transfer/interruption.h"
#include "transfer/port_transfer.h"
#include "wall_clock.h"

namespace {

// One port of the command: its transfer and what is said about it.
struct PortRun {
    std::unique_ptr<PortTransfer> transfer;
    std::string label;    // in front of its messages: "" with one port, "PORT: " with several
    bool ready = false;   // its line, its folder and its dump file are there: it is transferred
    int code = EXIT_OK;   // its exit code
    std::string summary;  // what became of it, for the summary line (which names the port itself)
    bool dumpFailureSaid = false;
    // For --json.
    std::string keptDump;  // the dump file kept, empty when none
    std::vector<std::string> files;
    DumpSurvey survey;  // its datasets, listed when the object is printed; none when nothing arrived
    // For its record and the new datasets.
    std::string logger;         // its logger's name in the record, empty for none
    std::string dumpPath;       // the dump file as made (with a default name, where it goes)
    std::string earlierFolder;  // where the records of earlier downloads are looked for
    const CollectedDatasets* collected = nullptr;  // what they collected
    int newDatasets = -1;       // with --new-only: what was new and what was collected before
    int collectedDatasets = -1;
};

// A download saves datasets when it is told which or how: --ids, --all, --format or --new-only.
bool Saves(const CliOptions& options)
{
    return options.all || options.haveIds || options.haveFormat || options.newOnly;
}

// Every dataset is among those to save, unless --ids names some.
bool SavesEvery(const CliOptions& options)
{
    return options.all || !options.haveIds;
}

// Reports a failure of the port ("zelkorva-cli: [PORT: ]text[; advice]") and returns code.
int Fail(PortRun* run, int code, const std::string& text, const std::string& advice = "")
{
    Say("zelkorva-cli: %s%s%s%s\n", run->label.c_str(), text.c_str(), advice.empty() ? "" : "; ", advice.c_str());
    run->summary = text;
    return code;
}

// Reports a file error with the system's reason: "zelkorva-cli: [PORT: ]PATH: what: reason".
int FailOnFile(PortRun* run, const std::string& path, const char* what, uint32_t error)
{
    std::string text = FileProblem(path, what, error);
    Say("zelkorva-cli: %s%s\n", run->label.c_str(), text.c_str());
    run->summary = text;
    return EXIT_FILE;
}

// Says a problem of the port's dump file that is not the end of its run: "zelkorva-cli: [PORT: ]text".
void SayOfDump(const PortRun* run, const std::string& text)
{
    Say("zelkorva-cli: %s%s\n", run->label.c_str(), text.c_str());
}

// Why the port did not open, the same sentences on every system, and where a way out is known,
// the way out.
std::string OpenFailureText(const std::string& port, const Failure& opened)
{
    switch (WhyPortRefused(opened)) {
    case PORT_MISSING: {
        // A device's name given without its folder: the one in the device folder is meant.
        std::string inDevices = JoinPath(SerialDevFolder(), port);
        if (port.find_first_of("/\\") == std::string::npos && PathExists(inDevices.c_str()))
            return "no such serial port; did you mean " + Quoted(inDevices) + "?";
        return "no such serial port ('zelkorva-cli ports' lists the ports there are)";
    }
    case PORT_BUSY: return "the port is busy: another program holds it";
    case PORT_BUSY_OR_DENIED: return "the port is busy or access to it is denied";
    case PORT_DENIED: {
        std::string group = PortGroup(port);
        if (group.empty()) return "permission denied";
        return "permission denied: the port belongs to the group " + group + "; 'sudo adduser $USER " + group +
               "' lets you use it from your next login on";
    }
    case PORT_NOT_SERIAL: return "not a serial port";
    default: return SystemReason(opened.systemError);
    }
}

// Opens the port and makes its folder and its dump file, so that a mistyped path costs nothing:
// nothing has been sent yet. EXIT_OK when the port is ready for its transfer, else the exit code
// of the failure (reported).
int OpenPortAndFiles(PortRun* run, const CliOptions& options, const std::string& base, int64_t startedMs)
{
    time_t now = (time_t)(startedMs / 1000);
    PortTransfer* transfer = run->transfer.get();
    const char* portName = transfer->port.c_str();
    Failure opened = OpenSerialLine(&transfer->line, portName);
    if (opened.code != 0) {
        std::string reason = OpenFailureText(transfer->port, opened);
        Say("zelkorva-cli: %s: %s\n", portName, reason.c_str());
        run->summary = reason;
        return LinkExitCode(opened);
    }
    bool saving = Saves(options);
    bool defaultDump = options.dumpFile.empty();
    // The folders of --dump FILE are made as those of -o are.
    std::string dumpFolder = defaultDump ? std::string() : FolderOfPath(options.dumpFile);
    std::string record = defaultDump ? std::string() : RecordPathOf(options.dumpFile, true);
    uint32_t error = 0;
    int code = EXIT_OK;
    if (!options.site.empty()) {
        // Each download of a site's logger in a folder of its own, made now: the next one in the
        // same second gets the next.
        std::string folder;
        if (MakeDownloadFolder(LoggerFolder(base, options.site, run->logger), startedMs, &folder, &error) != 0) {
            CloseSerialLine(&transfer->line);
            return FailOnFile(run, folder, "cannot make the folder", error);
        }
        transfer->folder = folder;
    }
    // A folder that was named is made (or refused) even when nothing is saved into it.
    if ((saving || defaultDump || !options.outputFolder.empty()) && MakeFolder(transfer->folder.c_str(), &error) != 0) {
        code = FailOnFile(run, transfer->folder, "cannot make the folder", error);
    } else if (!defaultDump && !options.force && PathExists(record.c_str())) {
        // The record goes beside the dump: one that is there is not replaced without --force.
        code = Fail(run, EXIT_FILE, Quoted(record) + ": the file exists; --force replaces it");
    } else if (defaultDump) {
        if (CreateDefaultDumpFile(&transfer->dumpFile, transfer->folder, PortFileName(transfer->port), now, &error) != 0)
            code = FailOnFile(run, JoinPath(transfer->folder, DefaultDumpName(PortFileName(transfer->port), now, 1)),
                              "cannot make the dump file", error);
    } else if (!dumpFolder.empty() && MakeFolder(dumpFolder.c_str(), &error) != 0) {
        code = FailOnFile(run, dumpFolder, "cannot make the folder", error);
    } else if (CreateDumpFile(&transfer->dumpFile, options.dumpFile, options.force, &error) != 0) {
        code = FailOnFile(run, options.dumpFile, "cannot make the dump file", error);
    } else if (saving && CheckFolderTakesFiles(transfer->folder.c_str(), &error) != 0) {
        RemoveDumpFile(&transfer->dumpFile);
        code = FailOnFile(run, transfer->folder, "cannot write in the folder", error);
    }
    run->dumpPath = defaultDump ? transfer->dumpFile.path : options.dumpFile;
    if (code != EXIT_OK) {
        CloseSerialLine(&transfer->line);
        if (!options.site.empty()) RemoveEmptyDownloadFolder(transfer->folder);
    }
    return code;
}

// The time the logger goes on sending what the transfer did not read, at the line's rate.
std::string StillSendingAdvice(uint32_t total, uint32_t received)
{
    uint32_t left = total > received ? total - received : 0;
    uint32_t seconds = (left + LOGGER_BYTES_PER_SECOND - 1) / LOGGER_BYTES_PER_SECOND;
    return Formatted("the logger goes on sending for about %u s; download again after that",
                     (unsigned)(seconds > 0 ? seconds : 1));
}

// What the exchange's ERR_NO_DATA was, from the count of the header's bytes: a logger that said
// nothing at all (a wrong port or cable, a logger that is off) has an exit code of its own.
int FailWithNoData(PortRun* run, const DumpTransfer& dump)
{
    if (dump.headerBytes == 0)
        return Fail(run, EXIT_NO_ANSWER, "no answer from the logger: check the port, the cable and that the logger is on");
    if (dump.headerBytes == 3) return Fail(run, EXIT_NO_DATA, "no data on the logger: its memory is empty");
    return Fail(run, EXIT_NO_DATA,
                Formatted("no data on the logger: its answer broke off after %u of the 3 length bytes",
                          (unsigned)dump.headerBytes));
}

// What became of a port's transfer, as ReportTransfer has said it.
struct TransferReport {
    int code;   // the exit code it gives
    bool done;  // no dump bytes came: there is nothing to keep, list or save
};

// A transfer whose dump bytes (possibly none) are to be kept, listed and saved.
TransferReport Went(int code)
{
    return {code, false};
}

// A transfer that ended before any dump byte came; its dump file is removed.
TransferReport EndedWithout(PortRun* run, int code)
{
    RemoveDumpFile(&run->transfer->dumpFile);
    return {code, true};
}

// The transfer's own outcome, said on standard error.
TransferReport ReportTransfer(PortRun* run)
{
    PortTransfer* transfer = run->transfer.get();
    const TransferOutcome& outcome = transfer->outcome;
    if (outcome.lineState == LINE_STILL_SENDING) {
        return EndedWithout(
            run, Fail(run, EXIT_STILL_SENDING, "the logger is still sending an earlier transfer",
                      "wait until it has finished, or switch it off and on, and download again (--wait waits for it)"));
    }
    bool cut = outcome.lineState == LINE_QUIET_STOPPED || outcome.stopSeen;
    uint32_t total = transfer->progress.total, received = (uint32_t)outcome.dump.received;
    if (outcome.halt == HALTED_NO_ROOM) {
        const char* others = outcome.roomNeeded > total ? " beside the other ports' dumps" : "";
        std::string needed = outcome.roomNeeded > total
                                 ? Formatted(" (%llu needed in all)", (unsigned long long)outcome.roomNeeded)
                                 : std::string();
        return EndedWithout(run, Fail(run, EXIT_FILE,
                                      Formatted("the dump needs %u bytes%s, the disk has %llu free", (unsigned)total,
                                                others, (unsigned long long)outcome.roomFree) +
                                          needed,
                                      StillSendingAdvice(total, 0)));
    }
    // A stop before the wake-up byte ends as an exchange that brought nothing.
    const Failure& exchange = outcome.exchange;
    int32_t code = outcome.lineState == LINE_QUIET ? exchange.code : ERR_NO_DATA;
    if (code == 0 && received < total && outcome.halt == HALTED_DUMP_FAILED) {
        const DumpFile* file = &transfer->dumpFile;
        SayOfDump(run, FileProblem(file->path, "cannot write the dump", file->failure.systemError));
        run->dumpFailureSaid = true;
        return Went(Fail(run, EXIT_FILE,
                         Formatted("the transfer stopped after %u of %u bytes", (unsigned)received, (unsigned)total),
                         StillSendingAdvice(total, received)));
    }
    if (code == 0 && received < total && cut)
        return Went(Fail(run, EXIT_INTERRUPTED,
                         Formatted("interrupted: %u of %u bytes arrived", (unsigned)received, (unsigned)total),
                         StillSendingAdvice(total, received)));
    if (code == 0 && received < total)
        return Went(Fail(run, EXIT_SHORT_TRANSFER,
                         Formatted("the logger fell silent: %u of %u bytes arrived", (unsigned)received, (unsigned)total)));
    if (code == 0) {
        run->summary = Formatted("received %u bytes", (unsigned)received);
        Note("%s%s\n", run->label.c_str(), run->summary.c_str());
        return Went(EXIT_OK);
    }
    if (code == ERR_READ_FAILED)
        return Went(Fail(run, LinkExitCode(exchange),
                         Formatted("reading from the port failed after %u bytes: %s", (unsigned)received,
                                   SystemReason(exchange.systemError).c_str())));
    if ((code == ERR_WRITE_FAILED || code == ERR_NO_DATA) && cut) {
        // Asked for its dump, the logger sends all of it, however long that takes.
        std::string advice = outcome.commandsSent >= 2
                                 ? Formatted("the logger may go on sending its memory for up to about %d min",
                                             (FULL_MEMORY_SECONDS + 59) / 60)
                                 : std::string();
        return EndedWithout(run, Fail(run, EXIT_INTERRUPTED, "interrupted before any data arrived", advice));
    }
    if (code == ERR_WRITE_FAILED)
        return EndedWithout(run, Fail(run, LinkExitCode(exchange), "the commands could not be sent to the logger"));
    if (code == ERR_NO_DATA) return EndedWithout(run, FailWithNoData(run, outcome.dump));
    return EndedWithout(run, Fail(run, LinkExitCode(exchange), "not enough memory for the dump"));
}

// What became of the dump file once the transfer is over: kept when it holds bytes of the dump
// (even when not all of them could be written), removed when it holds none. EXIT_FILE, said, when
// it does not hold what arrived; else EXIT_OK.
int KeepDumpFile(PortRun* run, bool arrived)
{
    DumpFile* file = &run->transfer->dumpFile;
    if (!arrived) {
        RemoveDumpFile(file);
        return EXIT_OK;
    }
    int code = EXIT_OK;
    if (file->failure.code != 0) {
        // Said already when the failure stopped the transfer.
        if (!run->dumpFailureSaid) SayOfDump(run, FileProblem(file->path, "cannot write the dump", file->failure.systemError));
        SayOfDump(run, Quoted(file->path) + " holds the part of the dump written before that");
        code = EXIT_FILE;
    } else {
        Note("%skept the raw dump in %s\n", run->label.c_str(), Quoted(file->path).c_str());
    }
    run->keptDump = file->path;
    if (file->replaceFailure.code != 0) {
        SayOfDump(run, FileProblem(file->replaces, "cannot replace it", file->replaceFailure.systemError) +
                           "; the dump is in " + Quoted(file->path));
        code = EXIT_FILE;
    }
    return code;
}

// The way to save refused files from the kept dump without another transfer.
void SuggestExport(const PortRun* run, const std::string& dumpPath, const std::string& folder, const bool refused[256])
{
    std::string ids;
    for (int id = 0; id < 256; ++id) {
        if (refused[id]) ids += (ids.empty() ? "" : ",") + std::to_string(id);
    }
    std::string output = folder == "." ? std::string() : " -o " + Quoted(folder);
    SayOfDump(run, "to replace them from the kept dump, without another transfer: zelkorva-cli export " +
                       Quoted(dumpPath) + output + " --ids " + ids + " --force");
}

// The port's dump block goes back to the heap; its survey then lists nothing.
void ReleaseDump(PortRun* run)
{
    DumpRelease(run->transfer->outcome.dump.buffer);
    run->transfer->outcome.dump.buffer = nullptr;
    run->survey = DumpSurvey();
}

// Where --format tidy puts the table: into the download's own folder with --site, else beside the
// dump, "samples-<port>-<UTC time>.csv" (a default dump's name, "dump-" and ".bin" replaced).
std::string TidyPath(const PortRun& run, const CliOptions& options, int64_t startedMs)
{
    if (!options.site.empty()) return JoinPath(run.transfer->folder, TIDY_FILE_NAME);
    std::string folder = FolderOfPath(run.dumpPath);
    std::string name = folder.empty() ? run.dumpPath : run.dumpPath.substr(folder.size());
    while (!name.empty() && (name[0] == '/' || name[0] == '\\')) name.erase(0, 1);
    const std::string start = "dump-", end = ".bin";
    if (options.dumpFile.empty() && name.size() > start.size() + end.size() && name.compare(0, start.size(), start) == 0)
        name = "samples-" + name.substr(start.size(), name.size() - start.size() - end.size()) + ".csv";
    else name = "samples-" + PortFileName(run.transfer->port) + "-" + UtcStamp(startedMs) + ".csv";
    return JoinPath(folder, name);
}

// Saves what is to be saved of the dump; the record learns which file each dataset went into and,
// with --new-only, the run what was new.
int SaveOfDownload(PortRun* run, const CliOptions& options, DownloadRecord* record, int64_t startedMs,
                   SaveReport* saved)
{
    bool every = SavesEvery(options);
    std::vector<bool> chosen;
    int newDatasets = 0, collected = 0;
    for (const RecordedDataset& dataset : record->datasets) {
        bool asked = every || options.selected[dataset.id & 0xFF];
        bool isNew = dataset.isNew == 1;
        if (asked) ++(isNew ? newDatasets : collected);
        chosen.push_back(asked && (isNew || !options.newOnly));
    }
    saved->recorded = &record->datasets;
    int code = SaveChosenDatasets(run->survey, options, run->transfer->folder, chosen, TidyPath(*run, options, startedMs),
                                  !every, run->label, saved);
    if (options.newOnly) {
        run->newDatasets = newDatasets;
        run->collectedDatasets = collected;
        std::string counts = NewAndCollectedText(newDatasets, collected);
        run->summary += ", " + counts;
        if (run->label.empty()) Note("%s\n", counts.c_str());
    }
    return code;
}

// Reports the port's transfer, keeps its dump, lists and saves its datasets, and writes its record
// beside the dump kept; returns its exit code.
int Conclude(PortRun* run, const CliOptions& options, bool several, int64_t startedMs)
{
    PortTransfer* transfer = run->transfer.get();
    TransferReport report = ReportTransfer(run);
    if (report.done) return report.code;

    const DumpTransfer& dump = transfer->outcome.dump;
    bool arrived = dump.buffer != nullptr && dump.received > 0;
    int files = KeepDumpFile(run, arrived);
    bool dumpWhole = files == EXIT_OK;
    DumpSurvey& survey = run->survey;
    SurveyDump(dump.buffer, dump.received, &survey);
    if (!options.json) {
        if (several) printf("port: %s\n", transfer->port.c_str());
        PrintDatasetLines(survey);
        if (FlushStandardOutput().code != 0) files = EXIT_FILE;
    }
    run->summary += Formatted(", %zu dataset%s", survey.count, survey.count == 1 ? "" : "s");
    // The dataset a short transfer cut is named; a whole transfer of a dump that is cut off inside
    // means the logger's memory itself is damaged. A transfer that failed gives its own exit code,
    // the cause, rather than the damage it made.
    int damage = arrived ? CheckDump(survey, run->label) : EXIT_OK;
    int code = report.code != EXIT_OK ? report.code : damage;
    DownloadRecord record = StartPortRecord(transfer->port, options.site, run->logger, startedMs);
    DescribeDump(&record, dump.buffer, dump.received);
    MarkNewDatasets(&record, *run->collected);
    if (Saves(options)) {
        SaveReport saved;
        saved.keepWritten = options.json;
        files = FirstInPrecedence(files, SaveOfDownload(run, options, &record, startedMs, &saved));
        run->files.swap(saved.written);
        if (saved.anyRefused && dumpWhole && arrived)
            SuggestExport(run, transfer->dumpFile.path, transfer->folder, saved.refused);
    }
    if (arrived) {
        record.endedMs = transfer->outcome.endedMs;
        record.announced = dump.headerBytes < 3 ? (int64_t)RECORD_UNKNOWN : (int64_t)dump.announced;
        record.received = dump.received;
        if (transfer->dumpFile.failure.code != 0) DigestDumpFile(&record, run->keptDump);
        record.exitCode = FirstInPrecedence(code, files);
        std::string recordPath = RecordPathOf(run->keptDump, !options.dumpFile.empty());
        files = FirstInPrecedence(files, WritePortRecord(record, recordPath, run->label));
    }
    // The JSON object lists the datasets from the dump itself, once every port has ended.
    if (!options.json) ReleaseDump(run);
    if (files == EXIT_FILE) run->summary += ", not every file written";
    return FirstInPrecedence(code, files);
}

// A name of the system's (a port, a path) as a JSON string, in UTF-8. The command line refused
// names that cannot be said in UTF-8 before anything was done.
std::string JsonName(const std::string& name)
{
    std::string utf8;
    return JsonString(NameAsUtf8(name, &utf8) ? utf8 : name);
}

// --json: the object of one port, with --new-only its counts of new and collected datasets too;
// its dump is released once its datasets are listed.
void PrintPortJson(PortRun* run)
{
    const DumpTransfer& dump = run->transfer->outcome.dump;
    // The length is known once all three of its bytes arrived.
    std::string announced = dump.headerBytes < 3 ? "null" : std::to_string(dump.announced);
    printf("{\"port\": %s, \"exit\": %d, \"announced\": %s, \"received\": %d, \"dump\": %s, \"files\": [",
           JsonName(run->transfer->port).c_str(), run->code, announced.c_str(), (int)dump.received,
           run->keptDump.empty() ? "null" : JsonName(run->keptDump).c_str());
    for (size_t f = 0; f < run->files.size(); ++f) printf("%s%s", f > 0 ? ", " : "", JsonName(run->files[f]).c_str());
    printf("], ");
    if (run->newDatasets >= 0) printf("\"new\": %d, \"collected\": %d, ", run->newDatasets, run->collectedDatasets);
    printf("\"datasets\": ");
    WriteDumpDatasetsJson(stdout, run->survey);
    printf("}");
    ReleaseDump(run);
}

// --json: one object for every port, in the order they were named, written a port at a time.
void PrintJson(const std::vector<std::unique_ptr<PortRun>>& runs)
{
    printf("{\"ports\": [");
    for (size_t i = 0; i < runs.size(); ++i) {
        if (i > 0) printf(", ");
        PrintPortJson(runs[i].get());
    }
    printf("]}\n");
}

int CombinedExitCode(const std::vector<std::unique_ptr<PortRun>>& runs)
{
    int code = EXIT_OK;
    for (const std::unique_ptr<PortRun>& run : runs) code = FirstInPrecedence(code, run->code);
    return code;
}

// The records of earlier downloads, once for each folder the ready ports' are under.
struct EarlierRecords {
    int depth;  // of each folder's walk
    std::vector<std::string> folders;
    std::vector<std::unique_ptr<CollectedDatasets>> collected;  // of each folder
};

// Gives each ready port the records of its folder, to be gathered by GatherEarlierRecords.
void ShareEarlierRecords(std::vector<std::unique_ptr<PortRun>>* runs, EarlierRecords* earlier)
{
    for (std::unique_ptr<PortRun>& run : *runs) {
        if (!run->ready) continue;
        size_t at = 0;
        while (at < earlier->folders.size() && earlier->folders[at] != run->earlierFolder) ++at;
        if (at == earlier->folders.size()) {
            earlier->folders.push_back(run->earlierFolder);
            earlier->collected.emplace_back(new CollectedDatasets);
        }
        run->collected = earlier->collected[at].get();
    }
}

void GatherEarlierRecords(EarlierRecords* earlier)
{
    for (size_t i = 0; i < earlier->folders.size(); ++i)
        GatherCollectedDatasets(earlier->folders[i], earlier->depth, earlier->collected[i].get());
}

// The download of the ports, each port's folder as if all of options.ports were downloaded: every
// message said but the summary lines, and no JSON printed. *failure is the exit code when the
// output folder of several ports cannot be made, and nothing is downloaded.
std::vector<std::unique_ptr<PortRun>> DownloadEach(const CliOptions& options, const std::vector<std::string>& ports,
                                                  int* failure)
{
    CatchInterruptions();
    *failure = EXIT_OK;
    bool several = options.ports.size() > 1;
    std::string base = options.outputFolder.empty() ? "." : options.outputFolder;
    std::vector<std::unique_ptr<PortRun>> runs;
    for (const std::string& port : ports) {
        std::unique_ptr<PortRun> run(new PortRun);
        run->label = several ? port + ": " : "";
        run->transfer.reset(new PortTransfer(port, run->label, several ? JoinPath(base, PortFolderName(port)) : base));
        bool named = !options.site.empty() || !GivenLoggerName(options, port).empty();
        run->logger = named ? LoggerNameOf(options, port) : std::string();
        run->earlierFolder = options.site.empty() ? base : LoggerFolder(base, options.site, run->logger);
        runs.push_back(std::move(run));
    }
    uint32_t error = 0;
    if (several && MakeFolder(base.c_str(), &error) != 0) {
        std::string problem = FileProblem(base, "cannot make the folder", error);
        for (std::unique_ptr<PortRun>& run : runs) run->summary = problem;
        *failure = Error(EXIT_FILE, problem);
        return runs;
    }

    int64_t startedMs = WallClockMs();
    std::vector<PortTransfer*> ready;
    for (std::unique_ptr<PortRun>& run : runs) {
        run->code = OpenPortAndFiles(run.get(), options, base, startedMs);
        run->ready = run->code == EXIT_OK;
        if (run->ready) ready.push_back(run->transfer.get());
    }
    for (PortTransfer* transfer : ready) {
        const DumpFile& file = transfer->dumpFile;
        WatchDumpFile(file.path, file.replaces.empty() ? file.path : file.replaces, &transfer->progress.done);
    }
    // The earlier records are read while the loggers wake up and send, and what could not be
    // read is said once the progress is over.
    EarlierRecords earlier;
    earlier.depth = options.site.empty() ? OUTPUT_FOLDER_DEPTH : LOGGER_FOLDER_DEPTH;
    ShareEarlierRecords(&runs, &earlier);
    std::thread gathering(GatherEarlierRecords, &earlier);
    TransferOptions shown = {StderrIsTerminal(), options.quiet, options.verbose, options.wait};
    if (!ready.empty()) RunPortTransfers(ready, shown, &StopRequested);
    gathering.join();
    for (const std::unique_ptr<CollectedDatasets>& collected : earlier.collected) {
        for (const std::string& line : collected->unreadable) Say("%s", line.c_str());
    }
    for (std::unique_ptr<PortRun>& run : runs) {
        if (!run->ready) continue;
        run->code = Conclude(run.get(), options, several, startedMs);
        // A download's folder under a site that got no dump is not kept.
        if (!options.site.empty() && run->keptDump.empty()) RemoveEmptyDownloadFolder(run->transfer->folder);
    }
    // The transfers' counts of arrived bytes go with them.
    ForgetDumpFiles();
    return runs;
}

}  // namespace

std::vector<PortDownload> DownloadPorts(const CliOptions& options, const std::vector<std::string>& ports)
{
    int failure = EXIT_OK;
    std::vector<std::unique_ptr<PortRun>> runs = DownloadEach(options, ports, &failure);
    std::vector<PortDownload> downloads;
    for (std::unique_ptr<PortRun>& run : runs) {
        if (failure != EXIT_OK) run->code = failure;
        downloads.push_back({run->transfer->port, run->code, !run->keptDump.empty(), run->summary, run->newDatasets,
                             run->collectedDatasets});
        // One object a line for each port.
        if (options.json) {
            PrintPortJson(run.get());
            printf("\n");
        } else {
            ReleaseDump(run.get());
        }
    }
    return downloads;
}

int RunDownload(const CliOptions& options)
{
    int failure = EXIT_OK;
    std::vector<std::unique_ptr<PortRun>> runs = DownloadEach(options, options.ports, &failure);
    if (failure != EXIT_OK) return failure;
    bool several = options.ports.size() > 1;
    if (options.json) PrintJson(runs);
    if (several) {
        for (const std::unique_ptr<PortRun>& run : runs)
            Note("summary: %s%s (exit code %d)\n", run->label.c_str(), run->summary.c_str(), run->code);
    }
    if (FlushStandardOutput().code != 0 && options.json) {
        for (std::unique_ptr<PortRun>& run : runs) run->code = FirstInPrecedence(run->code, EXIT_FILE);
    }
    if (StopRequested) return EXIT_INTERRUPTED;
    return CombinedExitCode(runs);
}
