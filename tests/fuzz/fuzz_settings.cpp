// Fuzz target: any bytes as a settings file, read with LoadSerialSettings.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "common/log_file.h"
#include "common/result_codes.h"
#include "settings/serial_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FILE* nullStream = fopen("/dev/null", "w");
    static std::string path = "/tmp/zelkorva-fuzz-settings-" + std::to_string(getpid()) + ".cfg";
    LogFile = nullStream;
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) abort();
    fwrite(data, 1, size, file);
    fclose(file);

    SerialSettings settings;
    SetDefaultSerialSettings(&settings);
    int32_t result = LoadSerialSettings(&settings, path.c_str()).code;
    if (result != 0 && result != ERR_BAD_CHAR && result != ERR_BAD_SETTING) abort();
    return 0;
}
