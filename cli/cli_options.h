// The options of zelkorva-cli's commands, as the command line gave them.
#ifndef ZELKORVA_CLI_OPTIONS_H
#define ZELKORVA_CLI_OPTIONS_H

#include <string>
#include <vector>

struct CliOptions {
    std::vector<std::string> ports;  // download, watch: the ports, as named
    std::string sourceDump;          // list, export, plot: the saved dump to read
    std::string outputFolder;        // download, export: "-o DIR", empty for the current folder
    std::string outputFile;          // plot: "-o FILE.svg", "-" for standard output
    std::string dumpFile;            // download: "--dump FILE", where the raw dump goes
    bool all = false;                // download, export: every dataset
    bool haveIds = false;            // download, export: --ids was given
    bool selected[256] = {false};    // the ids --ids names
    int plotId = -1;                 // plot: --id
    int plotNth = 1;                 // plot: the how-manyth dataset with plotId, from 1
    double plotFrom = -1, plotTo = -1;  // plot: --from and --to in seconds, -1 when not given
    bool force = false;              // download, export: replace dataset files that exist
    bool json = false;               // list, download: one JSON object in place of the lines
    bool quiet = false;              // download, export, plot, ports: no progress and no notes, errors only
    bool verbose = false;            // download: the exchange's log lines on standard error
    bool wait = false;               // download: a logger still sending is waited for
    std::string format = "text";     // export, download: "text" (the program's files), "csv" or "tidy"
    bool haveFormat = false;         // --format was given (a download then saves)
    std::string site;                // download, watch: --site, empty without it
    std::vector<std::string> loggers;  // download, watch: each --logger as given, NAME or PORT=NAME
    bool newOnly = false;            // download: --new-only (watch: always)
    int everySeconds = 0;            // watch: --every, 0 when not given
    int count = 0;                   // watch: --count, 0 for no end
    std::string helpTopic;           // help: the command asked about, empty for the tool
};

#endif
