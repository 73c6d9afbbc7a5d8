// File names of a save, saving one dataset, and telling whether a file holds what a save writes.
#include "data/dataset_files.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "common/files.h"
#include "common/result_codes.h"
#include "data/dataset_export.h"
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

// The file is binary and gets its CR LF from the writer: it must hold what a text stream (the C
// runtime's text mode under Windows) stores of the text of WriteDatasetsText, byte for byte.
TEST(SaveDatasetFile, StoresWhatATextStreamStoresOfTheText)
{
    std::vector<unsigned char> payload;
    for (int i = 0; i < 30000; ++i) {
        unsigned value = (unsigned)(i * 37) & 0xFFF;
        if (i % 7 == 3) {
            payload.insert(payload.end(), {(unsigned char)(0x80 | ((i >> 8) & 0x3F)), (unsigned char)i});
        } else {
            payload.insert(payload.end(), {(unsigned char)((i >> 8) & 0x3F), (unsigned char)i, (unsigned char)(value >> 8),
                                           (unsigned char)value, 0x0F, 0xFF, 0x08, (unsigned char)(i % 251)});
        }
    }
    ScratchFolder folder("crlf");
    for (int32_t length : {0, 10, 2001, (int32_t)payload.size()}) {
        SCOPED_TRACE(testing::Message() << length << " payload bytes");
        DatasetEntry entry = {200, 255, length, payload.data()};
        WrittenFile text;
        ASSERT_EQ(OpenFileForWriting((folder / "text-stream.txt").c_str(), CRLF_TEXT_FILE, &text, nullptr), 0);
        WriteDatasetsText(text.stream, &entry, 1);
        ASSERT_EQ(CloseWrittenFile(&text, nullptr), 0);
        ASSERT_EQ(SaveDatasetFile((folder / "id_200.txt").c_str(), entry, nullptr), 0);
        std::string expected = ReadBytes(folder / "text-stream.txt");
        std::string header = "Dataset 200, sample frequency 255 Hz, " + std::to_string(length / 2) + " samples\r\n";
        EXPECT_EQ(expected.rfind(header, 0), 0u) << "the text stream stores CR LF";
        EXPECT_TRUE(ReadBytes(folder / "id_200.txt") == expected) << ReadBytes(folder / "id_200.txt").size()
                                                                   << " bytes saved, " << expected.size() << " expected";
    }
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

TEST(CompareDatasetFile, TellsAFileOfOtherDataFromOneThatHoldsTheSaveExactly)
{
    DatasetEntry entry = {7, 25, 4, TWO_SAMPLES};
    const std::string text = TWO_SAMPLES_TEXT;
    ScratchFolder folder("compare");
    ASSERT_TRUE(CreateFolder(folder / "a folder"));
    const struct {
        const char* name;
        bool written;  // false: no file of that name is written
        std::string content;
        DatasetFileContent expected;
    } cases[] = {
        {"none", false, "", NO_DATASET_FILE},
        {"a folder", false, "", NO_DATASET_FILE},
        {"the same bytes", true, text, SAME_DATASET_FILE},
        {"empty", true, "", OTHER_DATASET_FILE},
        {"one byte short", true, text.substr(0, text.size() - 1), OTHER_DATASET_FILE},
        {"one byte more", true, text + "\r", OTHER_DATASET_FILE},
        {"LF line ends", true, "Dataset 7, sample frequency 25 Hz, 2 samples\n0,\t\t258\n1,\t\t6\n", OTHER_DATASET_FILE},
        {"another dataset 7", true, "Dataset 7, sample frequency 25 Hz, 2 samples\r\n0,\t\t258\r\n1,\t\t7\r\n",
         OTHER_DATASET_FILE},
    };
    for (const auto& c : cases) {
        if (c.written) WriteBytes(folder / c.name, c.content);
        EXPECT_EQ(CompareDatasetFile((folder / c.name).c_str(), entry), c.expected) << c.name;
        if (c.written) {
            EXPECT_EQ(ReadBytes(folder / c.name), c.content) << c.name << ": the file was changed";
        }
    }

    // A text longer than one piece of the comparison (64 KiB): the file a save wrote, and the same
    // with one byte changed far into it.
    std::vector<unsigned char> payload;
    for (int i = 0; i < 20000; ++i)
        payload.insert(payload.end(), {(unsigned char)((i >> 8) & 0x3F), (unsigned char)i, 0x01, 0x23, 0x0F, 0xFF,
                                       0x08, (unsigned char)(i % 251)});
    DatasetEntry large = {9, 100, (int32_t)payload.size(), payload.data()};
    ASSERT_EQ(SaveDatasetFile((folder / "large").c_str(), large, nullptr), 0);
    EXPECT_EQ(CompareDatasetFile((folder / "large").c_str(), large), SAME_DATASET_FILE);
    std::string saved = ReadBytes(folder / "large");
    ASSERT_GT(saved.size(), 3u * 65536);
    saved[200000] ^= 1;
    WriteBytes(folder / "large", saved);
    EXPECT_EQ(CompareDatasetFile((folder / "large").c_str(), large), OTHER_DATASET_FILE);
}

}  // namespace
