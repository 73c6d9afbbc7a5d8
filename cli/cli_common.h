// What the commands of zelkorva-cli share: their options, exit codes, messages, the dump file
// and the saving of dataset files.
#ifndef ZELKORVA_CLI_COMMON_H
#define ZELKORVA_CLI_COMMON_H

#include <stdint.h>

#include <string>
#include <vector>

// Exit codes.
enum {
    EXIT_OK = 0,
    EXIT_OTHER = 1,
    EXIT_USAGE = 2,
    EXIT_PORT = 3,
    EXIT_NO_DATA = 4,
    EXIT_SHORT_TRANSFER = 5,  // also a cut-off dump; the bytes that arrived are still listed, saved and kept
    EXIT_FILE = 6,            // also a refused overwrite
    EXIT_IDS_MISSING = 7,     // ids asked for that are not in the dump
    EXIT_STILL_SENDING = 8,   // the logger is still sending an earlier transfer
    EXIT_INTERRUPTED = 130    // after keeping what arrived
};

// The options of the commands, as the command line gave them.
struct CliOptions {
    std::vector<std::string> ports;  // download
    std::string dumpPath;            // list, export, plot: the dump file to read
    std::string outputDir;           // download, export: "-o DIR"
    std::string outputFile;          // plot: "-o FILE.svg"
    std::string keepDump;            // download: "--dump FILE"
    bool all = false;
    bool haveIds = false;
    bool selected[256] = {false};
    int plotId = -1;
};

// Writes "zelkorva-cli: message" to standard error and returns code.
int Error(int code, const std::string& message);

// Reads a whole dump file; false when it cannot be read.
bool ReadDumpFile(const std::string& path, std::vector<unsigned char>* bytes);

// Decodes the dump into the dataset table (an empty dump gives no entries).
void DecodeIntoTable(const unsigned char* dump, int32_t size);

// Decodes the dump and prints one line per dataset, as the program lists them.
void DecodeAndList(const unsigned char* dump, int32_t size);

// Saves the selected datasets (every one with all) into the output folder; false when a file
// could not be written.
bool SaveSelected(const CliOptions& o, bool all);

// The commands; each returns the exit code.
int RunDownload(const CliOptions& o);
int RunList(const CliOptions& o);
int RunExport(const CliOptions& o);
int RunPlot(const CliOptions& o);

#endif
