// The download record: the dump surveyed, hashed and written as JSON through the file module.
#include "download_record.h"

#include <inttypes.h>
#include <stdio.h>

#include "../common/files.h"
#include "dump_json.h"
#include "dump_survey.h"
#include "utc_time.h"

namespace {

const char* Boolean(bool value)
{
    return value ? "true" : "false";
}

std::string TextOrNull(const std::string& text)
{
    return text.empty() ? "null" : JsonString(text);
}

std::string NumberOrNull(int64_t value)
{
    return value == RECORD_UNKNOWN ? "null" : std::to_string(value);
}

void WriteText(FILE* stream, const void* context)
{
    const std::string* text = (const std::string*)context;
    fwrite(text->data(), 1, text->size(), stream);
}

}  // namespace

void DescribeDump(DownloadRecord* record, const unsigned char* dump, int32_t size)
{
    Sha256Hex(dump, size > 0 ? (size_t)size : 0, record->sha256);
    DumpSurvey survey;
    SurveyDump(dump, size, &survey);
    record->datasets.clear();
    DatasetWalk walk;
    StartDatasetWalk(survey, &walk);
    DatasetEntry entry;
    while (NextDataset(&walk, &entry)) {
        RecordedDataset dataset;
        dataset.id = entry.id;
        dataset.frequency = entry.frequency;
        dataset.bytes = entry.length;
        Sha256Hex(entry.data, (size_t)entry.length, dataset.sha256);
        dataset.cut = DatasetIsCutOff(survey, walk.index);
        record->datasets.push_back(dataset);
    }
}

bool RecordIsComplete(const DownloadRecord& record)
{
    return record.announced != RECORD_UNKNOWN && record.received == record.announced;
}

std::string DownloadRecordJson(const DownloadRecord& record)
{
    std::string json = "{\n";
    json += "  \"program\": " + JsonString(record.program) + ",\n";
    json += "  \"version\": " + JsonString(record.version) + ",\n";
    json += "  \"port\": " + JsonString(record.port) + ",\n";
    json += "  \"site\": " + TextOrNull(record.site) + ",\n";
    json += "  \"logger\": " + TextOrNull(record.logger) + ",\n";
    json += "  \"started\": \"" + IsoUtcText(record.startedMs) + "\",\n";
    json += "  \"ended\": \"" + IsoUtcText(record.endedMs) + "\",\n";
    json += "  \"announced\": " + NumberOrNull(record.announced) + ",\n";
    json += "  \"received\": " + std::to_string(record.received) + ",\n";
    json += std::string("  \"complete\": ") + Boolean(RecordIsComplete(record)) + ",\n";
    json += "  \"exit\": " + NumberOrNull(record.exitCode) + ",\n";
    json += std::string("  \"sha256\": \"") + record.sha256 + "\",\n";
    json += "  \"datasets\": [";
    for (size_t i = 0; i < record.datasets.size(); ++i) {
        const RecordedDataset& dataset = record.datasets[i];
        char fields[256];
        snprintf(fields, sizeof fields,
                 "%s\n    {\"id\": %d, \"frequency\": %d, \"bytes\": %d, \"sha256\": \"%s\", \"cut\": %s, ",
                 i > 0 ? "," : "", (int)dataset.id, (int)dataset.frequency, (int)dataset.bytes, dataset.sha256,
                 Boolean(dataset.cut));
        json += fields;
        json += "\"file\": " + TextOrNull(dataset.file) + ", \"new\": ";
        json += dataset.isNew == RECORD_UNKNOWN ? "null" : Boolean(dataset.isNew == 1);
        json += "}";
    }
    json += record.datasets.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return json;
}

int32_t WriteDownloadRecord(const std::string& path, const DownloadRecord& record, uint32_t* systemError)
{
    std::string json = DownloadRecordJson(record);
    return WriteFileBeside(path.c_str(), BINARY_FILE, WriteText, &json, systemError);
}

std::string RecordPathForDump(const std::string& dumpPath)
{
    const std::string ending = ".bin";
    if (dumpPath.size() > ending.size() && dumpPath.compare(dumpPath.size() - ending.size(), ending.size(), ending) == 0)
        return dumpPath.substr(0, dumpPath.size() - ending.size()) + ".json";
    return dumpPath + ".json";
}
