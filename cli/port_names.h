// The names a port gives to what is made for it: its dump file's name and, with several ports,
// its folder, both from the last component of the port's path (ttyUSB0, a /dev/serial/by-id
// name, COM3).
#ifndef ZELKORVA_CLI_PORT_NAMES_H
#define ZELKORVA_CLI_PORT_NAMES_H

#include <string>

// The port's last path component, with a trailing colon dropped ("COM3:") and every character
// that not every system takes in a file name replaced by '_'; "port" when nothing is left.
std::string PortFileName(const std::string& port);

// The folder for the port's files when several ports are downloaded at once: its file name, with
// "-port" after it where the system takes that name for a device (COM3 on Windows).
std::string PortFolderName(const std::string& port);

#endif
