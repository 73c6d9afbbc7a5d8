// The names of the collection, its folders, and the checks of the loggers' names.
#include "collection_layout.h"

#include <vector>

#include "../common/files.h"
#include "../common/result_codes.h"
#include "../data/utc_time.h"
#include "port_names.h"
#include "system_names.h"

namespace {

// The most downloads of one logger in one second that get a folder of their own.
const int MOST_IN_ONE_SECOND = 99;

// "PORT=NAME": the port and the name; false for a word without '=', which names the only port.
bool SplitLoggerWord(const std::string& word, std::string* port, std::string* name)
{
    // A name holds no '=', so the last one ends the port.
    size_t equals = word.rfind('=');
    *port = equals == std::string::npos ? std::string() : word.substr(0, equals);
    *name = equals == std::string::npos ? word : word.substr(equals + 1);
    return equals != std::string::npos;
}

}  // namespace

bool IsCollectionName(const std::string& name)
{
    if (name.empty() || name.size() > 64 || name[0] == '.') return false;
    for (char c : name) {
        bool fine = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.';
        if (!fine) return false;
    }
    return true;
}

std::string CollectionNameProblem(const char* option, const std::string& name)
{
    return std::string(option) + " takes a name of 1 to 64 letters, digits, '-', '_' and '.' that does not start " +
           "with '.', not '" + name + "'";
}

std::string LoggerNamesProblem(const CliOptions& options)
{
    const std::vector<std::string>& ports = options.ports;
    std::vector<std::string> namedPorts;
    for (const std::string& word : options.loggers) {
        std::string port, name;
        if (!SplitLoggerWord(word, &port, &name)) {
            if (ports.size() > 1) return "with several ports, --logger takes PORT=NAME, not '" + word + "'";
            port = ports.empty() ? std::string() : ports[0];
        }
        bool known = false;
        for (const std::string& each : ports) known = known || each == port;
        if (!known) return "--logger " + word + " names no PORT of the command";
        for (const std::string& named : namedPorts) {
            if (named == port) return "--logger names the logger on " + port + " twice";
        }
        namedPorts.push_back(port);
        if (!IsCollectionName(name)) return CollectionNameProblem("--logger", name);
    }
    for (size_t i = 0; i < ports.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            std::string name = LoggerNameOf(options, ports[i]);
            if (name == LoggerNameOf(options, ports[j]))
                return "'" + ports[j] + "' and '" + ports[i] + "' would both be the logger " + name;
        }
    }
    return "";
}

std::string GivenLoggerName(const CliOptions& options, const std::string& port)
{
    for (const std::string& word : options.loggers) {
        std::string namedPort, name;
        bool hasPort = SplitLoggerWord(word, &namedPort, &name);
        if (hasPort ? namedPort == port : options.ports.size() == 1) return name;
    }
    return "";
}

std::string LoggerNameOf(const CliOptions& options, const std::string& port)
{
    std::string given = GivenLoggerName(options, port);
    return given.empty() ? PortFolderName(port) : given;
}

std::string LoggerFolder(const std::string& base, const std::string& site, const std::string& logger)
{
    return JoinPath(JoinPath(base, "site=" + site), "logger=" + logger);
}

int32_t MakeDownloadFolder(const std::string& loggerFolder, int64_t startedMs, std::string* folder,
                           uint32_t* systemError)
{
    std::string day = JoinPath(loggerFolder, "date=" + UtcDay(startedMs));
    *folder = day;
    int32_t result = MakeFolder(day.c_str(), systemError);
    if (result != 0) return result;
    for (int attempt = 1;; ++attempt) {
        *folder = JoinPath(day, UtcStamp(startedMs) + (attempt > 1 ? "-" + std::to_string(attempt) : std::string()));
        result = MakeNewFolder(folder->c_str(), systemError);
        if (result != ERR_ALREADY_EXISTS || attempt == MOST_IN_ONE_SECOND) return result;
    }
}

void RemoveEmptyDownloadFolder(const std::string& folder)
{
    if (RemoveEmptyFolder(folder.c_str(), nullptr) == 0) RemoveEmptyFolder(FolderOfPath(folder).c_str(), nullptr);
}
