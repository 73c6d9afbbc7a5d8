// The JSON listing. Its names are fixed and its values integers, booleans and null, written here;
// the one fraction, seconds, is formatted by nlohmann-json, which prints the shortest text that
// reads back as the same double.
#include "dump_json.h"

#include <inttypes.h>

#include <nlohmann/json.hpp>
#include <string>

namespace {

const char* Boolean(bool value)
{
    return value ? "true" : "false";
}

}  // namespace

std::string DumpDatasetsJson(const DumpSurvey& survey)
{
    std::string text = "[";
    for (size_t i = 0; i < survey.datasets.size(); ++i) {
        const DatasetEntry& entry = survey.datasets[i];
        int64_t records = CountSampleRecords(entry);
        std::string seconds = entry.frequency > 0 ? nlohmann::json((double)records / entry.frequency).dump() : "null";
        char fields[256];
        snprintf(fields, sizeof fields,
                 "%s{\"id\": %d, \"frequency\": %d, \"bytes\": %d, \"records\": %" PRId64 ", \"complete\": %s, "
                 "\"seconds\": %s}",
                 i > 0 ? ", " : "", (int)entry.id, (int)entry.frequency, (int)entry.length, records,
                 Boolean(!DatasetIsCutOff(survey, i)), seconds.c_str());
        text += fields;
    }
    return text + "]";
}

void WriteDumpJson(FILE* out, const DumpSurvey& survey)
{
    fprintf(out, "{\"bytes\": %d, \"complete\": %s, \"datasets\": %s}\n", (int)survey.size,
            Boolean(DumpIsComplete(survey)), DumpDatasetsJson(survey).c_str());
}

std::string JsonString(const std::string& text)
{
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
