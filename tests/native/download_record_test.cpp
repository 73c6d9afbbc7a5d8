// The download record: its UTC times, its JSON against a literal for a dump whose last dataset is
// cut short, its file written whole or not at all, and its datasets read back; and the name of the
// dump beside it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "common/files.h"
#include "common/result_codes.h"
#include "data/download_record.h"
#include "data/dump_file_name.h"
#include "data/record_reader.h"
#include "data/utc_time.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"

namespace {

TEST(UtcTime, WritesMomentsInAllThreeForms)
{
    const struct {
        int64_t milliseconds;
        const char *iso, *stamp, *day;
    } cases[] = {
        {0, "1970-01-01T00:00:00.000Z", "19700101T000000Z", "1970-01-01"},
        {1798853400123, "2027-01-02T01:30:00.123Z", "20270102T013000Z", "2027-01-02"},
        {1709251199999, "2024-02-29T23:59:59.999Z", "20240229T235959Z", "2024-02-29"},
        {951868800000, "2000-03-01T00:00:00.000Z", "20000301T000000Z", "2000-03-01"},
        {-1, "1969-12-31T23:59:59.999Z", "19691231T235959Z", "1969-12-31"},
        {253402300799999, "9999-12-31T23:59:59.999Z", "99991231T235959Z", "9999-12-31"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsoUtcText(c.milliseconds), c.iso) << c.milliseconds;
        EXPECT_EQ(UtcStamp(c.milliseconds), c.stamp) << c.milliseconds;
        EXPECT_EQ(UtcDay(c.milliseconds), c.day) << c.milliseconds;
    }
}

// Two records: id 7 at 25 Hz whole (10 bytes), then id 9 at 0 Hz announcing 12 bytes of which 3
// arrived. The digests were computed apart from the program (Python's hashlib).
const std::string CUT_DUMP = std::string("\x07\x19\x00\x00\x0A", 5) +
                             std::string("\x80\x06\x01\x23\x0F\xFF\x08\x00\x81\x02", 10) +
                             std::string("\x09\x00\x00\x00\x0C", 5) + "\x81\x02\x80";

DownloadRecord CutDownload()
{
    DownloadRecord record;
    record.program = "zelkorva-cli";
    record.version = "0.2.0";
    record.port = "/dev/ttyUSB0";
    record.site = "north";
    record.startedMs = 1798853400123;
    record.endedMs = 1798853405000;
    record.announced = 40;
    record.received = (int64_t)CUT_DUMP.size();
    record.exitCode = 5;
    DescribeDump(&record, (const unsigned char*)CUT_DUMP.data(), (int32_t)CUT_DUMP.size());
    return record;
}

TEST(DownloadRecord, DescribesEachDatasetAndTheDumpAsJson)
{
    DownloadRecord record = CutDownload();
    ASSERT_EQ(record.datasets.size(), 2u);
    record.datasets[0].file = "id_7.txt";
    record.datasets[0].isNew = 1;
    record.datasets[1].isNew = 0;
    EXPECT_EQ(DownloadRecordJson(record),
              "{\n"
              "  \"program\": \"zelkorva-cli\",\n"
              "  \"version\": \"0.2.0\",\n"
              "  \"port\": \"/dev/ttyUSB0\",\n"
              "  \"site\": \"north\",\n"
              "  \"logger\": null,\n"
              "  \"started\": \"2027-01-02T01:30:00.123Z\",\n"
              "  \"ended\": \"2027-01-02T01:30:05.000Z\",\n"
              "  \"announced\": 40,\n"
              "  \"received\": 23,\n"
              "  \"complete\": false,\n"
              "  \"exit\": 5,\n"
              "  \"sha256\": \"5d6561c3c47f73121d2f7cb8a51e59fe11d46825f76b58ddc25cf5a73e592f0e\",\n"
              "  \"datasets\": [\n"
              "    {\"id\": 7, \"frequency\": 25, \"bytes\": 10, "
              "\"sha256\": \"6b711ccb9606fc856e3cd90db0a672adaffa90b13675816667dfab68c1125851\", "
              "\"cut\": false, \"file\": \"id_7.txt\", \"new\": true},\n"
              "    {\"id\": 9, \"frequency\": 0, \"bytes\": 3, "
              "\"sha256\": \"6ce2a6863127c14d00a42c2ef594c51bd263473e7a1bc31057b79cd6243d19d7\", "
              "\"cut\": true, \"file\": null, \"new\": false}\n"
              "  ]\n"
              "}\n");
}

TEST(DownloadRecord, WritesNullsForWhatTheProgramDoesNotKnow)
{
    DownloadRecord record;
    record.program = "zelkorva";
    record.version = "0.2.0";
    record.port = "COM3";
    DescribeDump(&record, (const unsigned char*)"", 0);
    nlohmann::json parsed = nlohmann::json::parse(DownloadRecordJson(record));
    for (const char* field : {"site", "logger", "announced", "exit"})
        EXPECT_TRUE(parsed[field].is_null()) << field;
    EXPECT_EQ(parsed["complete"], false);
    EXPECT_EQ(parsed["received"], 0);
    EXPECT_EQ(parsed["sha256"], "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_TRUE(parsed["datasets"].is_array() && parsed["datasets"].empty());

    // A whole download is complete; a port name outside ASCII stays readable UTF-8.
    record.announced = 0;
    record.port = "COM3 m\xC3\xA4tning";
    parsed = nlohmann::json::parse(DownloadRecordJson(record));
    EXPECT_EQ(parsed["complete"], true);
    EXPECT_EQ(parsed["port"], "COM3 m\xC3\xA4tning");
}

TEST(DownloadRecord, IsWrittenWholeOrNotAtAll)
{
    ScratchFolder folder("record");
    DownloadRecord record = CutDownload();
    uint32_t error = 0;
    ASSERT_EQ(WriteDownloadRecord(folder / "dump.json", record, &error), 0);
    EXPECT_EQ(ReadBytes(folder / "dump.json"), DownloadRecordJson(record));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"dump.json"});

