// zelkorva-cli: the logger download from a terminal, and the same listing, export and a plot
// from a saved dump. A front end over the same exchange, decoder and writer as the program.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <string>
#include <vector>

#include "../common/dump_memory.h"
#include "../common/format_bounded.h"
#include "../common/result_codes.h"
#include "../data/dataset_files.h"
#include "../data/dataset_list_line.h"
#include "../data/dump_decoder.h"
#include "../link/dump_exchange.h"
#include "../link/serial_line.h"
#include "cli_platform.h"
#include "svg_plot.h"

namespace {

// Exit codes.
enum {
    EXIT_OK = 0,
    EXIT_OTHER = 1,
    EXIT_USAGE = 2,
    EXIT_PORT = 3,
    EXIT_NO_DATA = 4,
    EXIT_SHORT_TRANSFER = 5,  // the bytes that arrived are still listed, saved and kept
    EXIT_FILE = 6
};

const char GENERAL_HELP[] =
    "usage: zelkorva-cli COMMAND [ARGUMENTS]\n"
    "\n"
    "Downloads the data logger's memory over a serial line (115200 baud, 8N1), lists its datasets\n"
    "and saves them as the same text files as the Zelkorva Downloader (id_<id>.txt, CR LF).\n"
    "\n"
    "commands:\n"
    "  download PORT [-o DIR] [--ids 7,9 | --all] [--dump FILE]\n"
    "  list DUMPFILE\n"
    "  export DUMPFILE [-o DIR] [--ids 7,9 | --all]\n"
    "  plot DUMPFILE --id N [-o FILE.svg]\n"
    "\n"
    "'zelkorva-cli COMMAND --help' tells more about a command.\n"
    "exit codes: 0 done, 2 usage error, 3 port error, 4 no data on the logger,\n"
    "            5 short or failed transfer (what arrived is still listed, saved and kept),\n"
    "            6 file error, 1 anything else\n";

const char DOWNLOAD_HELP[] =
    "usage: zelkorva-cli download PORT [-o DIR] [--ids 7,9 | --all] [--dump FILE]\n"
    "\n"
    "Runs the exchange with the logger on PORT (for example /dev/ttyUSB0, or COM3 on Windows) and\n"
    "prints one line per dataset: \"id: N<TAB>frequency: F<TAB>samples: L\".\n"
    "  -o DIR      folder for the dataset files (default: the current folder; made if missing)\n"
    "  --ids LIST  save the datasets with these ids (comma-separated, 0 to 255)\n"
    "  --all       save every dataset\n"
    "  --dump FILE keep the raw dump bytes as received\n"
    "Without --ids or --all nothing is saved. A repeated id is saved as id_<id>_2.txt and so on.\n";

const char LIST_HELP[] =
    "usage: zelkorva-cli list DUMPFILE\n"
    "\n"
    "Prints one line per dataset of a saved dump, as the download does.\n";

const char EXPORT_HELP[] =
    "usage: zelkorva-cli export DUMPFILE [-o DIR] [--ids 7,9 | --all]\n"
    "\n"
    "Saves the datasets of a saved dump as text files, as the download does. Without --ids every\n"
    "dataset is saved.\n";

const char PLOT_HELP[] =
    "usage: zelkorva-cli plot DUMPFILE --id N [-o FILE.svg]\n"
    "\n"
    "Draws the three values of the first dataset with id N against the sample index as an SVG\n"
    "file (default: id_N.svg). Records that hold a counter alone leave gaps in the lines.\n";

int UsageError(const char* message, const char* help)
{
    fprintf(stderr, "zelkorva-cli: %s\n%s", message, help);
    return EXIT_USAGE;
}

int Error(int code, const char* message)
{
    fprintf(stderr, "zelkorva-cli: %s\n", message);
    return code;
}

// The options every command may take; which ones are allowed is checked per command.
struct Options {
    std::vector<std::string> positional;
    std::string outputDir;
    std::string outputFile;
    std::string dumpFile;
    bool all = false;
    bool help = false;
    bool haveIds = false;
    bool idsOk = true;
    bool selected[256] = {false};
    int plotId = -1;
    std::string bad;  // the first argument that was not understood
};

bool ParseIdList(const char* text, bool* selected)
{
    if (*text == '\0') return false;
    while (*text != '\0') {
        char* end = nullptr;
        long id = strtol(text, &end, 10);
        if (end == text || id < 0 || id > 255) return false;
        selected[id] = true;
        if (*end == ',') ++end;
        else if (*end != '\0') return false;
        text = end;
    }
    return true;
}

Options ParseOptions(int argc, char** argv, bool takesOutputFile)
{
    Options o;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") o.help = true;
        else if (arg == "--all") o.all = true;
        else if (arg == "-o" && hasValue) (takesOutputFile ? o.outputFile : o.outputDir) = argv[++i];
        else if (arg == "--dump" && hasValue) o.dumpFile = argv[++i];
        else if (arg == "--ids" && hasValue) {
            o.haveIds = true;
            o.idsOk = ParseIdList(argv[++i], o.selected) && o.idsOk;
        } else if (arg == "--id" && hasValue) {
            char* end = nullptr;
            long id = strtol(argv[++i], &end, 10);
            o.plotId = (*end == '\0' && id >= 0 && id <= 255) ? (int)id : -2;
        } else if (!arg.empty() && arg[0] == '-') {
            if (o.bad.empty()) o.bad = arg;
        } else {
            o.positional.push_back(arg);
        }
    }
    return o;
}

