// RunPorts: "NAME<TAB>KIND[<TAB>TARGET]" per port on standard output.
#include "ports_command.h"

#include <stdio.h>

#include <string>
#include <vector>

#include "../link/serial_ports.h"
#include "exit_codes.h"
#include "messages.h"

int RunPorts(const CliOptions&)
{
    std::vector<SerialPortInfo> ports;
    Failure listed = ListSystemSerialPorts(&ports);
    // The name is what download takes.
    for (const SerialPortInfo& port : ports) {
        printf("%s\t%s%s%s\n", port.name.c_str(), port.kind.c_str(), port.target.empty() ? "" : "\t",
               port.target.c_str());
    }
    if (FlushStandardOutput().code != 0) return EXIT_FILE;
    if (listed.code != 0)
        return Error(EXIT_OTHER, SerialDevFolder() + ": cannot list the serial ports: " + SystemReason(listed.systemError));
    if (ports.empty()) Note("no serial ports found\n");
    return EXIT_OK;
}
