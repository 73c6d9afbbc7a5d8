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
}

TEST(CliPlot, ADamagedDumpIsDrawnAndToldAsListTellsIt)
{
    ScratchFolder folder;
    // The fixture cut inside its third dataset (id 7 the second time, 13 of its 32 bytes).
    WriteBytes(folder / "cut.bin", Fixture("logger.bin").substr(0, 96));
    ProgramRun cut = Cli({"plot", folder / "cut.bin", "--id", "7", "--nth", "2", "-o", folder / "cut.svg"});
    EXPECT_EQ(cut.exitCode, 5);
    EXPECT_EQ(cut.err, "wrote " + folder / "cut.svg" + "\nzelkorva-cli: id 7 is cut off: 13 of 32 bytes arrived\n");
    EXPECT_NE(ReadBytes(folder / "cut.svg").find("Dataset 7, sample frequency 50 Hz, 2 records<"), std::string::npos);

    WriteBytes(folder / "empty.bin", "");
    ProgramRun empty = Cli({"plot", folder / "empty.bin", "--id", "0"});
    EXPECT_EQ(empty.exitCode, 4);
    EXPECT_EQ(empty.err, "zelkorva-cli: the dump is empty\n");
    EXPECT_EQ(empty.out, "");
}

// A padded id is the same id everywhere: "010" is ten for plot as for export, never eight, and
// what is no decimal number is refused as a usage error.
TEST(CliPlot, EveryNumberOnTheCommandLineIsDecimal)
{
    ScratchFolder folder;
    std::string dump = folder / "dump.bin";
    WriteBytes(dump, DumpRecord(8, 25, ValueRecords(5, 1)) + DumpRecord(10, 25, ValueRecords(6, 1)) +
                         DumpRecord(10, 50, ValueRecords(7, 1)));
    ProgramRun padded = Cli({"plot", dump, "--id", "010", "--nth", "02", "-o", "-"});
    EXPECT_EQ(padded.exitCode, 0) << padded.err;
    EXPECT_NE(padded.out.find("Dataset 10, sample frequency 50 Hz, 7 records<"), std::string::npos);
    ProgramRun exported = Cli({"export", dump, "-o", folder / "out", "--ids", "010,08"});
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_EQ(FolderEntries(folder / "out"), (std::vector<std::string>{"id_10.txt", "id_10_2.txt", "id_8.txt"}));

    const struct {
        std::vector<std::string> args;
        const char* firstLine;
    } refusals[] = {
        {{"plot", dump, "--id", "0x10"}, "zelkorva-cli: --id takes a dataset id from 0 to 255, not '0x10'\n"},
        {{"plot", dump, "--id", "-1"}, "zelkorva-cli: --id takes a dataset id from 0 to 255, not '-1'\n"},
        {{"plot", dump, "--id", "256"}, "zelkorva-cli: --id takes a dataset id from 0 to 255, not '256'\n"},
        {{"plot", dump, "--id", "10", "--nth", "0"},
         "zelkorva-cli: --nth counts from 1: --nth 1 is the first dataset with the id, --nth 2 the second\n"},
        {{"plot", dump, "--id", "10", "--nth", "1e3"}, "zelkorva-cli: --nth takes a whole number from 1 up, not '1e3'\n"},
        {{"plot", dump, "--id", "10", "--from", "1e3"}, "zelkorva-cli: --from takes seconds (12 or 0.25), not '1e3'\n"},
        {{"plot", dump, "--id", "10", "--from", "-2"}, "zelkorva-cli: --from takes seconds (12 or 0.25), not '-2'\n"},
        {{"plot", dump, "--id", "10", "--to", ".5"}, "zelkorva-cli: --to takes seconds (12 or 0.25), not '.5'\n"},
        {{"plot", dump, "--id", "10", "--to", "3."}, "zelkorva-cli: --to takes seconds (12 or 0.25), not '3.'\n"},
        {{"plot", dump, "--id", "10", "--from", "2.5s"}, "zelkorva-cli: --from takes seconds (12 or 0.25), not '2.5s'\n"},
        {{"plot", dump, "--id", "10", "--from", "2", "--to", "2.0"}, "zelkorva-cli: --to must come after --from\n"},
        // Whatever order the command line gives them in.
        {{"plot", dump, "--id", "10", "--to", "2", "--from", "3"}, "zelkorva-cli: --to must come after --from\n"},
        {{"export", dump, "--ids", "0x0a"}, "zelkorva-cli: --ids takes ids from 0 to 255, separated by commas\n"},
        {{"export", dump, "--ids", "+7"}, "zelkorva-cli: --ids takes ids from 0 to 255, separated by commas\n"},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.args[2] + " " + c.args[3]);
        ProgramRun run = Cli(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), c.firstLine);
    }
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
