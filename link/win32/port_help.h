// The port box's advice: the line under its two lines that tells the user, from the system's
// number of a port that did not open, what to do about it.
#ifndef ZELKORVA_PORT_HELP_H
#define ZELKORVA_PORT_HELP_H

#include <string>
#include <vector>

#include "../../common/failure.h"
#include "../serial_ports.h"

// Lists the ports that exist into *ports: ListSystemSerialPorts for the program.
typedef Failure (*PortLister)(std::vector<SerialPortInfo>* ports);

// The advice for the open's failure record (OpenSerialPort), as WhyPortRefused reads it:
// - a port that another program holds (ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION): "Porten
//   används av ett annat program. Stäng det programmet och försök igen.";
// - a port that is not there (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND): the ports that
//   listPorts finds, every one in its order ("Serieportar på den här datorn: COM4, COM14."), or
//   "Datorn har inga serieportar." when it finds none;
// - anything else: the system's text of the number, with a full stop.
// A listing that fails gives the system's text too, and the log a notice with its number.
std::string PortHelpLine(const Failure& opened, PortLister listPorts);

#endif
