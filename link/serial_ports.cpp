// What both halves of the port listing share: the folders and the order.
#include "serial_ports.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>

namespace {

std::string FolderFrom(const char* variable, const char* fallback)
{
    const char* value = getenv(variable);
    return value != nullptr && *value != '\0' ? value : fallback;
}

// The stable names first: they stay the same whichever order the adapters were plugged in.
int KindRank(const std::string& kind)
{
    static const char* const ORDER[] = {"by-id", "usb", "acm", "serial", "cu", "com"};
    for (int rank = 0; rank < 6; ++rank)
        if (kind == ORDER[rank]) return rank;
    return 6;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Names compared with each run of digits taken as a number, so ttyUSB2 comes before ttyUSB10.
// Names that are equal that way ("COM01", "COM1") fall back to their bytes.
bool NameBefore(const std::string& a, const std::string& b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            size_t endA = i, endB = j;
            while (endA < a.size() && IsDigit(a[endA])) ++endA;
            while (endB < b.size() && IsDigit(b[endB])) ++endB;
            size_t startA = i, startB = j;
            while (startA + 1 < endA && a[startA] == '0') ++startA;
            while (startB + 1 < endB && b[startB] == '0') ++startB;
            if (endA - startA != endB - startB) return endA - startA < endB - startB;
            int order = a.compare(startA, endA - startA, b, startB, endB - startB);
            if (order != 0) return order < 0;
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j]) return (unsigned char)a[i] < (unsigned char)b[j];
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size()) return j < b.size();
    return a < b;
}

}  // namespace

std::string SerialByIdFolder()
{
    return FolderFrom(SERIAL_BY_ID_FOLDER_VARIABLE, DEFAULT_SERIAL_BY_ID_FOLDER);
}

std::string SerialDevFolder()
{
    return FolderFrom(SERIAL_DEV_FOLDER_VARIABLE, DEFAULT_SERIAL_DEV_FOLDER);
}

std::string SerialTtyClassFolder()
{
    return FolderFrom(SERIAL_TTY_CLASS_FOLDER_VARIABLE, DEFAULT_SERIAL_TTY_CLASS_FOLDER);
}

Failure ListSystemSerialPorts(std::vector<SerialPortInfo>* ports)
{
    return ListSerialPorts(SerialDevFolder().c_str(), SerialByIdFolder().c_str(), SerialTtyClassFolder().c_str(), ports);
}

void SortSerialPorts(std::vector<SerialPortInfo>* ports)
{
    std::stable_sort(ports->begin(), ports->end(), [](const SerialPortInfo& a, const SerialPortInfo& b) {
        int rankA = KindRank(a.kind), rankB = KindRank(b.kind);
        if (rankA != rankB) return rankA < rankB;
        return NameBefore(a.name, b.name);
    });
}