    EXPECT_EQ(WriteDownloadRecord(folder / "missing/dump.json", record, &error), ERR_OPEN_FAILED);
    EXPECT_NE(error, 0u);
    EXPECT_FALSE(PathExists((folder / "missing").c_str()));
}

TEST(DownloadRecord, IsNamedBesideItsDump)
{
    EXPECT_EQ(RecordPathForDump("dumps/dump-COM3-20270102T013000Z.bin"), "dumps/dump-COM3-20270102T013000Z.json");
    EXPECT_EQ(RecordPathForDump("dump-COM3-20270102T013000Z-2.bin"), "dump-COM3-20270102T013000Z-2.json");
    EXPECT_EQ(RecordPathForDump("logger"), "logger.json");
    EXPECT_EQ(RecordPathForDump(".bin"), ".bin.json");
}

// A record as the program writes it, with null for what it does not know, is read back for its
// datasets; a text cut short or of another shape is refused with the reason.
TEST(RecordReader, ReadsTheDatasetsOfARecordAndRefusesWhatIsNone)
{
    const std::string digest7 = "6b711ccb9606fc856e3cd90db0a672adaffa90b13675816667dfab68c1125851";
    const std::string digest9 = "6ce2a6863127c14d00a42c2ef594c51bd263473e7a1bc31057b79cd6243d19d7";
    const std::string record = "{\"program\": \"zelkorva\", \"version\": \"0.2.0\", \"port\": \"COM3\", \"site\": null,\n"
                               " \"exit\": null, \"datasets\": [\n"
                               "  {\"id\": 7, \"frequency\": 25, \"bytes\": 10, \"sha256\": \"" + digest7 +
                               "\", \"cut\": false, \"file\": \"id_7.txt\", \"new\": null},\n"
                               "  {\"id\": 9, \"frequency\": 0, \"bytes\": 3, \"sha256\": \"" + digest9 +
                               "\", \"cut\": true, \"file\": null, \"new\": false}]}\n";
    std::vector<RecordedDataset> datasets;
    std::string problem;
    ASSERT_TRUE(ReadRecordedDatasets(record, &datasets, &problem)) << problem;
    ASSERT_EQ(datasets.size(), 2u);
    EXPECT_EQ(datasets[0].id, 7);
    EXPECT_EQ(datasets[0].frequency, 25);
    EXPECT_EQ(datasets[0].bytes, 10);
    EXPECT_EQ(std::string(datasets[0].sha256), digest7);
    EXPECT_FALSE(datasets[0].cut);
    EXPECT_EQ(datasets[0].file, "id_7.txt");
    EXPECT_EQ(datasets[0].isNew, RECORD_UNKNOWN);
    EXPECT_EQ(datasets[1].id, 9);
    EXPECT_EQ(std::string(datasets[1].sha256), digest9);
    EXPECT_TRUE(datasets[1].cut);
    EXPECT_EQ(datasets[1].file, "");
    EXPECT_EQ(datasets[1].isNew, 0);

    const struct {
        std::string text;
        const char* problem;
    } refused[] = {
        {record.substr(0, record.size() / 2), "it is not JSON"},
        {"", "it is not JSON"},
        {"[1, 2]", "it is not a download record"},
        {"{\"program\": \"zelkorva-cli\"}", "it is not a download record"},
        {"{\"datasets\": [{\"id\": 300, \"frequency\": 0, \"bytes\": 0, \"sha256\": \"" + digest7 +
             "\", \"file\": null}]}",
         "it is not a download record"},
        {"{\"datasets\": [{\"id\": 7, \"frequency\": 0, \"bytes\": 0, \"sha256\": \"" + digest7.substr(1) +
             "\", \"file\": null}]}",
         "it is not a download record"},
        {"{\"datasets\": [{\"id\": 7, \"frequency\": 0, \"bytes\": 0, \"sha256\": \"" + digest7 + "\"}]}",
         "it is not a download record"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.text);
        datasets.assign(1, RecordedDataset());
        EXPECT_FALSE(ReadRecordedDatasets(c.text, &datasets, &problem));
        EXPECT_EQ(problem, c.problem);
        EXPECT_TRUE(datasets.empty());
    }
}

