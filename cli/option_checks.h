// The checks of zelkorva-cli's options that the command line alone can make: the numbers and
// lists read from their text, and what several options of a command say together. Each returns
// what is wrong, as the usage error says it, or an empty text when all is well.
#ifndef ZELKORVA_CLI_OPTION_CHECKS_H
#define ZELKORVA_CLI_OPTION_CHECKS_H

#include <string>

#include "cli_options.h"

// --ids: the ids into options->selected (and haveIds); refused beside --all.
std::string TakeIds(const std::string& given, CliOptions* options);

// --format: text, csv or tidy.
std::string TakeFormat(const std::string& given, CliOptions* options);

// --site: a name by the collection's rule; refused beside --dump, as the site's folders name the
// dump.
std::string TakeSite(const std::string& given, CliOptions* options);

// watch --every: whole seconds from 1.
std::string TakeEvery(const std::string& given, CliOptions* options);

// watch --count: downloads from 1.
std::string TakeCount(const std::string& given, CliOptions* options);

// plot --id: a dataset id from 0 to 255.
std::string TakePlotId(const std::string& given, CliOptions* options);

// plot --nth: the how-manyth dataset with the id, from 1.
std::string TakePlotNth(const std::string& given, CliOptions* options);

// plot --from and --to: seconds into the dataset ("12", "0.25"); --to after --from. The rows
// check --from first, so --to is checked against it.
std::string TakePlotFrom(const std::string& given, CliOptions* options);
std::string TakePlotTo(const std::string& given, CliOptions* options);

// download: the ports and the options that depend on how many there are, and the loggers' names.
std::string DownloadProblem(const CliOptions& options);

// watch: as download.
std::string WatchProblem(const CliOptions& options);

#endif
