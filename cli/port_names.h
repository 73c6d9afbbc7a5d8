// The names a port gives to what is made for it: its name in file names (PortFileName, the rule
// of both programs, in data/dump_file_name.h) and, with several ports, its folder, both from the
// last component of the port's path (ttyUSB0, a /dev/serial/by-id name, COM3).
#ifndef ZELKORVA_CLI_PORT_NAMES_H
#define ZELKORVA_CLI_PORT_NAMES_H

#include <string>

#include "../data/dump_file_name.h"

// The folder for the port's files when several ports are downloaded at once: its file name, with
// "-port" after it where the system takes that name for a device (COM3 on Windows).
std::string PortFolderName(const std::string& port);

#endif
