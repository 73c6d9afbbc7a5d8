// A collection of many loggers' downloads, one folder each in the hive style that query engines
// read as columns: <out>/site=<site>/logger=<logger>/date=<YYYY-MM-DD>/<UTC time>/, holding the
// dump, its record and its files. The names of sites and loggers, the logger of each port, and
// the folders.
#ifndef ZELKORVA_CLI_COLLECTION_LAYOUT_H
#define ZELKORVA_CLI_COLLECTION_LAYOUT_H

#include <stdint.h>

#include <string>

#include "cli_options.h"

// The rule for the name of a site or a logger: 1 to 64 letters, digits, '-', '_' and '.', not
// starting with '.', so that it is one folder's name on every system and says nothing else to a
// shell or a query engine.
bool IsCollectionName(const std::string& name);

// The usage error for a name that breaks the rule, naming the option and the rule.
std::string CollectionNameProblem(const char* option, const std::string& name);

// What is wrong with the --logger words for the ports of options, or an empty text: each word
// NAME (one port only) or PORT=NAME for one of the ports, each port named at most once, each name
// by the rule, and no two ports with one logger's name.
std::string LoggerNamesProblem(const CliOptions& options);

// The port's logger as --logger names it; empty when none names it.
std::string GivenLoggerName(const CliOptions& options, const std::string& port);

// The port's logger: as --logger names it, else the name of the port's folder ("ttyUSB0",
// "COM3-port").
std::string LoggerNameOf(const CliOptions& options, const std::string& port);

// The folder of all of a logger's downloads: "<base>/site=<site>/logger=<logger>" (joined with the
// system's separator).
std::string LoggerFolder(const std::string& base, const std::string& site, const std::string& logger);

// Makes the folder of one download under the logger's folder: "date=<day>/<stamp>" of the
// download's start (UtcDay and UtcStamp of startedMs), "<stamp>-2", "-3" and so on when a download
// of the logger in the same second has the name already. The path made in *folder. 0, or the file
// module's result with the system's number.
int32_t MakeDownloadFolder(const std::string& loggerFolder, int64_t startedMs, std::string* folder,
                           uint32_t* systemError);

// Removes a download's folder that holds nothing (the download brought no dump), and its day's
// folder when that is left empty too.
void RemoveEmptyDownloadFolder(const std::string& folder);

#endif
