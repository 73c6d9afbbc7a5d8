// Names on POSIX systems: '/' between a path's parts, names that are bytes, realpath for a port.
#include "system_names.h"

#include <limits.h>
#include <stdlib.h>

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string FolderOfPath(const std::string& path)
{
    size_t last = path.rfind('/');
    if (last == std::string::npos) return "";
    return last == 0 ? "/" : path.substr(0, last);
}

// The length of the UTF-8 sequence at text[at], 0 when none starts there: the shortest form only,
// no surrogate halves, nothing beyond U+10FFFF.
static size_t Utf8SequenceAt(const std::string& text, size_t at)
{
    unsigned char first = (unsigned char)text[at];
    if (first < 0x80) return 1;
    size_t length = first >= 0xC2 && first <= 0xDF ? 2 : first >= 0xE0 && first <= 0xEF ? 3 : first >= 0xF0 && first <= 0xF4 ? 4 : 0;
    if (length == 0 || at + length > text.size()) return 0;
    unsigned char second = (unsigned char)text[at + 1];
    unsigned char low = 0x80, high = 0xBF;
    if (first == 0xE0) low = 0xA0;       // shorter forms of U+0000 to U+07FF
    if (first == 0xED) high = 0x9F;      // the surrogate halves
    if (first == 0xF0) low = 0x90;       // shorter forms of U+0000 to U+FFFF
    if (first == 0xF4) high = 0x8F;      // beyond U+10FFFF
    if (second < low || second > high) return 0;
    for (size_t i = 2; i < length; ++i) {
        if (((unsigned char)text[at + i] & 0xC0) != 0x80) return 0;
    }
    return length;
}

bool NameAsUtf8(const std::string& name, std::string* utf8)
{
    for (size_t at = 0; at < name.size();) {
        size_t length = Utf8SequenceAt(name, at);
        if (length == 0) return false;
        at += length;
    }
    *utf8 = name;
    return true;
}

std::string PortIdentity(const std::string& port)
{
    char resolved[PATH_MAX];
    if (realpath(port.c_str(), resolved) == nullptr) return port;
    return resolved;
}
