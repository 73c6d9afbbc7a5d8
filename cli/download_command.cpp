// RunDownload: for each port the line opened, its folder and its dump file made before any byte is
// sent; the transfers run at once, a thread each (transfer/); then port by port the outcome
// reported, the datasets listed and saved and the dump kept, on this thread.
#include "download_command.h"

#include <stdio.h>
#include <time.h>

#include <memory>
#include <string>
#include <vector>

#include "../common/dump_memory.h"
#include "../common/files.h"
#include "../common/result_codes.h"
#include "../data/dump_json.h"
#include "../data/dump_survey.h"
#include "../link/serial_line.h"
#include "../link/serial_ports.h"
#include "dump_datasets.h"
#include "exit_codes.h"
#include "formatted.h"
#include "messages.h"
#include "port_names.h"
#include "terminal.h"
#include "transfer/dump_file.h"
#include "transfer/interruption.h"
#include "transfer/port_transfer.h"

namespace {

// One port of the command: its transfer and what is said about it.
struct PortRun {
    std::unique_ptr<PortTransfer> transfer;
    std::string label;  // in front of its messages: "" with one port, "PORT: " with several
    int code = -1;      // its exit code once known
    std::string summary;  // what became of it, for the summary line (which names the port itself)
    bool dumpFailureSaid = false;
    // For --json.
    std::string keptDump;  // the dump file kept, empty when none
    std::vector<std::string> files;
    std::string datasets = "[]";
};

// Reports a failure of the port ("zelkorva-cli: [PORT: ]text[; advice]") and returns code.
int Fail(PortRun* run, int code, const std::string& text, const std::string& advice = "")
{
    fprintf(stderr, "zelkorva-cli: %s%s%s%s\n", run->label.c_str(), text.c_str(), advice.empty() ? "" : "; ",
            advice.c_str());
    run->summary = text;
    return code;
}

// Reports a file error with the system's reason: "zelkorva-cli: PATH: what: reason".
int FailOnFile(PortRun* run, const std::string& path, const char* what, uint32_t error)
{
    std::string text = FileProblem(path, what, error);
    fprintf(stderr, "zelkorva-cli: %s\n", text.c_str());
    run->summary = text;
    return EXIT_FILE;
}

// Why the port did not open, the same sentences on every system, and where a way out is known,
// the way out.
std::string OpenFailureText(const std::string& port, SerialOpenFailure failure, uint32_t systemError)
{
    switch (failure) {
    case SERIAL_NO_SUCH_PORT: {
        // A device's name given without its folder: the one in the device folder is meant.
        std::string inDevices = SerialDevFolder() + "/" + port;
        if (port.find_first_of("/\\") == std::string::npos && PathExists(inDevices.c_str()))
            return "no such serial port; did you mean " + Quoted(inDevices) + "?";
        return "no such serial port ('zelkorva-cli ports' lists the ports there are)";
    }
    case SERIAL_BUSY: return "the port is busy: another program holds it";
    case SERIAL_BUSY_OR_DENIED: return "the port is busy or access to it is denied";
    case SERIAL_PERMISSION_DENIED: {
        std::string group = PortGroup(port);
        if (group.empty()) return "permission denied";
        return "permission denied: the port belongs to the group " + group + "; 'sudo adduser $USER " + group +
               "' lets you use it from your next login on";
    }
    case SERIAL_NOT_A_PORT: return "not a serial port";
    default: return SystemReason(systemError);
    }
}

// Opens the port and makes its folder and its dump file, so that a mistyped path costs nothing:
// nothing has been sent yet. The exit code of a failure (reported), -1 when the port is ready.
int OpenPortAndFiles(PortRun* run, const CliOptions& options, time_t now)
{
    PortTransfer* transfer = run->transfer.get();
    const char* portName = transfer->port.c_str();
    SerialOpenFailure failure = SERIAL_OPENED;
    uint32_t error = 0;
    if (OpenSerialLine(&transfer->line, portName, &failure, &error) != 0) {
        std::string reason = OpenFailureText(transfer->port, failure, error);
        fprintf(stderr, "zelkorva-cli: %s: %s\n", portName, reason.c_str());
        run->summary = reason;
        return EXIT_PORT;
    }
    bool saving = options.all || options.haveIds;
    bool defaultDump = options.dumpFile.empty();
    int code = -1;
    // A folder that was named is made (or refused) even when nothing is saved into it.
    if ((saving || defaultDump || !options.outputFolder.empty()) && MakeFolder(transfer->folder.c_str(), &error) != 0) {
        code = FailOnFile(run, transfer->folder, "cannot make the folder", error);
    } else if (defaultDump) {
        if (CreateDefaultDumpFile(&transfer->dumpFile, transfer->folder, PortFileName(transfer->port), now, &error) != 0)
            code = FailOnFile(run, transfer->folder + "/" + DefaultDumpName(PortFileName(transfer->port), now, 1),
                              "cannot make the dump file", error);
    } else if (CreateDumpFile(&transfer->dumpFile, options.dumpFile, options.force, &error) != 0) {
        code = FailOnFile(run, options.dumpFile, "cannot make the dump file", error);
    } else if (saving && CheckFolderTakesFiles(transfer->folder.c_str(), &error) != 0) {
        RemoveDumpFile(&transfer->dumpFile);
        code = FailOnFile(run, transfer->folder, "cannot write in the folder", error);
    }
    if (code >= 0) CloseSerialLine(&transfer->line);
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

// What the exchange's ERR_NO_DATA was, from the header's bytes: a logger that said nothing at all
// (a wrong port or cable, a logger that is off) has an exit code of its own.
int FailWithNoData(PortRun* run, const WatchedPort& watched)
{
    switch (WhyNoData(watched)) {
    case NO_ANSWER:
        return Fail(run, EXIT_NO_ANSWER, "no answer from the logger: check the port, the cable and that the logger is on");
    case EMPTY_MEMORY: return Fail(run, EXIT_NO_DATA, "no data on the logger: its memory is empty");
    default:
        return Fail(run, EXIT_NO_DATA,
                    Formatted("no data on the logger: its answer broke off after %u of the 3 length bytes",
                              (unsigned)watched.headerBytes));
    }
}

// The transfer's own outcome, said on standard error: the exit code it gives, negated when the
// transfer ended without any dump bytes and there is nothing more to do for the port.
int ReportTransfer(PortRun* run)
{
    PortTransfer* transfer = run->transfer.get();
    if (transfer->quiet == LINE_STILL_SENDING) {
        RemoveDumpFile(&transfer->dumpFile);
        Fail(run, EXIT_STILL_SENDING, "the logger is still sending an earlier transfer",
             "wait until it has finished, or switch it off and on, and download again (--wait waits for it)");
        return -EXIT_STILL_SENDING;
    }
    bool cut = transfer->quiet == LINE_QUIET_STOPPED || transfer->watched.stopSeen;
    uint32_t total = transfer->progress.total, received = (uint32_t)transfer->received;
    if (transfer->halt == HALTED_NO_ROOM) {
        RemoveDumpFile(&transfer->dumpFile);
        const char* others = transfer->roomNeeded > total ? " beside the other ports' dumps" : "";
        Fail(run, EXIT_FILE,
             Formatted("the dump needs %u bytes%s, the disk has %llu free", (unsigned)total, others,
                       (unsigned long long)transfer->roomFree) +
                 (transfer->roomNeeded > total ? Formatted(" (%llu needed in all)", (unsigned long long)transfer->roomNeeded)
                                               : std::string()),
             StillSendingAdvice(total, 0));
        return -EXIT_FILE;
    }
    switch (transfer->quiet == LINE_QUIET ? transfer->result : ERR_NO_DATA) {
    case 0:
        if (received < total && transfer->halt == HALTED_DUMP_FAILED) {
            DumpFile* file = &transfer->dumpFile;
            fprintf(stderr, "zelkorva-cli: %s\n", FileProblem(file->path, "cannot write the dump", file->error).c_str());
            run->dumpFailureSaid = true;
            return Fail(run, EXIT_FILE,
                        Formatted("the transfer stopped after %u of %u bytes", (unsigned)received, (unsigned)total),
                        StillSendingAdvice(total, received));
        }
        if (received < total) {
            if (cut)
                return Fail(run, EXIT_INTERRUPTED,
                            Formatted("interrupted: %u of %u bytes arrived", (unsigned)received, (unsigned)total),
                            StillSendingAdvice(total, received));
            return Fail(run, EXIT_SHORT_TRANSFER,
                        Formatted("the logger fell silent: %u of %u bytes arrived", (unsigned)received, (unsigned)total));
        }
        run->summary = Formatted("received %u bytes", (unsigned)received);
        Note("%s%s\n", run->label.c_str(), run->summary.c_str());
        return EXIT_OK;
    case ERR_READ_FAILED:
        return Fail(run, EXIT_SHORT_TRANSFER,
                    Formatted("reading from the port failed after %u bytes: %s", (unsigned)received,
                              SystemReason(transfer->watched.readError).c_str()));
    case ERR_WRITE_FAILED:
    case ERR_NO_DATA:
        RemoveDumpFile(&transfer->dumpFile);
        if (cut) {
            // Asked for its dump, the logger sends all of it, however long that takes.
            Fail(run, EXIT_INTERRUPTED, "interrupted before any data arrived",
                 transfer->watched.commandsSent >= 2
                     ? Formatted("the logger may go on sending its memory for up to about %d min",
                                 (FULL_MEMORY_SECONDS + 59) / 60)
                     : std::string());
            return -EXIT_INTERRUPTED;
        }
        if (transfer->result == ERR_WRITE_FAILED) {
            Fail(run, EXIT_PORT, "the commands could not be sent to the logger");
            return -EXIT_PORT;
        }
        return -FailWithNoData(run, transfer->watched);
    default:
        RemoveDumpFile(&transfer->dumpFile);
        Fail(run, EXIT_OTHER, "not enough memory for the dump");
        return -EXIT_OTHER;
    }
}

// What became of the dump file once the transfer is over: kept when it holds bytes of the dump
// (even when not all of them could be written), removed when it holds none. False when it does
// not hold what arrived.
bool KeepDumpFile(PortRun* run, bool arrived)
{
    DumpFile* file = &run->transfer->dumpFile;
    if (!arrived) {
        RemoveDumpFile(file);
        return true;
    }
    bool whole = true;
    if (file->failed) {
        // Said already when the failure stopped the transfer.
        if (!run->dumpFailureSaid)
            fprintf(stderr, "zelkorva-cli: %s\n", FileProblem(file->path, "cannot write the dump", file->error).c_str());
        fprintf(stderr, "zelkorva-cli: %s holds the part of the dump written before that\n", Quoted(file->path).c_str());
        whole = false;
    } else {
        Note("%skept the raw dump in %s\n", run->label.c_str(), Quoted(file->path).c_str());
    }
    run->keptDump = file->path;
    if (file->notReplaced) {
        fprintf(stderr, "zelkorva-cli: %s; the dump is in %s\n",
                FileProblem(file->replaces, "cannot replace it", file->replaceError).c_str(), Quoted(file->path).c_str());
        whole = false;
    }
    return whole;
}

// The way to save refused files from the kept dump without another transfer.
void SuggestExport(const std::string& dumpPath, const std::string& folder, const std::vector<int>& refusedIds)
{
    std::string ids;
    bool listed[256] = {false};
    for (int id : refusedIds) {
        if (listed[id & 0xFF]) continue;
        listed[id & 0xFF] = true;
        ids += (ids.empty() ? "" : ",") + std::to_string(id);
    }
    std::string output = folder == "." ? std::string() : " -o " + Quoted(folder);
    fprintf(stderr,
            "zelkorva-cli: to replace them from the kept dump, without another transfer: zelkorva-cli export %s%s "
            "--ids %s --force\n",
            Quoted(dumpPath).c_str(), output.c_str(), ids.c_str());
}

// Reports the port's transfer, keeps its dump, lists and saves its datasets; returns its exit code.
int Conclude(PortRun* run, const CliOptions& options, bool several)
{
    PortTransfer* transfer = run->transfer.get();
    int code = ReportTransfer(run);
    if (code < 0) return -code;

    bool arrived = transfer->dump != nullptr && transfer->received > 0;
    bool filesOk = KeepDumpFile(run, arrived);
    bool dumpWhole = filesOk;
    DumpSurvey survey;
    SurveyDump(transfer->dump, transfer->received, &survey);
    if (options.json) {
        run->datasets = DumpDatasetsJson(survey);
    } else {
        if (several) printf("port: %s\n", transfer->port.c_str());
        PrintDatasetLines(survey);
        if (!FlushStandardOutput()) filesOk = false;
    }
    size_t datasets = survey.datasets.size();
    run->summary += Formatted(", %d dataset%s", (int)datasets, datasets == 1 ? "" : "s");
    // The dataset a short transfer cut is named; a whole transfer of a dump that is cut off inside
    // means the logger's memory itself is damaged.
    int damage = arrived ? CheckDump(survey) : EXIT_OK;
    if (code == EXIT_OK) code = damage;
    int saved = EXIT_OK;
    if (options.all || options.haveIds) {
        SaveReport report;
        saved = SaveDatasets(survey, options, transfer->folder, options.all, &report);
        run->files = report.written;
        if (saved == EXIT_FILE) filesOk = false;
        if (!report.refusedIds.empty() && dumpWhole && arrived)
            SuggestExport(transfer->dumpFile.path, transfer->folder, report.refusedIds);
    }
    DumpRelease(transfer->dump);
    transfer->dump = nullptr;
    if (!filesOk) {
        run->summary += ", not every file written";
        if (code == EXIT_OK) code = EXIT_FILE;
    }
    if (code == EXIT_OK && saved == EXIT_IDS_MISSING) code = EXIT_IDS_MISSING;
    return code;
}

// The length the logger announced, from the header's bytes; -1 when no whole header arrived.
long Announced(const WatchedPort& watched)
{
    if (watched.headerBytes < 3) return -1;
    return ((long)watched.header[0] << 16) | ((long)watched.header[1] << 8) | watched.header[2];
}

// --json: one object for every port, in the order they were named.
void PrintJson(const std::vector<std::unique_ptr<PortRun>>& runs)
{
    std::string text = "{\"ports\": [";
    for (size_t i = 0; i < runs.size(); ++i) {
        const PortRun& run = *runs[i];
        long announced = Announced(run.transfer->watched);
        std::string files;
        for (const std::string& file : run.files) files += (files.empty() ? "" : ", ") + JsonString(file);
        text += Formatted("%s{\"port\": %s, \"exit\": %d, \"announced\": %s, \"received\": %d, \"dump\": %s, "
                          "\"files\": [%s], \"datasets\": ",
                          i > 0 ? ", " : "", JsonString(run.transfer->port).c_str(), run.code,
                          announced < 0 ? "null" : std::to_string(announced).c_str(), (int)run.transfer->received,
                          run.keptDump.empty() ? "null" : JsonString(run.keptDump).c_str(), files.c_str());
        text += run.datasets + "}";
    }
    printf("%s]}\n", text.c_str());
}

int CombinedExitCode(const std::vector<std::unique_ptr<PortRun>>& runs)
{
    int code = EXIT_OK;
    for (const std::unique_ptr<PortRun>& run : runs) code = FirstInPrecedence(code, run->code);
    return code;
}

}  // namespace

int RunDownload(const CliOptions& options)
{
    CatchInterruptions();
    bool several = options.ports.size() > 1;
    std::string base = options.outputFolder.empty() ? "." : options.outputFolder;
    std::vector<std::unique_ptr<PortRun>> runs;
    for (const std::string& port : options.ports) {
        std::unique_ptr<PortRun> run(new PortRun);
        run->transfer.reset(new PortTransfer);
        PortTransfer* transfer = run->transfer.get();
        run->label = several ? port + ": " : "";
        transfer->port = port;
        transfer->label = run->label;
        transfer->folder = several ? base + "/" + PortFolderName(port) : base;
        transfer->line = ClosedSerialLine();
        transfer->received = 0;
        ClearDumpFile(&transfer->dumpFile);
        WatchLine(&transfer->watched, &transfer->line, &StopRequested);
        transfer->progress.label = run->label;
        transfer->progress.name = PortFileName(port);
        runs.push_back(std::move(run));
    }
    uint32_t error = 0;
    if (several && MakeFolder(base.c_str(), &error) != 0)
        return Error(EXIT_FILE, FileProblem(base, "cannot make the folder", error));

    time_t now = time(nullptr);
    std::vector<PortTransfer*> ready;
    for (std::unique_ptr<PortRun>& run : runs) {
        run->code = OpenPortAndFiles(run.get(), options, now);
        if (run->code < 0) ready.push_back(run->transfer.get());
    }
    for (PortTransfer* transfer : ready) {
        const DumpFile& file = transfer->dumpFile;
        WatchDumpFile(file.path, file.replaces.empty() ? file.path : file.replaces, &transfer->progress.done);
    }
    TransferOptions shown = {StderrIsTerminal(), options.quiet, options.verbose, options.wait};
    if (!ready.empty()) RunPortTransfers(ready, shown, &StopRequested);
    for (std::unique_ptr<PortRun>& run : runs) {
        if (run->code < 0) run->code = Conclude(run.get(), options, several);
    }
    if (options.json) PrintJson(runs);
    if (several) {
        for (const std::unique_ptr<PortRun>& run : runs)
            Note("summary: %s%s (exit code %d)\n", run->label.c_str(), run->summary.c_str(), run->code);
    }
    if (!FlushStandardOutput() && options.json) {
        for (std::unique_ptr<PortRun>& run : runs) run->code = FirstInPrecedence(run->code, EXIT_FILE);
    }
    if (StopRequested) return EXIT_INTERRUPTED;
    return CombinedExitCode(runs);
}