// The common checks of the selection options; an empty text when they are fine.
std::string SelectionProblem(const Options& o)
{
    if (!o.idsOk) return "--ids takes ids from 0 to 255, separated by commas";
    if (o.haveIds && o.all) return "give --ids or --all, not both";
    return "";
}

bool ReadDumpFile(const std::string& path, std::vector<unsigned char>* bytes)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    unsigned char chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) bytes->insert(bytes->end(), chunk, chunk + got);
    bool ok = ferror(file) == 0 && bytes->size() <= 0x7FFFFFFF;
    fclose(file);
    return ok;
}

// Decodes the dump into the table (an empty dump gives no entries).
void DecodeIntoTable(const unsigned char* dump, int32_t size)
{
    static const unsigned char nothing = 0;
    DatasetCount = DATASET_TABLE_CAPACITY;
    if (DecodeDump(size > 0 ? dump : &nothing, size, DatasetTable, &DatasetCount) != 0) DatasetCount = 0;
}

// Decodes the dump and prints one line per dataset, as the program lists them.
void DecodeAndList(const unsigned char* dump, int32_t size)
{
    DecodeIntoTable(dump, size);
    char line[DATASET_LIST_LINE_SIZE];
    for (int32_t i = 0; i < DatasetCount; ++i) {
        FormatDatasetListLine(line, sizeof line, DatasetTable[i]);
        printf("%s\n", line);
    }
    fflush(stdout);
}

// Saves the selected datasets into the folder; false when a file could not be written.
bool SaveSelected(const Options& o, bool all)
{
    std::string folder = o.outputDir.empty() ? "." : o.outputDir;
    if (!MakeFolder(folder.c_str())) {
        fprintf(stderr, "zelkorva-cli: %s: cannot make the folder\n", folder.c_str());
        return false;
    }
    DatasetFileNamer namer;
    StartDatasetFileNames(&namer);
    bool allWritten = true;
    for (int32_t i = 0; i < DatasetCount; ++i) {
        const DatasetEntry& entry = DatasetTable[i];
        if (!all && !o.selected[entry.id & 0xFF]) continue;
        char path[1024];
        NextDatasetFileName(&namer, entry.id, folder.c_str(), path, sizeof path);
        if (SaveDatasetFile(path, entry)) {
            fprintf(stderr, "wrote %s\n", path);
        } else {
            fprintf(stderr, "zelkorva-cli: %s: cannot write the file\n", path);
            allWritten = false;
        }
    }
    return allWritten;
}

// The download's progress on standard error: a bar on a terminal, plain lines otherwise.
struct ProgressView {
    bool terminal;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point lastDrawn;
    uint32_t total;
};

