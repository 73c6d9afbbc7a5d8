// PortFolderName.
#include "port_names.h"

#include "../common/files.h"

std::string PortFolderName(const std::string& port)
{
    std::string name = PortFileName(port);
    return IsDeviceName(name.c_str()) ? name + "-port" : name;
}
