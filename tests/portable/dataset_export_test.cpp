// The text writer, the sample encoding and export by format index.
#include "data/dataset_export.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "common/result_codes.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"

namespace {

typedef std::vector<unsigned char> Bytes;

typedef int32_t (*TextWriter)(FILE* stream, const DatasetEntry* entries, int32_t count);

std::string WrittenText(const std::vector<DatasetEntry>& entries, TextWriter writer = WriteDatasetsText)
{
    FILE* stream = tmpfile();
    if (stream == nullptr) return "<no stream>";
    int32_t result = writer(stream, entries.data(), (int32_t)entries.size());
    std::string text = StreamContent(stream);
    fclose(stream);
    return result == 0 ? text : "<result " + std::to_string(result) + ">";
}

std::string PayloadText(const Bytes& payload, TextWriter writer = WriteDatasetsText)
{
    return WrittenText({DatasetEntry{1, 2, (int32_t)payload.size(), payload.data()}}, writer);
}

const Bytes WORKED_PAYLOAD = {0x81, 0x02, 0x80, 0x06, 0x01, 0x23, 0x0F, 0xFF, 0x08, 0x00};
const char WORKED_TEXT[] = "Dataset 7, sample frequency 25 Hz, 5 samples\n"
                           "0,\t\t258\n"
                           "1,\t\t6\t291\t-1\t-2048\n";

TEST(WriteDatasetsText, WorkedExample)
{
    EXPECT_EQ(WrittenText({DatasetEntry{7, 25, 10, WORKED_PAYLOAD.data()}}), WORKED_TEXT);
}

struct SampleCase {
    Bytes payload;
    const char* lines;  // the sample lines after the header
};

TEST(WriteDatasetsText, DecodesCountersAndValues)
{
    const SampleCase cases[] = {
        {{0x00, 0x01, 0x07, 0xFF, 0x08, 0x00, 0x0F, 0xFF}, "0,\t\t1\t2047\t-2048\t-1\n"},
        {{0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, "0,\t\t1\t0\t0\t0\n"},
        // The high nibble of each value's first byte does not count (bits 6..4 of the first).
        {{0x3F, 0xFF, 0x71, 0x23, 0xF1, 0x23, 0xF8, 0x00}, "0,\t\t16383\t291\t291\t-2048\n"},
        // Bits 7..6 of a counter's first byte are not part of it.
        {{0xC0, 0x05}, "0,\t\t5\n"},
        {{0x80, 0x00, 0xBF, 0xFF, 0xC1, 0x00}, "0,\t\t0\n1,\t\t16383\n2,\t\t256\n"},
        {{}, ""},
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.lines);
        std::string header = "Dataset 1, sample frequency 2 Hz, " + std::to_string(c.payload.size() / 2) + " samples\n";
        EXPECT_EQ(PayloadText(c.payload), header + c.lines);
    }
}

TEST(WriteDatasetsText, NeverReadsPastThePayloadAndDropsOnlyCutFragments)
{
    // Each payload sits at the end of a larger block whose next byte would change the result if read.
    const SampleCase cases[] = {
        // A counter ending exactly at the end stands alone.
        {{0x00, 0x05}, "0,\t\t5\n"},
        // One byte after the last whole record is not written.
        {{0x00, 0x05, 0x80}, "0,\t\t5\n"},
        {{0x00, 0x05, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x81}, "0,\t\t5\t258\t772\t1286\n"},
        // A counter whose three values would run past the end is written alone.
        {{0x00, 0x05, 0x01}, "0,\t\t5\n"},
        {{0x00, 0x05, 0x01, 0x02, 0x03, 0x04, 0x05}, "0,\t\t5\n"},
        {{0x80, 0x01, 0x00, 0x07, 0x01, 0x02}, "0,\t\t1\n"},
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.payload));
        Bytes block = c.payload;
        block.push_back(0x00);  // a byte outside the payload, with bit 7 clear
        block.insert(block.end(), 8, 0x01);
        DatasetEntry entry = {1, 2, (int32_t)c.payload.size(), block.data()};
        std::string header = "Dataset 1, sample frequency 2 Hz, " + std::to_string(c.payload.size() / 2) + " samples\n";
        EXPECT_EQ(WrittenText({entry}), header + c.lines);
    }
}

TEST(WriteDatasetsText, WritesSeveralEntriesInOrderWithoutSeparators)
{
    Bytes second = {0x00, 0x09};
    std::vector<DatasetEntry> entries = {{7, 25, 10, WORKED_PAYLOAD.data()}, {200, 250, 0, second.data()},
                                         {9, 1, 2, second.data()}};
    EXPECT_EQ(WrittenText(entries), std::string(WORKED_TEXT) +
                                        "Dataset 200, sample frequency 250 Hz, 0 samples\n"
                                        "Dataset 9, sample frequency 1 Hz, 1 samples\n0,\t\t9\n");
    EXPECT_EQ(WrittenText(entries, WriteDatasetsCrLfText),
              "Dataset 7, sample frequency 25 Hz, 5 samples\r\n0,\t\t258\r\n1,\t\t6\t291\t-1\t-2048\r\n"
              "Dataset 200, sample frequency 250 Hz, 0 samples\r\n"
              "Dataset 9, sample frequency 1 Hz, 1 samples\r\n0,\t\t9\r\n");
}

