// The POSIX serial line's hold on the line and what it leaves behind, on the simulator's pty.
#include "link/serial_line_posix.h"

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include "common/result_codes.h"
#include "link/serial_line_posix_seam.h"
#include "support/simulator.h"

namespace {

const uid_t Nobody = 65534;

// Opens path in a child that has dropped root, which ignores the exclusive mode. Returns 0 when
// the open worked, else its errno (-1 when the child could not drop root).
int OpenAsNobody(const std::string& path)
{
    pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0) _exit(255);
        int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        _exit(fd >= 0 ? 0 : errno);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    int code = WEXITSTATUS(status);
    return code == 255 ? -1 : code;
}

TEST(PosixSerialLine, HoldsTheLineAgainstEveryOtherOpenUntilClosed)
{
    Simulator simulator({"--unpaced"});
    ASSERT_FALSE(simulator.Slave().empty());
    // grantpt gave the slave to root alone: open it to the unprivileged child.
    ASSERT_EQ(chmod(simulator.Slave().c_str(), 0666), 0);
    ASSERT_EQ(OpenAsNobody(simulator.Slave()), 0) << "the line must open before the port holds it";

    SerialLine port = ClosedSerialLine();
    Failure opened = OpenSerialLine(&port, simulator.Slave().c_str());
    ASSERT_EQ(opened.code, 0) << opened.systemError;
    EXPECT_EQ(OpenAsNobody(simulator.Slave()), EBUSY);

    // A second open fails on the flock, and must not release the first one's exclusive mode.
    SerialLine second = ClosedSerialLine();
    Failure busy = OpenSerialLine(&second, simulator.Slave().c_str());
    EXPECT_EQ(busy.code, ERR_OPEN_FAILED);
    EXPECT_STREQ(busy.step, "open");
    EXPECT_EQ(busy.systemError, (uint32_t)EWOULDBLOCK);
    EXPECT_EQ(SerialLineDescriptor(&second), -1);
    EXPECT_EQ(OpenAsNobody(simulator.Slave()), EBUSY);

    CloseSerialLine(&port);
    EXPECT_EQ(OpenAsNobody(simulator.Slave()), 0) << "the exclusive mode outlived the close";
    // And once more, as a second download from the same line does.
    ASSERT_EQ(OpenSerialLine(&port, simulator.Slave().c_str()).code, 0);
    EXPECT_EQ(OpenAsNobody(simulator.Slave()), EBUSY);
    CloseSerialLine(&port);
    EXPECT_EQ(OpenAsNobody(simulator.Slave()), 0);
}

