// The serial port listing over a device folder and a by-id folder of the test's making: which
// names it lists, what the links lead to, its order, and the environment that points it there.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/result_codes.h"
#include "link/serial_ports.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"

namespace {

// What a listing holds, one "kind name -> target" text per port, for whole-list comparisons.
std::vector<std::string> Shown(const std::vector<SerialPortInfo>& ports)
{
    std::vector<std::string> shown;
    for (const SerialPortInfo& port : ports) shown.push_back(port.kind + " " + port.name + " -> " + port.target);
    return shown;
}

// Resolves every link in path. On failure it returns a marker text that equals no real path, so a
// comparison fails and shows which path was at fault.
std::string RealPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? resolved : "<unresolved " + path + ">";
}

// A pseudo-terminal whose slave stands for the logger's USB adapter.
class Pty {
public:
    // slave_ stays empty when any of the three steps fails, which a test can check before using
    // it. ptsname returns a static buffer, so the name is copied into the string.
    Pty() : master_(posix_openpt(O_RDWR | O_NOCTTY))
    {
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) slave_ = ptsname(master_);
    }
    // The slave goes away with its master, so a Pty has to live as long as links to its slave are
    // being resolved.
    ~Pty()
    {
        if (master_ >= 0) close(master_);
    }
    const std::string& Slave() const { return slave_; }

private:
    int master_;
    std::string slave_;
};

// A device folder with the serial devices of every kind among names that are none.
void MakeDevFolder(const ScratchFolder& dev)
{
    for (const char* name : {"ttyUSB0", "ttyUSB10", "ttyUSB2", "ttyACM1", "cu.usbserial-1410", "ttyS0", "ttyS1",
                             "ttyS12", "ttyS2", "ttyS3", "ttyS4", "ttyUSB", "ttyUSBx", "ttyACM1.bak", "xttyUSB3",
                             "tty", "null", "cu", "cu.", "console"})
        WriteBytes(dev / name, "");
}

// A tty class folder as Linux's /sys/class/tty shows the ttyS ports: ttyS0 and ttyS12 have a UART
// and its driver behind them; ttyS3 a driver that found no UART at the port's address (type 0,
// as a PC's legacy ports without a chip show), ttyS4 a driver with no type; ttyS1 a UART's type
// but no driver, ttyS2 nothing.
void MakeTtyClassFolder(const ScratchFolder& ttyClass)
{
    ASSERT_EQ(system(("mkdir -p '" + ttyClass / "ttyS0/device/driver" + "' '" + ttyClass / "ttyS12/device" + "' '" +
                      ttyClass / "ttyS3/device/driver" + "' '" + ttyClass / "ttyS4/device/driver" + "' '" +
                      ttyClass / "ttyS1/device" + "' '" + ttyClass / "ttyS2" + "'")
                         .c_str()),
              0);
    ASSERT_EQ(symlink("../../ttyS0/device/driver", (ttyClass / "ttyS12/device/driver").c_str()), 0);
    WriteBytes(ttyClass / "ttyS0/type", "4\n");
    WriteBytes(ttyClass / "ttyS12/type", "4\n");
    WriteBytes(ttyClass / "ttyS3/type", "0\n");
    WriteBytes(ttyClass / "ttyS1/type", "4\n");
}

TEST(SerialPorts, ListsTheByIdLinksWithTheirTargetsThenTheDevicesInOrder)
{
    Pty pty;
    ASSERT_FALSE(pty.Slave().empty());
    ScratchFolder dev("dev"), byId("by-id"), ttyClass("tty-class");
    MakeDevFolder(dev);
    MakeTtyClassFolder(ttyClass);
    ASSERT_EQ(symlink(pty.Slave().c_str(), (byId / "usb-Maker_Logger_1234-if00-port0").c_str()), 0);
    // Linux makes its by-id links relative; one whose device is gone keeps its own text.
    ASSERT_EQ(symlink(("../" + dev.Path() + "/ttyUSB2").c_str(), (byId / "usb-Other_Adapter-if00-port0").c_str()), 0);
    ASSERT_EQ(symlink("/nonexistent/ttyUSB9", (byId / "usb-Gone_Adapter-if00-port0").c_str()), 0);
    WriteBytes(byId / "not-a-link", "");

    std::vector<SerialPortInfo> ports = {{"stale", "", "usb"}};
    ASSERT_EQ(ListSerialPorts(dev.Path().c_str(), byId.Path().c_str(), ttyClass.Path().c_str(), &ports).code, 0);
    const std::string d = dev.Path() + "/", b = byId.Path() + "/";
    EXPECT_EQ(Shown(ports), (std::vector<std::string>{
                                "by-id " + b + "usb-Gone_Adapter-if00-port0 -> /nonexistent/ttyUSB9",
                                "by-id " + b + "usb-Maker_Logger_1234-if00-port0 -> " + pty.Slave(),
                                "by-id " + b + "usb-Other_Adapter-if00-port0 -> " + RealPath(d + "ttyUSB2"),
                                "usb " + d + "ttyUSB0 -> ",
                                "usb " + d + "ttyUSB2 -> ",
                                "usb " + d + "ttyUSB10 -> ",
                                "acm " + d + "ttyACM1 -> ",
                                "serial " + d + "ttyS0 -> ",
                                "serial " + d + "ttyS12 -> ",
                                "cu " + d + "cu.usbserial-1410 -> ",
                            }));
    // A folder given with its final slash gives the same names.
    std::vector<SerialPortInfo> again;
    ASSERT_EQ(ListSerialPorts(d.c_str(), b.c_str(), (ttyClass.Path() + "/").c_str(), &again).code, 0);
    EXPECT_EQ(Shown(again), Shown(ports));
}