void ShowProgress(void* owner, uint32_t done, uint32_t total)
{
    ProgressView* view = (ProgressView*)owner;
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    if (done == 0) {
        view->start = now;
        view->total = total;
        if (!view->terminal) fprintf(stderr, "downloading %u bytes\n", (unsigned)total);
    }
    if (!view->terminal) return;
    if (done != 0 && done < total && now - view->lastDrawn < std::chrono::milliseconds(100)) return;
    view->lastDrawn = now;
    double seconds = std::chrono::duration<double>(now - view->start).count();
    double rate = seconds > 0 ? done / seconds : 0;
    double left = rate > 0 ? (total - done) / rate : 0;
    int width = 30, filled = total > 0 ? (int)((double)done * width / total) : 0;
    char bar[32];
    for (int i = 0; i < width; ++i) bar[i] = i < filled ? '#' : '.';
    bar[width] = '\0';
    fprintf(stderr, "\r[%s] %3u%% %u/%u bytes %.1f kB/s %d:%02d left ", bar,
            total > 0 ? (unsigned)((double)done * 100 / total) : 0, (unsigned)done, (unsigned)total, rate / 1000,
            (int)left / 60, (int)left % 60);
    fflush(stderr);
}

// "PORT: reason", the same sentences on every system.
void DescribeOpenFailure(const char* port, SerialOpenFailure failure, uint32_t systemError, char* message,
                         size_t capacity)
{
    char systemText[256];
    const char* reason;
    switch (failure) {
    case SERIAL_NO_SUCH_PORT: reason = "no such serial port"; break;
    case SERIAL_BUSY: reason = "the port is busy: another program holds it"; break;
    case SERIAL_BUSY_OR_DENIED: reason = "the port is busy or access to it is denied"; break;
    case SERIAL_PERMISSION_DENIED: reason = "permission denied"; break;
    case SERIAL_NOT_A_PORT: reason = "not a serial port"; break;
    default:
        SystemErrorText(systemError, systemText, sizeof systemText);
        reason = systemText;
        break;
    }
    FormatBounded(message, capacity, "%s: %s", port, reason);
}

int Download(int argc, char** argv)
{
    Options o = ParseOptions(argc, argv, false);
    if (o.help) return fputs(DOWNLOAD_HELP, stdout), EXIT_OK;
    if (!o.bad.empty()) return UsageError(("unknown option " + o.bad).c_str(), DOWNLOAD_HELP);
    if (o.positional.size() != 1) return UsageError("download takes one PORT", DOWNLOAD_HELP);
    std::string problem = SelectionProblem(o);
    if (!problem.empty()) return UsageError(problem.c_str(), DOWNLOAD_HELP);

    ProgressView view = {StderrIsTerminal(), {}, {}, 0};
    const char* portName = o.positional[0].c_str();
    SerialLine line = ClosedSerialLine();
    SerialOpenFailure failure = SERIAL_OPENED;
    uint32_t systemError = 0;
    if (OpenSerialLine(&line, portName, &failure, &systemError) != 0) {
        char message[512];
        DescribeOpenFailure(portName, failure, systemError, message, sizeof message);
        return Error(EXIT_PORT, message);
    }
    line.hooks = {&view, nullptr, ShowProgress};
    DumpPort port = SerialLineDumpPort(&line);
    fprintf(stderr, "waking the logger on %s\n", portName);
    unsigned char* dump = nullptr;
    int32_t received = 0;
    int32_t result = RunDumpExchange(&port, &dump, &received);
    CloseSerialLine(&line);
    if (view.terminal && view.total > 0) fputc('\n', stderr);

    int code = EXIT_OK;
    switch (result) {
    case 0:
        if ((uint32_t)received < view.total) {
            fprintf(stderr, "zelkorva-cli: the logger fell silent: %d of %u bytes arrived\n", (int)received,
                    (unsigned)view.total);
            code = EXIT_SHORT_TRANSFER;
        } else {
            fprintf(stderr, "received %d bytes\n", (int)received);
        }
        break;
    case ERR_READ_FAILED:
        fprintf(stderr, "zelkorva-cli: reading from the port failed after %d bytes\n", (int)received);
        code = EXIT_SHORT_TRANSFER;
        break;
    case ERR_WRITE_FAILED: return Error(EXIT_PORT, "the commands could not be sent to the logger");
    case ERR_NO_DATA: return Error(EXIT_NO_DATA, "no data on the logger (it did not answer, or its memory is empty)");
    default: return Error(EXIT_OTHER, "not enough memory for the dump");
    }

    bool filesOk = true;
    if (!o.dumpFile.empty()) {
        FILE* file = fopen(o.dumpFile.c_str(), "wb");
        bool written = file != nullptr && fwrite(dump, 1, (size_t)received, file) == (size_t)received;
        if (file != nullptr && fclose(file) != 0) written = false;
        if (written) fprintf(stderr, "kept the raw dump in %s\n", o.dumpFile.c_str());
        else fprintf(stderr, "zelkorva-cli: %s: cannot write the dump\n", o.dumpFile.c_str());
        filesOk = written;
    }
    DecodeAndList(dump, received);
    if (o.all || o.haveIds) filesOk = SaveSelected(o, o.all) && filesOk;
    DumpRelease(dump);
    if (code == EXIT_OK && !filesOk) code = EXIT_FILE;
    return code;
}

