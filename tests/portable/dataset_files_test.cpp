// File names of a save and saving one dataset.
#include "data/dataset_files.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "common/result_codes.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"

namespace {

TEST(DatasetFileNames, RepeatedIdsGetNumberedNames)
{
    DatasetFileNamer namer;
    StartDatasetFileNames(&namer);
    struct Step {
        int32_t id;
        const char* extension;
        const char* name;
    } steps[] = {{7, nullptr, "id_7.txt"},    {9, "txt", "id_9.txt"},     {7, nullptr, "id_7_2.txt"},
                 {7, "csv", "id_7_3.csv"},    {200, "svg", "id_200.svg"}, {9, nullptr, "id_9_2.txt"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        char name[256];
        NextDatasetFileName(&namer, step.id, step.extension, name, sizeof name);
        EXPECT_STREQ(name, step.name);
    }
    StartDatasetFileNames(&namer);
    char name[256];
    NextDatasetFileName(&namer, 7, nullptr, name, sizeof name);
    EXPECT_STREQ(name, "id_7.txt") << "a new save starts again";
}

TEST(SaveDatasetFile, WritesTheDatasetAsCrLfText)
{
    const unsigned char payload[] = {0x81, 0x02, 0x80, 0x06, 0x01, 0x23, 0x0F, 0xFF, 0x08, 0x00};
    DatasetEntry entry = {7, 25, 10, payload};
    std::string path = ScratchFileName("dataset");
    ASSERT_EQ(SaveDatasetFile(path.c_str(), entry, nullptr), 0);
    EXPECT_EQ(ReadBytes(path), "Dataset 7, sample frequency 25 Hz, 5 samples\r\n0,\t\t258\r\n1,\t\t6\t291\t-1\t-2048\r\n");
    remove(path.c_str());
    uint32_t error = 0;
    EXPECT_EQ(SaveDatasetFile("no-such-folder/id_7.txt", entry, &error), ERR_OPEN_FAILED);
    EXPECT_EQ(error, NO_SUCH_PATH_ERROR);
}

const unsigned char TWO_SAMPLES[] = {0x81, 0x02, 0x80, 0x06};
const char TWO_SAMPLES_TEXT[] = "Dataset 7, sample frequency 25 Hz, 2 samples\r\n0,\t\t258\r\n1,\t\t6\r\n";

TEST(SaveDatasetFile, ReplacesAnOlderFileAndTouchesNoOther)
{
    DatasetEntry entry = {7, 25, 4, TWO_SAMPLES};
    ScratchFolder folder("replace");
    WriteBytes(folder / "id_7.txt", "an older save, longer than the new one" + std::string(200, '.'));
    // A file with the name the temporary file would take first is someone else's.
    WriteBytes(folder / "id_7.txt.1.tmp", "not the save's");
    ASSERT_EQ(SaveDatasetFile((folder / "id_7.txt").c_str(), entry, nullptr), 0);
    EXPECT_EQ(ReadBytes(folder / "id_7.txt"), TWO_SAMPLES_TEXT);
    EXPECT_EQ(ReadBytes(folder / "id_7.txt.1.tmp"), "not the save's");
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"id_7.txt", "id_7.txt.1.tmp"}));
}

TEST(SaveDatasetFile, AMoveThatFailsLeavesNoTemporaryFile)
{
    // A folder in the way: the text is written, and the move fails.
    DatasetEntry entry = {7, 25, 4, TWO_SAMPLES};
    ScratchFolder folder("blocked");
    ASSERT_TRUE(CreateFolder(folder / "id_7.txt"));
    EXPECT_EQ(SaveDatasetFile((folder / "id_7.txt").c_str(), entry, nullptr), ERR_MOVE_FAILED);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"id_7.txt"});
}

}  // namespace