TEST(SerialPorts, AMissingByIdFolderIsNoErrorAndAMissingDeviceFolderIs)
{
    Pty pty;
    ScratchFolder dev("dev"), byId("by-id");
    WriteBytes(dev / "ttyACM0", "");
    ASSERT_EQ(symlink(pty.Slave().c_str(), (byId / "usb-Maker_Logger_1234-if00-port0").c_str()), 0);

    std::vector<SerialPortInfo> ports;
    EXPECT_EQ(ListSerialPorts(dev.Path().c_str(), (dev.Path() + "/no-such-folder").c_str(), nullptr, &ports).code, 0);
    EXPECT_EQ(Shown(ports), (std::vector<std::string>{"acm " + dev.Path() + "/ttyACM0 -> "}));

    Failure listed = ListSerialPorts((dev.Path() + "/no-such-folder").c_str(), byId.Path().c_str(), nullptr, &ports);
    EXPECT_EQ(listed.code, ERR_OPEN_FAILED);
    EXPECT_STREQ(listed.step, "list");
    EXPECT_EQ(listed.systemError, (uint32_t)ENOENT);
    EXPECT_EQ(Shown(ports), (std::vector<std::string>{"by-id " + byId.Path() +
                                                      "/usb-Maker_Logger_1234-if00-port0 -> " + pty.Slave()}));
}

// Sets an environment variable for the object's lifetime and puts back what was there.
class EnvironmentValue {
public:
    // A null value removes the variable for the object's lifetime. The old value is copied because
    // setenv may invalidate what getenv returned; the name is kept only as a pointer, so it must
    // outlive the object.
    EnvironmentValue(const char* name, const char* value) : name_(name)
    {
        const char* old = getenv(name);
        // Kept apart from the text, so that a variable that was set but empty is put back as empty
        // and one that was unset is removed again.
        hadOld_ = old != nullptr;
        if (hadOld_) old_ = old;
        if (value != nullptr) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvironmentValue()
    {
        if (hadOld_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    bool hadOld_;
    std::string old_;
};

TEST(SerialPorts, TheEnvironmentPointsTheListingAtOtherFolders)
{
    Pty pty;
    ScratchFolder dev("dev"), byId("by-id"), ttyClass("tty-class");
    WriteBytes(dev / "ttyUSB3", "");
    WriteBytes(dev / "ttyS0", "");
    MakeTtyClassFolder(ttyClass);
    ASSERT_EQ(symlink(pty.Slave().c_str(), (byId / "usb-Maker_Logger_1234-if00-port0").c_str()), 0);
    {
        EnvironmentValue devVariable("ZELKORVA_DEV_DIR", dev.Path().c_str());
        EnvironmentValue byIdVariable("ZELKORVA_SERIAL_BY_ID", byId.Path().c_str());
        EnvironmentValue ttyVariable("ZELKORVA_SYS_TTY_DIR", ttyClass.Path().c_str());
        EXPECT_EQ(SerialDevFolder(), dev.Path());
        EXPECT_EQ(SerialByIdFolder(), byId.Path());
        EXPECT_EQ(SerialTtyClassFolder(), ttyClass.Path());
        std::vector<SerialPortInfo> ports;
        ASSERT_EQ(ListSystemSerialPorts(&ports).code, 0);
        EXPECT_EQ(Shown(ports), (std::vector<std::string>{
                                    "by-id " + byId.Path() + "/usb-Maker_Logger_1234-if00-port0 -> " + pty.Slave(),
                                    "usb " + dev.Path() + "/ttyUSB3 -> ",
                                    "serial " + dev.Path() + "/ttyS0 -> ",
                                }));
    }
    for (const char* value : {(const char*)nullptr, ""}) {
        EnvironmentValue devVariable("ZELKORVA_DEV_DIR", value);
        EnvironmentValue byIdVariable("ZELKORVA_SERIAL_BY_ID", value);
        EnvironmentValue ttyVariable("ZELKORVA_SYS_TTY_DIR", value);
        EXPECT_EQ(SerialDevFolder(), "/dev");
        EXPECT_EQ(SerialByIdFolder(), "/dev/serial/by-id");
        EXPECT_EQ(SerialTtyClassFolder(), "/sys/class/tty");
    }
}

// The kinds come out as by-id, usb, acm, serial, cu, com, which is not alphabetical. Within a
// kind, digits compare as numbers: a9 before a10, COM2 before COM10. COM01 and COM1 have the same
// number, and the one with the leading zero goes first.
TEST(SerialPorts, SortsByKindThenByNameWithNumbersInTheirOrder)
{
    std::vector<SerialPortInfo> ports = {
        {"COM10", "", "com"}, {"COM2", "", "com"},     {"/dev/cu.b", "", "cu"},  {"COM1", "", "com"},
        {"COM01", "", "com"}, {"/dev/ttyACM0", "", "acm"}, {"/dev/ttyUSB1", "", "usb"}, {"/x/by-id/z", "", "by-id"},
        {"/x/by-id/a9", "", "by-id"}, {"/x/by-id/a10", "", "by-id"}, {"/dev/cu.a", "", "cu"},
        {"/dev/ttyS1", "", "serial"},
    };
    SortSerialPorts(&ports);
    std::vector<std::string> names;
    for (const SerialPortInfo& port : ports) names.push_back(port.name);
    EXPECT_EQ(names, (std::vector<std::string>{"/x/by-id/a9", "/x/by-id/a10", "/x/by-id/z", "/dev/ttyUSB1",
                                               "/dev/ttyACM0", "/dev/ttyS1", "/dev/cu.a", "/dev/cu.b", "COM01", "COM1", "COM2",
                                               "COM10"}));
}

}  // namespace
