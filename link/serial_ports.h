// Finding the serial ports of the machine, with what the system tells of each.
//
// POSIX (link/serial_ports_posix.cpp): the links of the by-id folder (Linux's /dev/serial/by-id,
// stable names of USB adapters, each with the device it points to), then the devices of the
// device folder named ttyUSB<n> (USB serial adapters), ttyACM<n> (USB modems, CDC ACM), ttyS<n>
// (the machine's own serial ports, only those that Linux's tty class shows with a driver and a
// UART behind them, as a kernel makes ttyS0 to ttyS31 whether or not there is a port) and cu.<x>
// (macOS's call-out devices). Every name is looked for on every POSIX system; each system has
// only its own. Windows (link/serial_ports_win32.cpp): the COM<n> names among the DOS devices, each with
// the device it stands for.
#ifndef ZELKORVA_SERIAL_PORTS_H
#define ZELKORVA_SERIAL_PORTS_H

#include <stdint.h>

#include <string>
#include <vector>

#include "../common/failure.h"

// One serial port.
struct SerialPortInfo {
    std::string name;    // what to open: a path ("/dev/ttyUSB0", "/dev/serial/by-id/usb-...") or "COM3"
    std::string target;  // by-id: the device the link resolves to ("/dev/ttyUSB0"), or the link's
                         // own text when it resolves to nothing; com: the device behind the name
                         // ("\Device\Serial0"); empty for the others
    std::string kind;    // "by-id", "usb", "acm", "serial", "cu" or "com"
};

// The environment variables that point the listing at other folders (POSIX only), and the
// folders used without them.
#define SERIAL_BY_ID_FOLDER_VARIABLE "ZELKORVA_SERIAL_BY_ID"
#define SERIAL_DEV_FOLDER_VARIABLE "ZELKORVA_DEV_DIR"
#define SERIAL_TTY_CLASS_FOLDER_VARIABLE "ZELKORVA_SYS_TTY_DIR"
#define DEFAULT_SERIAL_BY_ID_FOLDER "/dev/serial/by-id"
#define DEFAULT_SERIAL_DEV_FOLDER "/dev"
#define DEFAULT_SERIAL_TTY_CLASS_FOLDER "/sys/class/tty"

// The folder to list: the variable's value when it is set and not empty, else the default.
std::string SerialByIdFolder();
std::string SerialDevFolder();
std::string SerialTtyClassFolder();

// Lists the ports into *ports (replacing what it held): the by-id links first, then the devices
// grouped as usb, acm, serial, cu (com on Windows), each group sorted by name with numbers in
// their order (ttyUSB2 before ttyUSB10, COM2 before COM10). A missing by-id folder lists nothing
// from it (no USB adapter is plugged in); a by-id entry that is not a symbolic link is left out. A
// ttyS device is listed when ttyClassFolder/ttyS<n>/device/driver is there and ttyClassFolder/
// ttyS<n>/type holds a number other than 0 (none with a null folder). Windows ignores the folders (pass null). Returns the failure record: "list"
// ERR_OPEN_FAILED, with the system's number of the call that failed (errno, GetLastError; ENOENT
// for a null device folder), when the device folder cannot be read or is null, the by-id links
// listed all the same, or on Windows when the DOS devices cannot be read.
Failure ListSerialPorts(const char* devFolder, const char* byIdFolder, const char* ttyClassFolder,
                        std::vector<SerialPortInfo>* ports);

// ListSerialPorts over SerialDevFolder(), SerialByIdFolder() and SerialTtyClassFolder().
Failure ListSystemSerialPorts(std::vector<SerialPortInfo>* ports);

// The name of the group that owns the port's device, for a user who may not open it (on Linux
// the serial devices belong to dialout); empty when it cannot be told, and on Windows.
std::string PortGroup(const std::string& port);

// Puts ports in the order ListSerialPorts gives (for the halves).
void SortSerialPorts(std::vector<SerialPortInfo>* ports);

// Why a port did not open, as the failure record of its open (OpenSerialLine) tells it by the
// system's number: each system has its own numbers for these.
enum PortRefusal {
    PORT_MISSING,            // there is no such port
    PORT_BUSY,               // another program holds it (POSIX)
    PORT_BUSY_OR_DENIED,     // Windows gives one number for both
    PORT_DENIED,             // the user may not open it (POSIX)
    PORT_NOT_SERIAL,         // it opened, but has no line settings
    PORT_REFUSED_OTHERWISE   // the system's own text tells why
};

PortRefusal WhyPortRefused(const Failure& opened);

#endif
