// The settings writer on a disk that is full, in the program and in the tool that writes the
// zelkorva.cfg a release ships: a write the disk refuses is a failure, and leaves no file cut short.
#include <errno.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/result_codes.h"
#include "settings/serial_settings.h"
#include "support/process.h"
#include "support/scratch_folder.h"
#include "support/small_disk.h"
#include "support/test_files.h"

#ifndef MAKE_DEFAULT_SETTINGS_PATH
#error "MAKE_DEFAULT_SETTINGS_PATH must name the tool"
#endif

namespace {

const SerialSettings LINE = {115200, 8, 0, 1, 0};
const char LINE_FILE[] = "baudrate 115200\ndatabits 8\nparity none\nstopbits 1\nflowcontrol none\n";
const char OLDER_FILE[] = "baudrate 9600\n";

// A small disk, holding an older settings file when asked, then filled to its last byte by
// another file.
struct FullDisk {
    ScratchFolder folder;
    std::unique_ptr<SmallDisk> disk;
    explicit FullDisk(bool olderFile)
    {
        EXPECT_TRUE(CreateFolder(folder / "disk"));
        disk.reset(new SmallDisk(folder / "disk", 64 * 1024));
        if (!disk->Problem().empty()) return;
        if (olderFile) WriteBytes(folder / "disk/zelkorva.cfg", OLDER_FILE);
        EXPECT_TRUE(FillDisk(folder / "disk/fill"));
    }
    std::string Path(const char* name) const { return folder / (std::string("disk/") + name); }
};

TEST(SettingsWrite, AWriteTheFullDiskRefusesFailsAndTheOlderFileStaysWhole)
{
    FullDisk full(true);
    if (!full.disk->Problem().empty()) GTEST_SKIP() << full.disk->Problem();
    Failure saved = SaveSerialSettings(&LINE, full.Path("zelkorva.cfg").c_str());
    EXPECT_EQ(saved.code, ERR_FILE_WRITE_FAILED);
    EXPECT_STREQ(saved.step, "write");
    EXPECT_EQ(saved.systemError, (uint32_t)ENOSPC);
    EXPECT_EQ(ReadBytes(full.Path("zelkorva.cfg")), OLDER_FILE);
    EXPECT_EQ(FolderEntries(full.folder / "disk"), (std::vector<std::string>{"fill", "zelkorva.cfg"}))
        << "no temporary file is left";
}

TEST(MakeDefaultSettings, WritesTheLineItUsesAndOnAFullDiskExitsNonZeroWithoutAFile)
{
    ScratchFolder folder;
    ProgramRun made = RunProgram(MAKE_DEFAULT_SETTINGS_PATH, {folder / "zelkorva.cfg"});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    EXPECT_EQ(made.err, "");
    EXPECT_EQ(ReadBytes(folder / "zelkorva.cfg"), LINE_FILE);

    FullDisk full(false);
    if (!full.disk->Problem().empty()) GTEST_SKIP() << full.disk->Problem();
    ProgramRun refused = RunProgram(MAKE_DEFAULT_SETTINGS_PATH, {full.Path("zelkorva.cfg")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "make_default_settings: cannot write " + full.Path("zelkorva.cfg") +
                               ": write failed: No space left on device\n");
    EXPECT_EQ(FolderEntries(full.folder / "disk"), std::vector<std::string>{"fill"}) << "no file, whole or cut";
}

}  // namespace
