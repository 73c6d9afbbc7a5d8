// The download command: the exchange with the logger on one port or several at once, each port's
// dump kept and its datasets listed and saved.
#ifndef ZELKORVA_CLI_DOWNLOAD_COMMAND_H
#define ZELKORVA_CLI_DOWNLOAD_COMMAND_H

#include <string>
#include <vector>

#include "cli_options.h"

// Downloads from options.ports; returns the exit code.
int RunDownload(const CliOptions& options);

// What became of one port of a download, for a command that reports it its own way (watch).
struct PortDownload {
    std::string port;
    int code;              // its exit code
    bool keptDump;         // a dump was kept: bytes of the dump arrived
    std::string summary;   // what became of it, as the summary line says it after the port
    int newDatasets;       // with --new-only, the datasets that were new; -1 otherwise
    int collectedDatasets; // and those collected before; -1 otherwise
};

// The download of ports (some of options.ports) as RunDownload makes it, every message said but
// the summary lines, each port's folder as if all of options.ports were downloaded at once; with
// --json each port's object on a line of its own (as download --json gives it), in place of the
// one object of all. Catches interruptions first.
std::vector<PortDownload> DownloadPorts(const CliOptions& options, const std::vector<std::string>& ports);

#endif
