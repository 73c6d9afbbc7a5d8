// The name of a kept dump, the same in both programs: "dump-<port>-<UTC time>.bin", with the port
// as a name every system takes in a file name.
#ifndef ZELKORVA_DUMP_FILE_NAME_H
#define ZELKORVA_DUMP_FILE_NAME_H

#include <stdint.h>

#include <string>

// The port's last path component, with a trailing colon dropped ("COM3:") and every character
// that not every system takes in a file name replaced by '_'; "port" when nothing is left.
std::string PortFileName(const std::string& port);

// The file name, without a folder, of a dump from the port (as the user named it) that started at
// the given moment (milliseconds since 1970, UTC): "dump-COM3-20270102T013000Z.bin" for attempt 1,
// "dump-COM3-20270102T013000Z-2.bin" for attempt 2 (that name being taken), and so on.
std::string DumpFileName(const std::string& port, int64_t startedMs, int attempt);

#endif
