// SurveyDump: the program's decoder run, without its log lines, over the dump in rounds of a fixed
// capacity, each round starting where the previous one stopped, since records are laid end to end.
#include "dump_survey.h"

#include "sample_records.h"

static const int32_t ROUND_CAPACITY = 4096;

void SurveyDump(const unsigned char* dump, int32_t size, DumpSurvey* survey)
{
    static const unsigned char nothing = 0;
    *survey = DumpSurvey();
    survey->size = size > 0 ? size : 0;
    if (survey->size == 0) return;
    int32_t offset = 0;
    for (;;) {
        size_t start = survey->datasets.size();
        survey->datasets.resize(start + ROUND_CAPACITY);
        int32_t count = ROUND_CAPACITY;
        const unsigned char* rest = offset < size ? dump + offset : &nothing;
        if (DecodeDumpSilently(rest, size - offset, &survey->datasets[start], &count) != 0) count = 0;
        survey->datasets.resize(start + count);
        if (count > 0) {
            const DatasetEntry& last = survey->datasets.back();
            offset = (int32_t)(last.data - dump) + last.length;
        }
        if (count < ROUND_CAPACITY) break;
    }
    survey->headerBytesLeft = size - offset;  // the decoder drops a header cut short
    if (!survey->datasets.empty()) {
        const DatasetEntry& last = survey->datasets.back();
        survey->announcedPayload = ReadRecordHeader(last.data - RECORD_HEADER_SIZE).announced;
        survey->missingPayload = survey->announcedPayload - last.length;
    }
}

bool DumpIsComplete(const DumpSurvey& survey)
{
    return survey.missingPayload == 0 && survey.headerBytesLeft == 0;
}

bool DatasetIsCutOff(const DumpSurvey& survey, size_t index)
{
    return index + 1 == survey.datasets.size() && survey.missingPayload > 0;
}

int64_t CountSampleRecords(const DatasetEntry& entry)
{
    int64_t count = 0;
    int32_t position = 0;
    SampleRecord record;
    while (NextSampleRecord(entry, &position, &record)) ++count;
    return count;
}