TEST(PosixSerialLine, CloseRestoresTheLineSettingsFoundAtOpen)
{
    Simulator simulator({"--unpaced"});
    ASSERT_FALSE(simulator.Slave().empty());
    int other = open(simulator.Slave().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(other, 0);
    // Settings a terminal might leave, none of them the port's own. (A pty keeps CS8 and drops
    // PARENB whatever is asked, so the character size and parity are not among them.)
    termios before;
    ASSERT_EQ(tcgetattr(other, &before), 0);
    before.c_iflag = ICRNL | IXON | IXANY;
    before.c_oflag = OPOST | ONLCR;
    before.c_cflag = CS8 | CSTOPB | CREAD | HUPCL;
    before.c_lflag = ICANON | ECHO | ISIG;
    before.c_cc[VMIN] = 1;
    before.c_cc[VTIME] = 5;
    cfsetispeed(&before, B19200);
    cfsetospeed(&before, B19200);
    ASSERT_EQ(tcsetattr(other, TCSANOW, &before), 0);

    SerialLine port = ClosedSerialLine();
    ASSERT_EQ(OpenSerialLine(&port, simulator.Slave().c_str()).code, 0);
    termios during;
    ASSERT_EQ(tcgetattr(other, &during), 0);
    EXPECT_EQ(cfgetospeed(&during), (speed_t)B115200) << "the open did not set the line up";
    EXPECT_EQ(during.c_cc[VMIN], 0);
    CloseSerialLine(&port);

    termios after;
    ASSERT_EQ(tcgetattr(other, &after), 0);
    EXPECT_EQ(cfgetispeed(&after), (speed_t)B19200);
    EXPECT_EQ(cfgetospeed(&after), (speed_t)B19200);
    EXPECT_EQ(after.c_iflag, (tcflag_t)(ICRNL | IXON | IXANY));
    EXPECT_EQ(after.c_oflag, (tcflag_t)(OPOST | ONLCR));
    EXPECT_EQ(after.c_cflag & ~(tcflag_t)CBAUD, (tcflag_t)(CS8 | CSTOPB | CREAD | HUPCL));
    EXPECT_EQ(after.c_lflag, (tcflag_t)(ICANON | ECHO | ISIG));
    EXPECT_EQ(after.c_cc[VMIN], 1);
    EXPECT_EQ(after.c_cc[VTIME], 5);
    close(other);
}

// The settings the open hands to the system, kept on their way.
termios Handed;
int RecordAndApply(int fd, int actions, const termios* settings)
{
    Handed = *settings;
    return tcsetattr(fd, actions, settings);
}

TEST(PosixSerialLine, OpensAt115200EightNoneOneWithoutFlowControl)
{
    Simulator simulator({"--unpaced"});
    ASSERT_FALSE(simulator.Slave().empty());
    int other = open(simulator.Slave().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(other, 0);
    // Everything the line must not keep from what an earlier program left.
    termios before;
    ASSERT_EQ(tcgetattr(other, &before), 0);
    before.c_cflag = CS7 | PARENB | PARODD | CSTOPB | CRTSCTS | CREAD;
    before.c_iflag = IXON | IXOFF | IXANY;
    cfsetispeed(&before, B9600);
    cfsetospeed(&before, B9600);
    ASSERT_EQ(tcsetattr(other, TCSANOW, &before), 0);
    termios kept;
    ASSERT_EQ(tcgetattr(other, &kept), 0);
    ASSERT_NE(kept.c_cflag & CSTOPB, 0u) << "the pty dropped CSTOPB: the check below would prove nothing";
    ASSERT_NE(kept.c_cflag & CRTSCTS, 0u) << "the pty dropped CRTSCTS: the check below would prove nothing";

    memset(&Handed, 0, sizeof Handed);
    ApplyLineSettings = RecordAndApply;
    SerialLine port = ClosedSerialLine();
    Failure opened = OpenSerialLine(&port, simulator.Slave().c_str());
    ApplyLineSettings = tcsetattr;
    ASSERT_EQ(opened.code, 0) << opened.systemError;

    // What the pty keeps, read while the line is open.
    termios during;
    ASSERT_EQ(tcgetattr(other, &during), 0);
    EXPECT_EQ(cfgetispeed(&during), (speed_t)B115200);
    EXPECT_EQ(cfgetospeed(&during), (speed_t)B115200);
    EXPECT_EQ(during.c_cflag & CSTOPB, 0u) << "two stop bits";
    EXPECT_EQ(during.c_cflag & CRTSCTS, 0u) << "hardware flow control";
    EXPECT_EQ(during.c_iflag & (IXON | IXOFF | IXANY), 0u) << "software flow control";
    // What the pty would force anyway, in the record handed over.
    EXPECT_EQ(Handed.c_cflag & CSIZE, (tcflag_t)CS8);
    EXPECT_EQ(Handed.c_cflag & (PARENB | PARODD | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(Handed.c_cflag & (CLOCAL | CREAD), (tcflag_t)(CLOCAL | CREAD));
    EXPECT_EQ(cfgetospeed(&Handed), (speed_t)B115200);
    EXPECT_EQ(Handed.c_cc[VMIN], 0);
    EXPECT_EQ(Handed.c_cc[VTIME], 0);
    CloseSerialLine(&port);
    close(other);
}

// A line the system refuses to set up, with its errno.
int RefuseSettings(int, int, const termios*)
{
    errno = EINVAL;
    return -1;
}

TEST(PosixSerialLine, AStepThatFailsIsNamedWithItsNumberAndLeavesTheLineFree)
{
    Simulator simulator({"--unpaced"});
    ASSERT_FALSE(simulator.Slave().empty());
    struct StepCase {
        std::string name;
        int32_t code;
        const char* step;
        uint32_t systemError;
    } cases[] = {{simulator.Slave(), ERR_SET_COMM, "set line", EINVAL},
                 {"/dev/null", ERR_GET_COMM, "get line", ENOTTY},
                 {"/dev/no-such-tty", ERR_OPEN_FAILED, "open", ENOENT}};
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        ApplyLineSettings = RefuseSettings;
        SerialLine line = ClosedSerialLine();
        Failure failure = OpenSerialLine(&line, c.name.c_str());
        ApplyLineSettings = tcsetattr;
        EXPECT_EQ(failure.code, c.code);
        EXPECT_STREQ(failure.step, c.step);
        EXPECT_EQ(failure.systemError, c.systemError);
        EXPECT_EQ(SerialLineDescriptor(&line), -1);
    }
    // Closed again after the refusal: the line opens as before.
    SerialLine line = ClosedSerialLine();
    EXPECT_EQ(OpenSerialLine(&line, simulator.Slave().c_str()).code, 0);
    EXPECT_EQ(CloseSerialLine(&line).code, 0);
}

}  // namespace
