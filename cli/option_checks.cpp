// The option checks: every number read the one way, the id lists, and download's ports.
#include "option_checks.h"

#include <stdlib.h>

#include <vector>

#include "collection_layout.h"
#include "port_names.h"
#include "system_names.h"

namespace {

// The one reading of a number on the command line: decimal digits and nothing else, so that "010"
// is ten (not eight) and "0x10" is refused, whatever option it is given to. False when the text is
// no such number or the number lies outside low to high.
bool ParseDecimal(const std::string& text, long low, long high, long* value)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    size_t first = text.find_first_not_of('0');
    std::string digits = first == std::string::npos ? "0" : text.substr(first);
    if (digits.size() > 9) return false;  // beyond every limit taken here
    long number = strtol(digits.c_str(), nullptr, 10);
    if (number < low || number > high) return false;
    *value = number;
    return true;
}

bool ParseIdList(const std::string& list, bool* selected)
{
    if (list.empty()) return false;
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        long id = 0;
        if (!ParseDecimal(list.substr(start, end - start), 0, 255, &id)) return false;
        selected[id] = true;
        start = end + 1;
    }
    return true;
}

// Seconds: decimal digits with a point and more digits after it, if any ("12", "0.25"). False
// for anything else.
bool ParseSeconds(const std::string& text, double* seconds)
{
    size_t point = text.find('.');
    std::string whole = text.substr(0, point), fraction = point == std::string::npos ? "" : text.substr(point + 1);
    long ignored = 0;
    if (!ParseDecimal(whole, 0, 999999999, &ignored)) return false;
    if (point != std::string::npos && (fraction.empty() || fraction.find_first_not_of("0123456789") != std::string::npos))
        return false;
    *seconds = strtod(text.c_str(), nullptr);
    return true;
}

}  // namespace

std::string TakeIds(const std::string& given, CliOptions* options)
{
    options->haveIds = true;
    if (!ParseIdList(given, options->selected)) return "--ids takes ids from 0 to 255, separated by commas";
    if (options->all) return "give --ids or --all, not both";
    return "";
}

std::string TakeFormat(const std::string& given, CliOptions* options)
{
    if (given != "text" && given != "csv" && given != "tidy") return "--format takes text, csv or tidy";
    options->format = given;
    options->haveFormat = true;
    return "";
}

std::string TakeSite(const std::string& given, CliOptions* options)
{
    if (!IsCollectionName(given)) return CollectionNameProblem("--site", given);
    if (!options->dumpFile.empty())
        return "--dump and --site: with --site the dump goes into the download's folder under the site";
    options->site = given;
    return "";
}

// A whole number from 1 into *into; the usage error names the option and what it counts.
static std::string TakeFromOne(const std::string& given, const char* option, const char* counted, int* into)
{
    long value = 0;
    if (!ParseDecimal(given, 1, 99999999, &value))
        return std::string(option) + " takes " + counted + " from 1, not '" + given + "'";
    *into = (int)value;
    return "";
}

std::string TakeEvery(const std::string& given, CliOptions* options)
{
    return TakeFromOne(given, "--every", "whole seconds", &options->everySeconds);
}

std::string TakeCount(const std::string& given, CliOptions* options)
{
    return TakeFromOne(given, "--count", "a number of downloads", &options->count);
}

std::string TakePlotId(const std::string& given, CliOptions* options)
{
    long value = 0;
    if (!ParseDecimal(given, 0, 255, &value)) return "--id takes a dataset id from 0 to 255, not '" + given + "'";
    options->plotId = (int)value;
    return "";
}

std::string TakePlotNth(const std::string& given, CliOptions* options)
{
    // An empty word (--nth "") leaves the first dataset, as no --nth does.
    if (given.empty()) return "";
    long value = 0;
    if (!ParseDecimal(given, 1, 99999999, &value)) {
        if (given.find_first_not_of('0') == std::string::npos)
            return "--nth counts from 1: --nth 1 is the first dataset with the id, --nth 2 the second";
        return "--nth takes a whole number from 1 up, not '" + given + "'";
    }
    options->plotNth = (int)value;
    return "";
}

std::string TakePlotFrom(const std::string& given, CliOptions* options)
{
    if (!ParseSeconds(given, &options->plotFrom)) return "--from takes seconds (12 or 0.25), not '" + given + "'";
    return "";
}

std::string TakePlotTo(const std::string& given, CliOptions* options)
{
    if (!ParseSeconds(given, &options->plotTo)) return "--to takes seconds (12 or 0.25), not '" + given + "'";
    if (options->plotFrom >= 0 && options->plotTo <= options->plotFrom) return "--to must come after --from";
    return "";
}

std::string DownloadProblem(const CliOptions& options)
{
    const std::vector<std::string>& ports = options.ports;
    if (ports.empty()) return "download needs a PORT ('zelkorva-cli ports' lists the serial ports)";
    if (options.dumpFile == "-") return "--dump takes a file: standard output holds the listing of the datasets";
    if (options.quiet && options.verbose) return "give --quiet or --verbose, not both";
    if (ports.size() > 1 && !options.dumpFile.empty())
        return "--dump takes one PORT: with several, each keeps its dump in its own folder";
    // Two transfers over one port would each read a part of the same dump.
    std::vector<std::string> identities;
    for (const std::string& port : ports) identities.push_back(PortIdentity(port));
    for (size_t i = 0; i < ports.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            if (identities[i] == identities[j])
                return "'" + ports[j] + "' and '" + ports[i] + "' are the same port: name it once";
        }
    }
    // JSON is text in UTF-8: a name that cannot be said in it could not name its file there.
    if (options.json) {
        std::vector<std::string> names = ports;
        names.push_back(options.outputFolder);
        names.push_back(options.dumpFile);
        std::string utf8;
        for (const std::string& name : names) {
            if (!NameAsUtf8(name, &utf8))
                return "--json gives names in UTF-8, and '" + name + "' is not UTF-8 text: name it in UTF-8, or leave "
                       "out --json";
        }
    }
    for (size_t i = 0; i < ports.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            if (PortFolderName(ports[i]) == PortFolderName(ports[j]))
                return "'" + ports[j] + "' and '" + ports[i] + "' would share the folder " + PortFolderName(ports[i]);
        }
    }
    return LoggerNamesProblem(options);
}

std::string WatchProblem(const CliOptions& options)
{
    if (options.ports.empty()) return "watch needs a PORT ('zelkorva-cli ports' lists the serial ports)";
    return DownloadProblem(options);
}
