// PortFileName and DumpFileName.
#include "dump_file_name.h"

#include "utc_time.h"

std::string PortFileName(const std::string& port)
{
    size_t start = port.find_last_of("/\\");
    std::string name = port.substr(start == std::string::npos ? 0 : start + 1);
    if (!name.empty() && name.back() == ':') name.pop_back();
    for (char& c : name) {
        bool fine = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '-' || c == '+';
        if (!fine) c = '_';
    }
    if (name.empty() || name == "." || name == "..") return "port";
    return name;
}

std::string DumpFileName(const std::string& port, int64_t startedMs, int attempt)
{
    std::string name = "dump-" + PortFileName(port) + "-" + UtcStamp(startedMs);
    if (attempt > 1) name += "-" + std::to_string(attempt);
    return name + ".bin";
}
