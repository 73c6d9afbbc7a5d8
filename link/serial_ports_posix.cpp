// The POSIX half of the port listing: the by-id links and the devices, found by their names, and
// the group that owns a device.
#include <dirent.h>
#include <errno.h>
#include <grp.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../common/result_codes.h"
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

// Whether the tty class folder shows a UART behind the ttyS port: a driver, and a type other than
// 0, the serial core's PORT_UNKNOWN, which a port gets when no chip answers at its address. A PC's
// 8250 driver takes its ports whether or not a chip is there, so a driver alone does not tell. A
// type that cannot be read tells of no UART either.
bool HasUart(const char* ttyClassFolder, const char* name)
{
    if (ttyClassFolder == nullptr) return false;
    std::string port = Join(ttyClassFolder, name);
    struct stat driver;
    if (stat((port + "/device/driver").c_str(), &driver) != 0) return false;
    FILE* typeFile = fopen((port + "/type").c_str(), "r");
    if (typeFile == nullptr) return false;
    char text[32] = "";
    bool read = fgets(text, sizeof text, typeFile) != nullptr;
    fclose(typeFile);
    char* end = nullptr;
    long type = read ? strtol(text, &end, 10) : 0;
    return read && end != text && type != 0;
}

// The kind of a device folder's entry, or null for a name that is no serial port of ours. A ttyS
// port counts only with its UART there, as the kernel makes ttyS0 to ttyS31 whether or not there
// is a port.
const char* DeviceKind(const char* name, const char* ttyClassFolder)
{
    if (IsNumbered(name, "ttyUSB")) return "usb";
    if (IsNumbered(name, "ttyACM")) return "acm";
    if (IsNumbered(name, "ttyS")) return HasUart(ttyClassFolder, name) ? "serial" : nullptr;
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

Failure ListDevices(const char* folder, const char* ttyClassFolder, std::vector<SerialPortInfo>* ports)
{
    DIR* dir = opendir(folder);
    if (dir == nullptr) return FailureOf("list", ERR_OPEN_FAILED, (uint32_t)errno);
    while (dirent* entry = readdir(dir)) {
        const char* kind = DeviceKind(entry->d_name, ttyClassFolder);
        if (kind != nullptr) ports->push_back({Join(folder, entry->d_name), "", kind});
    }
    closedir(dir);
    return NoFailure();
}

}  // namespace

std::string PortGroup(const std::string& port)
{
    struct stat device;
    if (stat(port.c_str(), &device) != 0) return "";
    const struct group* owner = getgrgid(device.st_gid);
    return owner != nullptr && owner->gr_gid != 0 ? owner->gr_name : "";
}

Failure ListSerialPorts(const char* devFolder, const char* byIdFolder, const char* ttyClassFolder,
                        std::vector<SerialPortInfo>* ports)
{
    ports->clear();
    if (byIdFolder != nullptr) ListByIdLinks(byIdFolder, ports);
    Failure devices = FailureOf("list", ERR_OPEN_FAILED, (uint32_t)ENOENT);
    if (devFolder != nullptr) devices = ListDevices(devFolder, ttyClassFolder, ports);
    SortSerialPorts(ports);
    return devices;
}

PortRefusal WhyPortRefused(const Failure& opened)
{
    // A file that is no terminal tells so when its line settings are read.
    if (opened.code == ERR_GET_COMM && opened.systemError == ENOTTY) return PORT_NOT_SERIAL;
    if (opened.code != ERR_OPEN_FAILED) return PORT_REFUSED_OTHERWISE;
    switch (opened.systemError) {
    case ENOENT:
    case ENXIO:
    case ENODEV: return PORT_MISSING;
    case EBUSY:
    case EWOULDBLOCK: return PORT_BUSY;
    case EACCES:
    case EPERM: return PORT_DENIED;
    default: return PORT_REFUSED_OTHERWISE;
    }
}
