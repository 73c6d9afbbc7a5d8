// DOS devices of the session for a test's lifetime: a COM port's name defined, or every COM name
// set aside.
#ifndef ZELKORVA_DOS_DEVICE_H
#define ZELKORVA_DOS_DEVICE_H

#include "common/win32/win32.h"

#include <string.h>

#include <string>
#include <utility>
#include <vector>

// Defines name as target (DDD_RAW_TARGET_PATH) for the object's lifetime: the system then lists
// it among its DOS devices (QueryDosDevice), as it lists a port that is there.
class DosDevice {
public:
    DosDevice(const char* name, const char* target) : name_(name), target_(target)
    {
        defined_ = DefineDosDeviceA(DDD_RAW_TARGET_PATH, name, target) != 0;
    }
    ~DosDevice()
    {
        if (defined_)
            DefineDosDeviceA(DDD_REMOVE_DEFINITION | DDD_RAW_TARGET_PATH | DDD_EXACT_MATCH_ON_REMOVE, name_, target_);
    }
    DosDevice(const DosDevice&) = delete;
    DosDevice& operator=(const DosDevice&) = delete;
    bool Defined() const { return defined_; }

private:
    const char* name_;
    const char* target_;
    bool defined_;
};

// Every COM name among the DOS devices set aside for the object's lifetime (each definition
// removed, and made again at the end), so that the system lists only the COM ports that a test
// defines: a Wine prefix has COM1 to COM20 of its own and one for each of the machine's serial
// devices. A link in the prefix's dosdevices folder, as the simulated loggers have, is no DOS
// device to the system and still opens.
class ComDevicesSetAside {
public:
    ComDevicesSetAside()
    {
        std::vector<char> names(1 << 20);
        if (QueryDosDeviceA(nullptr, names.data(), (DWORD)names.size()) == 0) return;
        std::vector<std::string> comNames;
        for (const char* name = names.data(); *name != '\0'; name += strlen(name) + 1)
            if (_strnicmp(name, "COM", 3) == 0) comNames.push_back(name);
        for (const std::string& name : comNames) {
            char target[1024];
            // A name can have several definitions, the newest first.
            for (int definitions = 0; QueryDosDeviceA(name.c_str(), target, sizeof target) != 0; ++definitions) {
                if (definitions == 16 || !DefineDosDeviceA(DDD_REMOVE_DEFINITION | DDD_RAW_TARGET_PATH |
                                                               DDD_EXACT_MATCH_ON_REMOVE,
                                                           name.c_str(), target))
                    return;
                removed_.push_back({name, target});
            }
        }
        done_ = true;
    }
    ~ComDevicesSetAside()
    {
        for (auto definition = removed_.rbegin(); definition != removed_.rend(); ++definition)
            DefineDosDeviceA(DDD_RAW_TARGET_PATH, definition->first.c_str(), definition->second.c_str());
    }
    ComDevicesSetAside(const ComDevicesSetAside&) = delete;
    ComDevicesSetAside& operator=(const ComDevicesSetAside&) = delete;
    bool Done() const { return done_; }

private:
    std::vector<std::pair<std::string, std::string>> removed_;  // name and target, in the order removed
    bool done_ = false;
};

#endif
