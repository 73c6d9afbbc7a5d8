// File names of a save, CR LF text files on every platform, and saving one dataset.
#include "data/dataset_files.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "common/text_file.h"
#include "test_files.h"

namespace {

TEST(DatasetFileNames, RepeatedIdsGetNumberedNames)
{
    DatasetFileNamer namer;
    StartDatasetFileNames(&namer);
    struct Step {
        int32_t id;
        const char* folder;
        const char* name;
    } steps[] = {{7, nullptr, "id_7.txt"},       {9, "", "id_9.txt"},          {7, nullptr, "id_7_2.txt"},
                 {7, "out", "out/id_7_3.txt"},   {200, "a/b", "a/b/id_200.txt"}, {9, nullptr, "id_9_2.txt"}};
    for (const Step& step : steps) {
        char name[256];
        NextDatasetFileName(&namer, step.id, step.folder, name, sizeof name);
        EXPECT_STREQ(name, step.name);
    }
    StartDatasetFileNames(&namer);
    char name[256];
    NextDatasetFileName(&namer, 7, nullptr, name, sizeof name);
    EXPECT_STREQ(name, "id_7.txt") << "a new save starts again";
}

TEST(CrLfTextFile, StoresEveryLineFeedAsCrLf)
{
    std::string path = ScratchFileName("crlf");
    FILE* file = CreateNewCrLfTextFile(path.c_str());
    ASSERT_NE(file, nullptr);
    fputs("one\ntwo\n\nthree", file);
    fprintf(file, "%d\n", 4);
    EXPECT_EQ(fclose(file), 0);
    EXPECT_EQ(ReadBytes(path), "one\r\ntwo\r\n\r\nthree4\r\n");
    remove(path.c_str());
    EXPECT_EQ(CreateNewCrLfTextFile("no-such-folder/x.txt"), nullptr);
}

TEST(CrLfTextFile, LeavesAFileThatExistsAsItIs)
{
    std::string path = ScratchFileName("taken");
    WriteBytes(path, "someone else's");
    errno = 0;
    EXPECT_EQ(CreateNewCrLfTextFile(path.c_str()), nullptr);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(ReadBytes(path), "someone else's");
    remove(path.c_str());
}

TEST(SaveDatasetFile, WritesTheDatasetAsCrLfText)
{
    const unsigned char payload[] = {0x81, 0x02, 0x80, 0x06, 0x01, 0x23, 0x0F, 0xFF, 0x08, 0x00};
    DatasetEntry entry = {7, 25, 10, payload};
    std::string path = ScratchFileName("dataset");
    ASSERT_TRUE(SaveDatasetFile(path.c_str(), entry));
    EXPECT_EQ(ReadBytes(path), "Dataset 7, sample frequency 25 Hz, 5 samples\r\n0,\t\t258\r\n1,\t\t6\t291\t-1\t-2048\r\n");
    remove(path.c_str());
    EXPECT_FALSE(SaveDatasetFile("no-such-folder/id_7.txt", entry));
}

const unsigned char TWO_SAMPLES[] = {0x81, 0x02, 0x80, 0x06};
const char TWO_SAMPLES_TEXT[] = "Dataset 7, sample frequency 25 Hz, 2 samples\r\n0,\t\t258\r\n1,\t\t6\r\n";

TEST(SaveDatasetFile, ReplacesAnOlderFileAndTouchesNoOther)
{
    DatasetEntry entry = {7, 25, 4, TWO_SAMPLES};
    ScratchFolder folder("replace");
    WriteBytes(folder.File("id_7.txt"), "an older save, longer than the new one" + std::string(200, '.'));
    // A file with the name the temporary file would take first is someone else's.
    WriteBytes(folder.File("id_7.txt.1.tmp"), "not the save's");
    ASSERT_TRUE(SaveDatasetFile(folder.File("id_7.txt").c_str(), entry));
    EXPECT_EQ(ReadBytes(folder.File("id_7.txt")), TWO_SAMPLES_TEXT);
    EXPECT_EQ(ReadBytes(folder.File("id_7.txt.1.tmp")), "not the save's");
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"id_7.txt", "id_7.txt.1.tmp"}));
}

TEST(SaveDatasetFile, AMoveThatFailsLeavesNoTemporaryFile)
{
    // A folder in the way: the text is written, and the move fails.
    DatasetEntry entry = {7, 25, 4, TWO_SAMPLES};
    ScratchFolder folder("blocked");
    ASSERT_TRUE(MakeFolder(folder.File("id_7.txt")));
    EXPECT_FALSE(SaveDatasetFile(folder.File("id_7.txt").c_str(), entry));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"id_7.txt"});
}

}  // namespace
