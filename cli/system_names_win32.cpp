// Names on Windows: '\' between a path's parts, names in the ANSI code page, device names that
// Windows compares without regard to case.
#include "system_names.h"

#include <vector>

#include "../common/win32/win32.h"

static bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty()) return name;
    // "C:" is the current folder of drive C, not its root.
    char last = folder.back();
    return IsSeparator(last) || (last == ':' && folder.size() == 2) ? folder + name : folder + "\\" + name;
}

std::string FolderOfPath(const std::string& path)
{
    size_t last = path.find_last_of("\\/");
    if (last == std::string::npos) return "";
    // The root of a drive keeps its separator: "C:\" of "C:\dump.bin", "\" of "\dump.bin".
    if (last == 0 || (last == 2 && path[1] == ':')) return path.substr(0, last + 1);
    return path.substr(0, last);
}

bool NameAsUtf8(const std::string& name, std::string* utf8)
{
    if (name.empty()) {
        utf8->clear();
        return true;
    }
    int wideLength = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name.data(), (int)name.size(), nullptr, 0);
    if (wideLength <= 0) return false;
    std::vector<wchar_t> wide((size_t)wideLength);
    MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name.data(), (int)name.size(), wide.data(), wideLength);
    int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return false;
    utf8->resize((size_t)length);
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, &(*utf8)[0], length, nullptr, nullptr);
    return true;
}

std::string PortIdentity(const std::string& port)
{
    std::string name = port;
    if (name.size() > 4 && IsSeparator(name[0]) && IsSeparator(name[1]) && name[2] == '.' && IsSeparator(name[3]))
        name = name.substr(4);
    if (!name.empty()) CharUpperBuffA(&name[0], (DWORD)name.size());
    return name;
}
