// The Windows half of the serial port listing under Wine: DOS devices the test defines itself
// (a COM port's name and other names) show which names are listed, with what, in which order.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "common/win32/win32.h"

#include <string>
#include <vector>

#include "dos_device.h"
#include "link/serial_ports.h"

namespace {

// The number of a COM<n> name, or -1 for any other name.
long ComNumber(const std::string& name)
{
    if (name.size() < 4 || name.compare(0, 3, "COM") != 0) return -1;
    char* end = nullptr;
    long number = strtol(name.c_str() + 3, &end, 10);
    return *end == '\0' && name[3] >= '0' && name[3] <= '9' ? number : -1;
}

TEST(SerialPorts, ListsTheComPortsAmongTheDosDevicesInTheirNumbersOrder)
{
    DosDevice com77("COM77", "\\Device\\Null"), com100("COM100", "\\Device\\Null");
    DosDevice notCom1("COMX9", "\\Device\\Null"), notCom2("COM7a", "\\Device\\Null"), notCom3("XCOM5", "\\Device\\Null");
    ASSERT_TRUE(com77.Defined() && com100.Defined() && notCom1.Defined() && notCom2.Defined() && notCom3.Defined());

    std::vector<SerialPortInfo> ports = {{"stale", "", "usb"}};
    ASSERT_EQ(ListSerialPorts(nullptr, nullptr, nullptr, &ports).code, 0);
    int seen77 = 0, seen100 = 0;
    long previous = -1;
    for (const SerialPortInfo& port : ports) {
        SCOPED_TRACE(port.name);
        EXPECT_EQ(port.kind, "com");
        long number = ComNumber(port.name);
        EXPECT_GT(number, previous) << "sorted by number, each once";
        previous = number;
        if (port.name == "COM77") {
            ++seen77;
            EXPECT_EQ(port.target, "\\Device\\Null");
        }
        seen100 += port.name == "COM100";
    }
    EXPECT_EQ(seen77, 1);
    EXPECT_EQ(seen100, 1);
}

}  // namespace
