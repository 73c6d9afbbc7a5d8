// zelkorva-cli's plot and ports commands as a user meets them: which dataset is drawn, where the
// drawing goes, what is said when there is nothing to draw, and the ports found in a folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "support/cli_program.h"
#include "support/dump_records.h"
#include "support/expect_files.h"
#include "support/scratch_folder.h"
#include "support/simulator.h"
#include "support/test_files.h"

namespace {

// Records of a counter and three values; each value of record i is base + i.
std::string ValueRecords(int count, int base)
{
    std::string payload;
    for (int i = 0; i < count; ++i) payload += CounterWithValues(i, base + i, base + i, base + i);
    return payload;
}

// Records of a counter alone.
std::string CounterRecords(int count)
{
    std::string payload;
    for (int i = 0; i < count; ++i) payload += CounterAlone(i);
    return payload;
}

TEST(CliPlot, DrawsTheKthDatasetOfAnIdToAFileOrStandardOutput)
{
    ScratchFolder folder;
    // Id 7 twice (the second at 50 Hz), a counter-only id 9, an empty id 4.
    WriteBytes(folder / "dump.bin", DumpRecord(7, 25, ValueRecords(20, 100)) +
                                         DumpRecord(7, 50, ValueRecords(30, -500)) +
                                         DumpRecord(9, 10, CounterRecords(12)) + DumpRecord(4, 10, ""));
    std::string dump = folder / "dump.bin";

    ProgramRun second = Cli({"plot", dump, "--id", "7", "--nth", "2", "-o", "-"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.out.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
    EXPECT_NE(second.out.find("Dataset 7, sample frequency 50 Hz, 30 records"), std::string::npos);
    EXPECT_EQ(second.err, "") << "nothing but the drawing on standard output";

    ProgramRun named = Cli({"plot", dump, "--id", "7", "--nth", "2", "-o", folder / "seven.svg"});
    ASSERT_EQ(named.exitCode, 0) << named.err;
    EXPECT_EQ(ReadBytes(folder / "seven.svg"), second.out) << "the same drawing in the file";
    EXPECT_EQ(named.err, "wrote " + folder / "seven.svg" + "\n");

    ProgramRun counter = Cli({"plot", dump, "--id", "9", "-o", "-"});
    ASSERT_EQ(counter.exitCode, 0) << counter.err;
    EXPECT_NE(counter.out.find("<polyline"), std::string::npos) << "the counter is drawn";

    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    } refusals[] = {
        {{"plot", dump, "--id", "7", "--nth", "3"}, 7, "zelkorva-cli: the dump holds 2 datasets with id 7, not 3\n"},
        {{"plot", dump, "--id", "8"}, 7, "zelkorva-cli: no dataset with id 8 in the dump\n"},
        {{"plot", dump, "--id", "4"}, 4, "zelkorva-cli: dataset 4 holds no sample records: nothing to plot\n"},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.message);
        ProgramRun run = Cli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message;
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(Cli({"plot", dump, "--id", "7", "--nth", "0"}).exitCode, 2);
}

TEST(CliPorts, ListsTheByIdLinkToAPtyAndTheUsbDevices)
{
    ScratchFolder folder;
    Simulator simulator({"--unpaced"});
    ASSERT_FALSE(simulator.Slave().empty());
    ASSERT_EQ(system(("mkdir -p '" + folder / "by-id" + "' '" + folder / "dev" + "'").c_str()), 0);
    ASSERT_EQ(symlink(simulator.Slave().c_str(), (folder / "by-id/usb-Zelkorva_Logger_0042-if00-port0").c_str()), 0);
    WriteBytes(folder / "dev/ttyUSB0", "");
    WriteBytes(folder / "dev/null", "");

    setenv("ZELKORVA_SERIAL_BY_ID", (folder / "by-id").c_str(), 1);
    setenv("ZELKORVA_DEV_DIR", (folder / "dev").c_str(), 1);
    ProgramRun run = Cli({"ports"});
    unsetenv("ZELKORVA_SERIAL_BY_ID");
    unsetenv("ZELKORVA_DEV_DIR");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, folder / "by-id/usb-Zelkorva_Logger_0042-if00-port0" + "\tby-id\t" + simulator.Slave() + "\n" +
                           folder / "dev/ttyUSB0" + "\tusb\n");

    // And the listed name downloads.
    ProgramRun download = Cli({"download", folder / "by-id/usb-Zelkorva_Logger_0042-if00-port0", "-o", folder / "out"});
    EXPECT_EQ(download.exitCode, 0) << download.err;
}

}  // namespace