// The first line where two texts part, with both versions, or "" when they are equal: a diff of
// a million lines is more than the test framework's printer can take.
std::string FirstDifferentLine(const std::string& actual, const std::string& expected)
{
    if (actual == expected) return "";
    size_t same = 0;
    while (same < actual.size() && same < expected.size() && actual[same] == expected[same]) ++same;
    size_t lineStart = expected.rfind('\n', same == 0 ? 0 : same - 1);
    lineStart = lineStart == std::string::npos || lineStart >= same ? 0 : lineStart + 1;
    size_t lineNumber = 1;
    for (size_t i = 0; i < lineStart; ++i) lineNumber += expected[i] == '\n';
    auto lineAt = [&](const std::string& text) {
        return text.substr(lineStart, text.find('\n', lineStart) - lineStart);
    };
    return "line " + std::to_string(lineNumber) + " is \"" + lineAt(actual) + "\", expected \"" + lineAt(expected) +
           "\"; " + std::to_string(actual.size()) + " bytes written, " + std::to_string(expected.size()) + " expected";
}

struct LongCase {
    int records;
    bool withValues;
    const char* header;
};

// Both text writers: their lines differ in length by the CR, so the buffer fills at other places.
TEST(WriteDatasetsText, LongDatasetsSurviveTheWriteBuffer)
{
    const LongCase cases[] = {
        // 20,000 three-value records: far more text than one buffer holds.
        {20000, true, "Dataset 1, sample frequency 2 Hz, 80000 samples\n"},
        // Counter-only records take the index through 6 and 7 digits, as a 16 MiB dump does.
        {1000100, false, "Dataset 1, sample frequency 2 Hz, 1000100 samples\n"},
    };
    for (const LongCase& c : cases) {
        SCOPED_TRACE(c.header);
        Bytes payload;
        std::string expected = c.header;
        payload.reserve((size_t)c.records * (c.withValues ? 8 : 2));
        expected.reserve((size_t)c.records * 32);
        for (int i = 0; i < c.records; ++i) {
            int counter = i % 16384, value = (i % 4096) - 2048;
            unsigned pattern = (unsigned)value & 0xFFF;
            expected += std::to_string(i) + ",\t\t" + std::to_string(counter);
            if (c.withValues) {
                payload.insert(payload.end(), {(unsigned char)(counter >> 8), (unsigned char)counter,
                                               (unsigned char)(pattern >> 8), (unsigned char)pattern, 0x00, 0x00,
                                               (unsigned char)(pattern >> 8), (unsigned char)pattern});
                expected += "\t" + std::to_string(value) + "\t0\t" + std::to_string(value);
            } else {
                // Bit 7 of the first byte set: a record never takes the next one as its values.
                payload.insert(payload.end(), {(unsigned char)(0x80 | (counter >> 8)), (unsigned char)counter});
            }
            expected += "\n";
        }
        EXPECT_EQ(FirstDifferentLine(PayloadText(payload), expected), "") << c.records << " records";
        EXPECT_EQ(FirstDifferentLine(PayloadText(payload, WriteDatasetsCrLfText), WithCrLf(expected)), "")
            << c.records << " records, CR LF";
    }
}

TEST(Writers, RejectMissingArgumentsWritingNothing)
{
    DatasetEntry entry = {1, 1, 0, nullptr};
    FILE* stream = tmpfile();
    ASSERT_NE(stream, nullptr);
    for (auto writer : {WriteDatasetsText, WriteDatasetsCrLfText, WriteDatasetsBinary}) {
        SCOPED_TRACE(writer == WriteDatasetsText        ? "WriteDatasetsText"
                     : writer == WriteDatasetsCrLfText ? "WriteDatasetsCrLfText"
                                                        : "WriteDatasetsBinary");
        EXPECT_EQ(writer(nullptr, &entry, 1), ERR_INVALID_ARG);
        EXPECT_EQ(writer(stream, nullptr, 1), ERR_INVALID_ARG);
        EXPECT_EQ(writer(stream, &entry, 0), ERR_INVALID_ARG);
        EXPECT_EQ(writer(stream, &entry, -1), ERR_INVALID_ARG);
    }
    EXPECT_EQ(WriteDatasetsBinary(stream, &entry, 1), 0);
    EXPECT_EQ(StreamContent(stream), "");
    fclose(stream);
}

struct ExportCase {
    int32_t format;
    int32_t result;
    const char* content;
};

TEST(ExportDatasets, WritesByFormatIndexToTheNamedTextFile)
{
    DatasetEntry entry = {7, 25, 10, WORKED_PAYLOAD.data()};
    const ExportCase cases[] = {
        {0, 0, WORKED_TEXT}, {1, 0, WORKED_TEXT}, {2, 0, ""}, {3, ERR_INVALID_ARG, ""}, {-1, ERR_INVALID_ARG, ""},
    };
    for (const ExportCase& c : cases) {
        std::string path = ScratchFileName("export");
        WriteBytes(path, "an older file's content");
        EXPECT_EQ(ExportDatasets(c.format, path.c_str(), &entry, 1), c.result) << "format " << c.format;
        EXPECT_EQ(ReadBytes(path), WithCrLf(c.content)) << "format " << c.format;
        remove(path.c_str());
    }
}

TEST(ExportDatasets, ChecksArgumentsBeforeTouchingAFile)
{
    DatasetEntry entry = {7, 25, 10, WORKED_PAYLOAD.data()};
    std::string path = ScratchFileName("export");
    EXPECT_EQ(ExportDatasets(0, nullptr, &entry, 1), ERR_INVALID_ARG);
    EXPECT_EQ(ExportDatasets(0, path.c_str(), nullptr, 1), ERR_INVALID_ARG);
    EXPECT_EQ(ExportDatasets(0, path.c_str(), &entry, 0), ERR_INVALID_ARG);
    EXPECT_EQ(ExportDatasets(9, path.c_str(), &entry, 0), ERR_INVALID_ARG);
    EXPECT_EQ(ReadBytes(path), "<missing>");
    EXPECT_EQ(ExportDatasets(0, "no-such-folder/id_7.txt", &entry, 1), ERR_OPEN_FAILED);
}

}  // namespace
