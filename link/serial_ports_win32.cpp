// The Windows half of the port listing: the COM<n> names among the DOS devices.
#include <string.h>

#include "../common/result_codes.h"
#include "../common/win32/win32.h"
#include "serial_ports.h"

namespace {

// COM followed by one or more digits and nothing else, in any case.
bool IsComName(const char* name)
{
    if (_strnicmp(name, "COM", 3) != 0 || name[3] == '\0') return false;
    for (const char* c = name + 3; *c != '\0'; ++c)
        if (*c < '0' || *c > '9') return false;
    return true;
}

// Every DOS device name, NUL-separated and ended by an empty one; the buffer grows until the
// list fits, as the system gives no size in advance. Windows tells a buffer too small by
// ERROR_INSUFFICIENT_BUFFER, Wine by ERROR_FILE_NOT_FOUND, so any failure grows it; the last
// one's number is kept when the list does not fit the largest.
Failure DosDeviceNames(std::vector<char>* names)
{
    DWORD error = 0;
    for (DWORD size = 65536; size <= 16 * 1024 * 1024; size *= 2) {
        names->assign(size, '\0');
        if (QueryDosDeviceA(nullptr, names->data(), size) != 0) return NoFailure();
        error = GetLastError();
    }
    return FailureOf("list", ERR_OPEN_FAILED, error);
}

// The first device the name stands for ("\Device\Serial0"), or an empty text.
std::string DeviceBehind(const char* name)
{
    char target[1024];
    if (QueryDosDeviceA(name, target, sizeof target) == 0) return "";
    target[sizeof target - 1] = '\0';
    return target;
}

}  // namespace

Failure ListSerialPorts(const char*, const char*, const char*, std::vector<SerialPortInfo>* ports)
{
    ports->clear();
    std::vector<char> names;
    Failure listed = DosDeviceNames(&names);
    if (listed.code != 0) return listed;
    for (const char* name = names.data(); *name != '\0'; name += strlen(name) + 1) {
        if (!IsComName(name)) continue;
        bool listed = false;
        for (const SerialPortInfo& port : *ports) listed = listed || _stricmp(port.name.c_str(), name) == 0;
        if (!listed) ports->push_back({name, DeviceBehind(name), "com"});
    }
    SortSerialPorts(ports);
    return NoFailure();
}

std::string PortGroup(const std::string&)
{
    return "";
}

PortRefusal WhyPortRefused(const Failure& opened)
{
    // Anything that is no serial port (a file, a pipe) refuses to give its state or its time-outs.
    if (opened.code == ERR_GET_COMM) return PORT_NOT_SERIAL;
    if (opened.code != ERR_OPEN_FAILED) return PORT_REFUSED_OTHERWISE;
    switch (opened.systemError) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return PORT_MISSING;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return PORT_BUSY_OR_DENIED;
    default: return PORT_REFUSED_OTHERWISE;
    }
}
