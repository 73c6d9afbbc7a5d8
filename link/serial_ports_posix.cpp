// The POSIX half of the port listing: the by-id links and the devices, found by their names, and
// the group that owns a device.
#include <dirent.h>
#include <errno.h>
#include <grp.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "serial_ports.h"

namespace {

std::string Join(const char* folder, const char* name)
{
    std::string path = folder;
    if (path.empty() || path.back() != '/') path += '/';
    return path + name;
}

bool IsSpecialEntry(const char* name)
{
    return strcmp(name, ".") == 0 || strcmp(name, "..") == 0;
}

// prefix followed by one or more digits and nothing else.
bool IsNumbered(const char* name, const char* prefix)
{
    size_t length = strlen(prefix);
    if (strncmp(name, prefix, length) != 0 || name[length] == '\0') return false;
    for (const char* c = name + length; *c != '\0'; ++c)
        if (*c < '0' || *c > '9') return false;
    return true;
}

// The kind of a device folder's entry, or null for a name that is no serial port of ours. A ttyS
// port counts only with a driver behind it in the tty class folder, as the kernel makes ttyS0 to
// ttyS31 whether or not there is a port.
const char* DeviceKind(const char* name, const char* ttyClassFolder)
{
    if (IsNumbered(name, "ttyUSB")) return "usb";
    if (IsNumbered(name, "ttyACM")) return "acm";
    if (IsNumbered(name, "ttyS")) {
        struct stat driver;
        bool real = ttyClassFolder != nullptr &&
                    stat((Join(ttyClassFolder, name) + "/device/driver").c_str(), &driver) == 0;
        return real ? "serial" : nullptr;
    }
    if (strncmp(name, "cu.", 3) == 0 && name[3] != '\0') return "cu";
    return nullptr;
}

// Where a link leads in the end, or its own text when that is nowhere (the device is gone).
std::string LinkTarget(const std::string& path)
{
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) != nullptr) return resolved;
    char text[PATH_MAX];
    ssize_t length = readlink(path.c_str(), text, sizeof text - 1);
    return length > 0 ? std::string(text, (size_t)length) : std::string();
}

void ListByIdLinks(const char* folder, std::vector<SerialPortInfo>* ports)
{
    DIR* dir = opendir(folder);
    if (dir == nullptr) return;
    while (dirent* entry = readdir(dir)) {
        if (IsSpecialEntry(entry->d_name)) continue;
        std::string path = Join(folder, entry->d_name);
        struct stat link;
        if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) continue;
        ports->push_back({path, LinkTarget(path), "by-id"});
    }
    closedir(dir);
}

bool ListDevices(const char* folder, const char* ttyClassFolder, std::vector<SerialPortInfo>* ports,
                 uint32_t* systemError)
{
    DIR* dir = opendir(folder);
    if (dir == nullptr) {
        if (systemError != nullptr) *systemError = (uint32_t)errno;
        return false;
    }
    while (dirent* entry = readdir(dir)) {
        const char* kind = DeviceKind(entry->d_name, ttyClassFolder);
        if (kind != nullptr) ports->push_back({Join(folder, entry->d_name), "", kind});
    }
    closedir(dir);
    return true;
}

}  // namespace

std::string PortGroup(const std::string& port)
{
    struct stat device;
    if (stat(port.c_str(), &device) != 0) return "";
    const struct group* owner = getgrgid(device.st_gid);
    return owner != nullptr && owner->gr_gid != 0 ? owner->gr_name : "";
}

bool ListSerialPorts(const char* devFolder, const char* byIdFolder, const char* ttyClassFolder,
                     std::vector<SerialPortInfo>* ports, uint32_t* systemError)
{
    ports->clear();
    if (byIdFolder != nullptr) ListByIdLinks(byIdFolder, ports);
    bool devicesRead = false;
    if (devFolder != nullptr) devicesRead = ListDevices(devFolder, ttyClassFolder, ports, systemError);
    else if (systemError != nullptr) *systemError = ENOENT;
    SortSerialPorts(ports);
    return devicesRead;
}
