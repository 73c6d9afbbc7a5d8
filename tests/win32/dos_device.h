// A DOS device of the session, such as a COM port's name, defined for the tests' lifetime.
#ifndef ZELKORVA_DOS_DEVICE_H
#define ZELKORVA_DOS_DEVICE_H

#include "common/win32/win32.h"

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

#endif
