// PortHelpLine: the port box's advice, by what the system said of the open.
#include "port_help.h"

#include "../../common/log_file.h"

static std::string SystemsSentence(uint32_t error)
{
    char text[256];
    SystemErrorText(error, text, sizeof text);
    return std::string(text) + ".";
}

// Every port, however many: the one the user is after is often the highest (a USB adapter gets a
// number past the machine's own ports), and the box breaks a long line by itself.
static std::string PortsSentence(const std::vector<SerialPortInfo>& ports)
{
    if (ports.empty()) return "Datorn har inga serieportar.";
    std::string sentence = "Serieportar på den här datorn: ";
    for (size_t i = 0; i < ports.size(); ++i) sentence += (i == 0 ? "" : ", ") + ports[i].name;
    return sentence + ".";
}

std::string PortHelpLine(const Failure& opened, PortLister listPorts)
{
    switch (WhyPortRefused(opened)) {
    case PORT_BUSY_OR_DENIED: return "Porten används av ett annat program. Stäng det programmet och försök igen.";
    case PORT_MISSING: {
        std::vector<SerialPortInfo> ports;
        Failure listed = listPorts(&ports);
        if (listed.code == 0) return PortsSentence(ports);
        LogWrite("Notice: the serial ports could not be listed (%lu).\n", (unsigned long)listed.systemError);
        return SystemsSentence(opened.systemError);
    }
    default: return SystemsSentence(opened.systemError);
    }
}
