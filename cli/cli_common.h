// What the commands of zelkorva-cli share: their options, exit codes, messages, the dump file
// and the saving of dataset files.
#ifndef ZELKORVA_CLI_COMMON_H
#define ZELKORVA_CLI_COMMON_H

#include <stdint.h>

#include <string>
#include <vector>

#include "messages.h"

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
    int plotNth = 1;               // plot: the how-manyth dataset with plotId, from 1
    bool force = false;            // download, export: replace dataset files that exist
    bool json = false;             // list: one JSON object in place of the lines
    std::string format = "text";   // export: "text" (the program's files) or "csv"
};

// Reads a whole dump file; 0, or the file module's result with the system's error number.
int32_t ReadDumpFile(const std::string& path, std::vector<unsigned char>* bytes, uint32_t* systemError);

// Decodes the dump and prints one line per dataset, every one, as the program lists them.
void DecodeAndList(const unsigned char* dump, int32_t size);

// Says on standard error when the dump decoded last is empty or cut off (a last payload cut
// short, or a last header of fewer than 5 bytes): EXIT_NO_DATA, EXIT_SHORT_TRANSFER, or EXIT_OK.
int CheckDecodedDump();

// The datasets of the dump decoded last, every one.
size_t DecodedDatasetCount();

// Saves the selected datasets (every one with all) into the output folder in o.format. A file
// that exists is left as it is unless o.force, and reported. Says which ids asked for are not in
// the dump. Returns EXIT_FILE when a file was not written, else EXIT_IDS_MISSING when an id is
// missing (the others are still saved), else EXIT_OK.
int SaveDatasets(const CliOptions& o, bool all);

// The commands; each returns the exit code.
int RunDownload(const CliOptions& o);
int RunList(const CliOptions& o);
int RunExport(const CliOptions& o);
int RunPlot(const CliOptions& o);
int RunPorts();

#endif
