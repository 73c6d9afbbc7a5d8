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
#include "../common/format_bounded.h"
#include "../common/result_codes.h"
#include "../data/dump_survey.h"
#include "../link/serial_line.h"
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
    std::string summary;
};

// Reports a failure of the port ("zelkorva-cli: [PORT: ]text") and returns code.
int Fail(PortRun* run, int code, const std::string& text)
{
    fprintf(stderr, "zelkorva-cli: %s%s\n", run->label.c_str(), text.c_str());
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

// "PORT: reason", the same sentences on every system.
void DescribeOpenFailure(const char* port, SerialOpenFailure failure, uint32_t systemError, char* message,
                         size_t capacity)
{
    std::string systemText;
    const char* reason;
    switch (failure) {
    case SERIAL_NO_SUCH_PORT: reason = "no such serial port"; break;
    case SERIAL_BUSY: reason = "the port is busy: another program holds it"; break;
    case SERIAL_BUSY_OR_DENIED: reason = "the port is busy or access to it is denied"; break;
    case SERIAL_PERMISSION_DENIED: reason = "permission denied"; break;
    case SERIAL_NOT_A_PORT: reason = "not a serial port"; break;
    default:
        systemText = SystemReason(systemError);
        reason = systemText.c_str();
        break;
    }
    FormatBounded(message, capacity, "%s: %s", port, reason);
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
        char message[1200];
        DescribeOpenFailure(portName, failure, error, message, sizeof message);
        fprintf(stderr, "zelkorva-cli: %s\n", message);
        run->summary = message;
        return EXIT_PORT;
    }
    bool saving = options.all || options.haveIds;
    bool defaultDump = options.dumpFile.empty();
    int code = -1;
    if ((saving || defaultDump) && MakeFolder(transfer->folder.c_str(), &error) != 0) {
        code = FailOnFile(run, transfer->folder, "cannot make the folder", error);
    } else if (defaultDump) {
        if (CreateDefaultDumpFile(&transfer->dumpFile, transfer->folder, PortFileName(transfer->port), now, &error) != 0)
            code = FailOnFile(run, transfer->folder + "/" + DefaultDumpName(PortFileName(transfer->port), now, 1),
                              "cannot make the dump file", error);
    } else if (CreateDumpFile(&transfer->dumpFile, options.dumpFile, &error) != 0) {
        code = FailOnFile(run, options.dumpFile, "cannot make the dump file", error);
    } else if (saving && CheckFolderTakesFiles(transfer->folder.c_str(), &error) != 0) {
        RemoveDumpFile(&transfer->dumpFile);
        code = FailOnFile(run, transfer->folder, "cannot write in the folder", error);
    }
    if (code >= 0) CloseSerialLine(&transfer->line);
    return code;
}

// What the exchange's ERR_NO_DATA was, from the header's bytes.
std::string NoDataText(const WatchedPort& watched)
{
    switch (WhyNoData(watched)) {
    case NO_ANSWER: return "no data on the logger: it did not answer";
    case EMPTY_MEMORY: return "no data on the logger: its memory is empty";
    default:
        return Formatted("no data on the logger: its answer broke off after %u of the 3 length bytes",
                         (unsigned)watched.headerBytes);
    }
}

// Reports the port's transfer, keeps its dump, lists and saves its datasets; returns its exit code.
int Conclude(PortRun* run, const CliOptions& options, bool several)
{
    PortTransfer* transfer = run->transfer.get();
    const char* label = run->label.c_str();
    if (transfer->quiet == LINE_STILL_SENDING) {
        RemoveDumpFile(&transfer->dumpFile);
        return Fail(run, EXIT_STILL_SENDING, "the logger is still sending an earlier transfer");
    }
    bool cut = transfer->quiet == LINE_QUIET_STOPPED || transfer->watched.stopSeen;
    bool arrived = transfer->dump != nullptr && transfer->received > 0;
    int code = EXIT_OK;
    switch (transfer->quiet == LINE_QUIET ? transfer->result : ERR_NO_DATA) {
    case 0:
        if ((uint32_t)transfer->received < transfer->progress.total) {
            const char* what = cut ? "interrupted" : "the logger fell silent";
            code = Fail(run, cut ? EXIT_INTERRUPTED : EXIT_SHORT_TRANSFER,
                        Formatted("%s: %d of %u bytes arrived", what, (int)transfer->received,
                                  (unsigned)transfer->progress.total));
        } else {
            run->summary = Formatted("received %d bytes", (int)transfer->received);
            fprintf(stderr, "%s%s\n", label, run->summary.c_str());
        }
        break;
    case ERR_READ_FAILED:
        code = Fail(run, EXIT_SHORT_TRANSFER,
                    Formatted("reading from the port failed after %d bytes", (int)transfer->received));
        break;
    case ERR_WRITE_FAILED:
    case ERR_NO_DATA:
        RemoveDumpFile(&transfer->dumpFile);
        if (cut) return Fail(run, EXIT_INTERRUPTED, "interrupted before any data arrived");
        if (transfer->result == ERR_WRITE_FAILED)
            return Fail(run, EXIT_PORT, "the commands could not be sent to the logger");
        return Fail(run, EXIT_NO_DATA, NoDataText(transfer->watched));
    default:
        RemoveDumpFile(&transfer->dumpFile);
        return Fail(run, EXIT_OTHER, "not enough memory for the dump");
    }

    bool filesOk = true;
    DumpFile* file = &transfer->dumpFile;
    if (!arrived) {
        RemoveDumpFile(file);
    } else if (!file->failed) {
        fprintf(stderr, "%skept the raw dump in %s\n", label, file->path.c_str());
    } else {
        // What did get into it would pass for a transfer cut short.
        RemoveDumpFile(file);
        fprintf(stderr, "zelkorva-cli: %s: cannot write the dump\n", file->path.c_str());
        filesOk = false;
    }
    if (several) printf("port: %s\n", transfer->port.c_str());
    DumpSurvey survey;
    SurveyDump(transfer->dump, transfer->received, &survey);
    PrintDatasetLines(survey);
    if (!FlushStandardOutput()) filesOk = false;
    size_t datasets = survey.datasets.size();
    run->summary += Formatted(", %d dataset%s", (int)datasets, datasets == 1 ? "" : "s");
    // A whole transfer of a dump that is cut off inside: the logger's memory itself is damaged.
    if (code == EXIT_OK) code = CheckDump(survey);
    int saved = EXIT_OK;
    if (options.all || options.haveIds) {
        saved = SaveDatasets(survey, options, transfer->folder, options.all);
        if (saved == EXIT_FILE) filesOk = false;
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
        transfer->folder = several ? base + "/" + PortFolderName(port) : base;
        transfer->line = ClosedSerialLine();
        ClearDumpFile(&transfer->dumpFile);
        transfer->progress.label = run->label;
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
    if (!ready.empty()) RunPortTransfers(ready, StderrIsTerminal(), &StopRequested);
    for (std::unique_ptr<PortRun>& run : runs) {
        if (run->code < 0) run->code = Conclude(run.get(), options, several);
    }
    if (several) {
        for (const std::unique_ptr<PortRun>& run : runs)
            fprintf(stderr, "summary: %s%s (exit code %d)\n", run->label.c_str(), run->summary.c_str(), run->code);
    }
    fflush(stdout);
    if (StopRequested) return EXIT_INTERRUPTED;
    return CombinedExitCode(runs);
}