// Both programs name their dumps so: the command-line tool's names as they have always been.
TEST(DumpFileName, NamesTheDumpByItsPortAndItsStartInUtc)
{
    const struct {
        const char* port;
        int64_t startedMs;
        int attempt;
        const char* name;
    } cases[] = {
        {"COM3", 1798853400123, 1, "dump-COM3-20270102T013000Z.bin"},
        {"COM3", 1798853400999, 2, "dump-COM3-20270102T013000Z-2.bin"},
        {"COM12", 1798853400123, 17, "dump-COM12-20270102T013000Z-17.bin"},
        {"/dev/ttyUSB0", 1766577600000, 1, "dump-ttyUSB0-20251224T120000Z.bin"},
        {"\\\\.\\COM10", 0, 1, "dump-COM10-19700101T000000Z.bin"},
        {"COM3:", 1798853400123, 1, "dump-COM3-20270102T013000Z.bin"},
        {"/dev/serial/by-id/usb-FTDI_FT232R:if00 port", 1798853400123, 1,
         "dump-usb-FTDI_FT232R_if00_port-20270102T013000Z.bin"},
        {"COM3 m\xE4tning", 1798853400123, 1, "dump-COM3_m_tning-20270102T013000Z.bin"},
        {"", 1798853400123, 1, "dump-port-20270102T013000Z.bin"},
        {"/dev/..", 1798853400123, 1, "dump-port-20270102T013000Z.bin"},
    };
    for (const auto& c : cases) EXPECT_EQ(DumpFileName(c.port, c.startedMs, c.attempt), c.name) << c.port;
}

}  // namespace
