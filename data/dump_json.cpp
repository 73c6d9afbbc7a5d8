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

void WriteDumpDatasetsJson(FILE* out, const DumpSurvey& survey)
{
    fputc('[', out);
    DatasetWalk walk;
    StartDatasetWalk(survey, &walk);
    DatasetEntry entry;
    while (NextDataset(&walk, &entry)) {
        int64_t records = CountSampleRecords(entry);
        char seconds[64] = "null";
        if (entry.frequency > 0) {
            std::string shortest = nlohmann::json((double)records / entry.frequency).dump();
            snprintf(seconds, sizeof seconds, "%s", shortest.c_str());
        }
        fprintf(out,
                "%s{\"id\": %d, \"frequency\": %d, \"bytes\": %d, \"records\": %" PRId64 ", \"complete\": %s, "
                "\"seconds\": %s}",
                walk.index > 0 ? ", " : "", (int)entry.id, (int)entry.frequency, (int)entry.length, records,
                Boolean(!DatasetIsCutOff(survey, walk.index)), seconds);
    }
    fputc(']', out);
}

void WriteDumpJson(FILE* out, const DumpSurvey& survey)
{
    fprintf(out, "{\"bytes\": %d, \"complete\": %s, \"datasets\": ", (int)survey.size, Boolean(DumpIsComplete(survey)));
    WriteDumpDatasetsJson(out, survey);
    fputs("}\n", out);
}

std::string JsonString(const std::string& text)
{
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
