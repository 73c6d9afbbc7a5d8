// PortFileName and PortFolderName.
#include "port_names.h"

#include "../common/files.h"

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

std::string PortFolderName(const std::string& port)
{
    std::string name = PortFileName(port);
    return IsDeviceName(name.c_str()) ? name + "-port" : name;
}