int ListOrExport(int argc, char** argv, bool exporting)
{
    const char* help = exporting ? EXPORT_HELP : LIST_HELP;
    Options o = ParseOptions(argc, argv, false);
    if (o.help) return fputs(help, stdout), EXIT_OK;
    if (!o.bad.empty()) return UsageError(("unknown option " + o.bad).c_str(), help);
    if (o.positional.size() != 1) return UsageError("give one DUMPFILE", help);
    if (!exporting && (o.all || o.haveIds || !o.outputDir.empty() || !o.dumpFile.empty()))
        return UsageError("list takes no options", help);
    if (exporting && !o.dumpFile.empty()) return UsageError("export takes no --dump", help);
    std::string problem = SelectionProblem(o);
    if (!problem.empty()) return UsageError(problem.c_str(), help);

    std::vector<unsigned char> dump;
    if (!ReadDumpFile(o.positional[0], &dump))
        return Error(EXIT_FILE, (o.positional[0] + ": cannot read the dump file").c_str());
    if (!exporting) {
        DecodeAndList(dump.data(), (int32_t)dump.size());
        return EXIT_OK;
    }
    DecodeIntoTable(dump.data(), (int32_t)dump.size());
    return SaveSelected(o, !o.haveIds) ? EXIT_OK : EXIT_FILE;
}

int Plot(int argc, char** argv)
{
    Options o = ParseOptions(argc, argv, true);
    if (o.help) return fputs(PLOT_HELP, stdout), EXIT_OK;
    if (!o.bad.empty()) return UsageError(("unknown option " + o.bad).c_str(), PLOT_HELP);
    if (o.positional.size() != 1) return UsageError("give one DUMPFILE", PLOT_HELP);
    if (o.plotId < 0) return UsageError("plot needs --id with a dataset id from 0 to 255", PLOT_HELP);
    std::vector<unsigned char> dump;
    if (!ReadDumpFile(o.positional[0], &dump))
        return Error(EXIT_FILE, (o.positional[0] + ": cannot read the dump file").c_str());
    DecodeIntoTable(dump.data(), (int32_t)dump.size());
    const DatasetEntry* entry = nullptr;
    for (int32_t i = 0; i < DatasetCount && entry == nullptr; ++i)
        if (DatasetTable[i].id == o.plotId) entry = &DatasetTable[i];
    if (entry == nullptr) {
        fprintf(stderr, "zelkorva-cli: the dump holds no dataset with id %d\n", o.plotId);
        return EXIT_NO_DATA;
    }
    std::string path = o.outputFile.empty() ? "id_" + std::to_string(o.plotId) + ".svg" : o.outputFile;
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) return Error(EXIT_FILE, (path + ": cannot write the plot").c_str());
    WriteDatasetSvg(file, *entry);
    bool written = ferror(file) == 0;
    if (fclose(file) != 0 || !written) return Error(EXIT_FILE, (path + ": cannot write the plot").c_str());
    fprintf(stderr, "wrote %s\n", path.c_str());
    return EXIT_OK;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return UsageError("no command given", GENERAL_HELP);
    std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") return fputs(GENERAL_HELP, stdout), EXIT_OK;
    if (command == "download") return Download(argc, argv);
    if (command == "list") return ListOrExport(argc, argv, false);
    if (command == "export") return ListOrExport(argc, argv, true);
    if (command == "plot") return Plot(argc, argv);
    return UsageError(("unknown command '" + command + "'").c_str(), GENERAL_HELP);
}
