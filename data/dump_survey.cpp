// SurveyDump and the walks: the program's decoder run, without its log lines, over the dump in
// rounds of a fixed capacity, each round starting where the previous one stopped, since records
// are laid end to end.
#include "dump_survey.h"

#include "sample_records.h"

static const int32_t ROUND_CAPACITY = 4096;

void StartDatasetWalk(const DumpSurvey& survey, DatasetWalk* walk)
{
    walk->survey = &survey;
    walk->round.clear();
    walk->next = 0;
    walk->offset = 0;
    walk->decodedAll = survey.size <= 0 || survey.dump == nullptr;
    walk->index = (size_t)-1;
}

// The round after the one given: the records from walk->offset on, at most ROUND_CAPACITY.
static void DecodeRound(DatasetWalk* walk)
{
    const DumpSurvey& survey = *walk->survey;
    walk->round.resize(ROUND_CAPACITY);
    int32_t count = ROUND_CAPACITY;
    int32_t left = survey.size - walk->offset;
    if (left <= 0 || DecodeDumpSilently(survey.dump + walk->offset, left, walk->round.data(), &count) != 0) count = 0;
    walk->round.resize((size_t)count);
    walk->next = 0;
    if (count > 0) {
        const DatasetEntry& last = walk->round.back();
        walk->offset = (int32_t)(last.data - survey.dump) + last.length;
    }
    walk->decodedAll = count < ROUND_CAPACITY;
}

bool NextDataset(DatasetWalk* walk, DatasetEntry* entry)
{
    if (walk->next == walk->round.size()) {
        if (walk->decodedAll) return false;
        DecodeRound(walk);
        if (walk->round.empty()) return false;
    }
    *entry = walk->round[walk->next++];
    ++walk->index;
    return true;
}

void SurveyDump(const unsigned char* dump, int32_t size, DumpSurvey* survey)
{
    *survey = DumpSurvey();
    survey->dump = dump;
    survey->size = dump != nullptr && size > 0 ? size : 0;
    DatasetWalk walk;
    StartDatasetWalk(*survey, &walk);
    DatasetEntry entry;
    int32_t end = 0;
    while (NextDataset(&walk, &entry)) {
        ++survey->count;
        survey->last = entry;
        end = (int32_t)(entry.data - dump) + entry.length;
    }
    survey->headerBytesLeft = survey->size - end;  // the decoder drops a header cut short
    if (survey->count > 0) {
        survey->announcedPayload = ReadRecordHeader(survey->last.data - RECORD_HEADER_SIZE).announced;
        survey->missingPayload = survey->announcedPayload - survey->last.length;
    }
}

bool DumpIsComplete(const DumpSurvey& survey)
{
    return survey.missingPayload == 0 && survey.headerBytesLeft == 0;
}

bool DatasetIsCutOff(const DumpSurvey& survey, size_t index)
{
    return index + 1 == survey.count && survey.missingPayload > 0;
}

int64_t CountSampleRecords(const DatasetEntry& entry)
{
    int64_t count = 0;
    int32_t position = 0;
    SampleRecord record;
    while (NextSampleRecord(entry, &position, &record)) ++count;
    return count;
}
