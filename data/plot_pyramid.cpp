// The plot pyramid: a one-pass build of its finest level from the records, the coarser levels from
// the finer ones, and runs of records split into whole blocks and the records at their ends.
#include "plot_pyramid.h"

#include <algorithm>
#include <utility>

int64_t PlotRecordsRead = 0;

namespace {

// Blocks of the finest level: 16 records while every record holds values (8 bytes each, so the
// block's 13 bytes are a tenth of its payload), 256 otherwise (counters alone are 2 bytes).
const long FINE_BLOCK = 16, MIXED_BLOCK = 256;
const long FAN = 16;           // blocks of a level per block of the one above
const long SUM_BLOCK = 4096;   // records per entry of the sums
const int SUM_FIELDS = 5;      // the three values' sums, the records with values, the counters' sum

enum { PYRAMID_VALUED = 1, PYRAMID_GAP = 2, PYRAMID_GAP_BEFORE = 4, PYRAMID_GAP_AFTER = 8 };

// The extremes of a run without the records they come from.
struct Summary {
    bool valued = false, gap = false, gapBefore = false, gapAfter = false;
    int32_t low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
};

// Where an extreme was found: a block of a level, or a record (level -1).
struct Source {
    int level;
    long index;
};

// Adds the run that follows to into; on equal values the earlier run's extreme stays.
void Merge(Summary* into, const Summary& next, int lines, bool lower[3], bool higher[3])
{
    for (int l = 0; l < lines; ++l) lower[l] = higher[l] = false;
    if (into->valued) {
        into->gapAfter = into->gapAfter || next.gap;
    } else {
        into->gapBefore = into->gap || (next.valued ? next.gapBefore : next.gap);
        into->gapAfter = next.valued && next.gapAfter;
    }
    into->gap = into->gap || next.gap;
    if (!next.valued) return;
    for (int l = 0; l < lines; ++l) {
        lower[l] = !into->valued || next.low[l] < into->low[l];
        higher[l] = !into->valued || next.high[l] > into->high[l];
        if (lower[l]) into->low[l] = next.low[l];
        if (higher[l]) into->high[l] = next.high[l];
    }
    into->valued = true;
}

void MergeSummary(Summary* into, const Summary& next, int lines)
{
    bool lower[3], higher[3];
    Merge(into, next, lines, lower, higher);
}

// A record as a run of one, for the values or for the counter.
Summary RecordSummary(const SampleRecord& record, int lines)
{
    Summary summary;
    if (lines == 1) {
        summary.valued = true;
        summary.low[0] = summary.high[0] = (int32_t)record.counter;
        return summary;
    }
    summary.valued = record.hasValues;
    summary.gap = summary.gapBefore = !record.hasValues;
    for (int v = 0; v < 3 && record.hasValues; ++v) summary.low[v] = summary.high[v] = record.values[v];
    return summary;
}

// When the 16 records at bytes all hold values (8 bytes each): their block appended to level and
// their values added to sums, true. False, with nothing changed, when one of them does not.
bool WholeValuedBlock(const unsigned char* bytes, PyramidLevel* level, int64_t sums[SUM_FIELDS])
{
    for (long i = 0; i < FINE_BLOCK; ++i)
        if ((bytes[8 * i + 2] & 0x80) != 0) return false;
    int32_t low[3], high[3], sum[3] = {0, 0, 0}, counters = 0;
    for (int v = 0; v < 3; ++v) low[v] = high[v] = SampleValue(bytes + 2 + 2 * v);
    for (long i = 0; i < FINE_BLOCK; ++i) {
        const unsigned char* record = bytes + 8 * i;
        counters += ((record[0] & 0x3F) << 8) | record[1];
        for (int v = 0; v < 3; ++v) {
            int32_t value = SampleValue(record + 2 + 2 * v);
            low[v] = std::min(low[v], value);
            high[v] = std::max(high[v], value);
            sum[v] += value;
        }
    }
    for (int v = 0; v < 3; ++v) {
        level->extremes.push_back((int16_t)low[v]);
        sums[v] += sum[v];
    }
    for (int v = 0; v < 3; ++v) level->extremes.push_back((int16_t)high[v]);
    level->flags.push_back(PYRAMID_VALUED);
    sums[3] += FINE_BLOCK;
    sums[4] += counters;
    return true;
}

// A record added to the run being filled: its values, a counter alone, or the counter.
inline void AddValues(Summary* run, const SampleRecord& record)
{
    if (!run->valued) {
        run->valued = true;
        for (int v = 0; v < 3; ++v) run->low[v] = run->high[v] = record.values[v];
        return;
    }
    // Without branches: noisy values would make every comparison a guess.
    for (int v = 0; v < 3; ++v) {
        run->low[v] = std::min(run->low[v], record.values[v]);
        run->high[v] = std::max(run->high[v], record.values[v]);
    }
}

inline void AddGap(Summary* run)
{
    run->gap = true;
    if (run->valued) run->gapAfter = true;
    else run->gapBefore = true;
}

inline void AddCounter(Summary* run, int32_t counter)
{
    if (!run->valued || counter < run->low[0]) run->low[0] = counter;
    if (!run->valued || counter > run->high[0]) run->high[0] = counter;
    run->valued = true;
}

void Append(PyramidLevel* level, const Summary& summary, int lines)
{
    for (int l = 0; l < lines; ++l) level->extremes.push_back((int16_t)summary.low[l]);
    for (int l = 0; l < lines; ++l) level->extremes.push_back((int16_t)summary.high[l]);
    if (lines == 1) return;
    level->flags.push_back((uint8_t)((summary.valued ? PYRAMID_VALUED : 0) | (summary.gap ? PYRAMID_GAP : 0) |
                                     (summary.gapBefore ? PYRAMID_GAP_BEFORE : 0) |
                                     (summary.gapAfter ? PYRAMID_GAP_AFTER : 0)));
}

long BlockCount(const PyramidLevel& level, int lines)
{
    return (long)(level.extremes.size() / (size_t)(2 * lines));
}

Summary Block(const PyramidLevel& level, long index, int lines)
{
    Summary summary;
    const int16_t* extremes = &level.extremes[(size_t)index * (size_t)(2 * lines)];
    for (int l = 0; l < lines; ++l) {
        summary.low[l] = extremes[l];
        summary.high[l] = extremes[lines + l];
    }
    uint8_t flags = lines == 1 ? (uint8_t)PYRAMID_VALUED : level.flags[(size_t)index];
    summary.valued = (flags & PYRAMID_VALUED) != 0;
    summary.gap = (flags & PYRAMID_GAP) != 0;
    summary.gapBefore = (flags & PYRAMID_GAP_BEFORE) != 0;
    summary.gapAfter = (flags & PYRAMID_GAP_AFTER) != 0;
    return summary;
}

// The level above: every FAN blocks merged into one.
PyramidLevel Coarser(const PyramidLevel& below, int lines)
{
    PyramidLevel level;
    level.blockRecords = below.blockRecords * FAN;
    long count = BlockCount(below, lines);
    for (long first = 0; first < count; first += FAN) {
        Summary merged;
        for (long i = first; i < first + FAN && i < count; ++i) MergeSummary(&merged, Block(below, i, lines), lines);
        Append(&level, merged, lines);
    }
    return level;
}

// The finest level as the one pass fills it: the blocks so far, the block being filled, and the
// counter's own level while no record has held values (the dataset may be of counters alone).
struct FineLevel {
    PyramidLevel values, counters;
    Summary filling, fillingCounter;
};

// From blocks of 16 records to blocks of 256, when the first record without values comes: the
// blocks so far become the coarser blocks, the last of them still being filled.
void Widen(FineLevel* fine, long recordsSoFar, std::vector<int32_t>* offsets)
{
    PyramidLevel widened = Coarser(fine->values, 3);
    long whole = recordsSoFar / MIXED_BLOCK;
    Summary filling;
    if (BlockCount(widened, 3) > whole) {
        filling = Block(widened, whole, 3);
        widened.extremes.resize((size_t)whole * 6);
        widened.flags.resize((size_t)whole);
    }
    MergeSummary(&filling, fine->filling, 3);
    fine->values = std::move(widened);
    fine->values.blockRecords = MIXED_BLOCK;
    fine->filling = filling;
    // Every record so far held values: 8 bytes each.
    for (long block = 0; block <= whole; ++block) offsets->push_back((int32_t)(block * MIXED_BLOCK * 8));
}

void AddToSums(int64_t sums[SUM_FIELDS], const SampleRecord& record)
{
    sums[4] += record.counter;
    if (!record.hasValues) return;
    for (int v = 0; v < 3; ++v) sums[v] += record.values[v];
    ++sums[3];
}

size_t LevelBytes(const PyramidLevel& level)
{
    return level.extremes.size() * sizeof(int16_t) + level.flags.size();
}

// Where record index starts in the payload.
int32_t PositionOf(const PlotPyramid& pyramid, long index, long* read)
{
    if (pyramid.recordBytes > 0) return (int32_t)(index * pyramid.recordBytes);
    long start = 0;
    int32_t position = 0;
    if (!pyramid.blockOffsets.empty()) {
        long block = index / pyramid.levels[0].blockRecords;
        start = block * pyramid.levels[0].blockRecords;
        position = pyramid.blockOffsets[(size_t)block];
    }
    SampleRecord skipped = {0, false, {0, 0, 0}};
    for (long i = start; i < index; ++i) NextSampleRecord(pyramid.entry, &position, &skipped);
    *read += index - start;
    return position;
}

// Records read in order, found anew only when the next one asked for is not the one after the last.
struct RecordReader {
    const PlotPyramid* pyramid;
    long next = -1;
    int32_t position = 0;
    long read = 0;
    explicit RecordReader(const PlotPyramid* p) : pyramid(p) {}
    ~RecordReader() { PlotRecordsRead += read; }
    void At(long index, SampleRecord* record)
    {
        if (index != next) position = PositionOf(*pyramid, index, &read);
        NextSampleRecord(pyramid->entry, &position, record);
        next = index + 1;
        ++read;
    }
};

// The first record of a block (a whole level's block, or one record) whose line holds value as
// its lowest (or highest), found by going down the levels.
long FirstWith(const PlotPyramid& pyramid, Source source, int line, int32_t value, bool lowest, RecordReader* reader,
               long* entriesRead)
{
    int lines = pyramid.lines;
    while (source.level > 0) {
        const PyramidLevel& below = pyramid.levels[(size_t)source.level - 1];
        long first = source.index * FAN, count = BlockCount(below, lines);
        long found = first;
        for (long i = first; i < first + FAN && i < count; ++i) {
            ++*entriesRead;
            Summary block = Block(below, i, lines);
            if (block.valued && (lowest ? block.low[line] : block.high[line]) == value) {
                found = i;
                break;
            }
        }
        source = {source.level - 1, found};
    }
    if (source.level < 0) return source.index;
    long first = source.index * pyramid.levels[0].blockRecords;
    long end = first + pyramid.levels[0].blockRecords;
    if (end > pyramid.records) end = pyramid.records;
    SampleRecord record = {0, false, {0, 0, 0}};
    for (long i = first; i < end; ++i) {
        ++*entriesRead;
        reader->At(i, &record);
        Summary one = RecordSummary(record, lines);
        if (one.valued && (lowest ? one.low[line] : one.high[line]) == value) return i;
    }
    return first;
}

// The sums of records 0 to end - 1.
void SumsUpTo(const PlotPyramid& pyramid, long end, int64_t sums[SUM_FIELDS], RecordReader* reader)
{
    long start = 0;
    for (int f = 0; f < SUM_FIELDS; ++f) sums[f] = 0;
    if (!pyramid.prefixSums.empty()) {
        long block = end / SUM_BLOCK;
        start = block * SUM_BLOCK;
        for (int f = 0; f < SUM_FIELDS; ++f) sums[f] = pyramid.prefixSums[(size_t)(block * SUM_FIELDS + f)];
    }
    SampleRecord record = {0, false, {0, 0, 0}};
    for (long i = start; i < end; ++i) {
        reader->At(i, &record);
        AddToSums(sums, record);
    }
}

}  // namespace

void BuildPlotPyramid(const DatasetEntry& entry, PlotPyramid* pyramid)
{
    *pyramid = PlotPyramid();
    pyramid->entry = entry;
    FineLevel fine;
    fine.values.blockRecords = FINE_BLOCK;
    fine.counters.blockRecords = MIXED_BLOCK;
    std::vector<int32_t> offsets;
    int64_t sums[SUM_FIELDS] = {0, 0, 0, 0, 0};
    bool countersToo = true;  // until a record holds values
    int32_t firstBytes = 0;
    bool sameBytes = true;

    SampleRecord record = {0, false, {0, 0, 0}};
    int32_t position = 0;
    long index = 0;
    long blockLeft = FINE_BLOCK, counterLeft = MIXED_BLOCK, sumLeft = 0;  // records until each is whole
    const int32_t length = entry.data != nullptr && entry.length > 0 ? entry.length : 0;
    // Room for the finest level of records that all hold values, taken at once rather than grown
    // by copies; the pass gives it back when the records turn out otherwise.
    size_t fineBlocks = (size_t)length / (8 * FINE_BLOCK) + 1;
    fine.values.extremes.reserve(fineBlocks * 6);
    fine.values.flags.reserve(fineBlocks);
    for (int32_t start = 0;; start = position, ++index) {
        // A whole block of records that all hold values, read straight from the payload: the
        // common case, and the one pass's hot path.
        if (fine.values.blockRecords == FINE_BLOCK && blockLeft == FINE_BLOCK && sumLeft >= FINE_BLOCK &&
            length - start >= 8 * FINE_BLOCK + 2 && WholeValuedBlock(entry.data + start, &fine.values, sums)) {
            if (index == 0) firstBytes = 8;
            else if (firstBytes != 8) sameBytes = false;
            countersToo = false;
            start += 8 * FINE_BLOCK;
            position = start;
            index += FINE_BLOCK;
            sumLeft -= FINE_BLOCK;
        }
        if (!NextSampleRecord(entry, &position, &record)) break;
        if (sumLeft == 0) {
            pyramid->prefixSums.insert(pyramid->prefixSums.end(), sums, sums + SUM_FIELDS);
            sumLeft = SUM_BLOCK;
        }
        --sumLeft;
        AddToSums(sums, record);
        bool last = length - position < 2;
        if (index == 0) firstBytes = position - start;
        else if (!last && position - start != firstBytes) sameBytes = false;

        if (!record.hasValues && !last && fine.values.blockRecords == FINE_BLOCK) {
            if (index > 0) Widen(&fine, index, &offsets);
            else fine.values = PyramidLevel();
            fine.values.blockRecords = MIXED_BLOCK;
            blockLeft = MIXED_BLOCK - index % MIXED_BLOCK;
        }
        if (blockLeft == MIXED_BLOCK && fine.values.blockRecords == MIXED_BLOCK &&
            index / MIXED_BLOCK >= (long)offsets.size())
            offsets.push_back(start);
        if (record.hasValues) {
            countersToo = false;
            AddValues(&fine.filling, record);
        } else {
            AddGap(&fine.filling);
        }
        if (countersToo) {
            AddCounter(&fine.fillingCounter, (int32_t)record.counter);
            if (--counterLeft == 0) {
                Append(&fine.counters, fine.fillingCounter, 1);
                fine.fillingCounter = Summary();
                counterLeft = MIXED_BLOCK;
            }
        }
        if (--blockLeft == 0) {
            Append(&fine.values, fine.filling, 3);
            fine.filling = Summary();
            blockLeft = fine.values.blockRecords;
        }
    }
    PlotRecordsRead += index;
    pyramid->records = index;
    pyramid->withValues = (long)sums[3];
    if (index == 0) {
        pyramid->prefixSums.clear();
        return;
    }
    pyramid->prefixSums.insert(pyramid->prefixSums.end(), sums, sums + SUM_FIELDS);
    pyramid->recordBytes = sameBytes ? firstBytes : 0;

    pyramid->lines = pyramid->withValues > 0 ? 3 : 1;
    PyramidLevel& finest = pyramid->lines == 3 ? fine.values : fine.counters;
    Summary& filling = pyramid->lines == 3 ? fine.filling : fine.fillingCounter;
    if (index % finest.blockRecords != 0) Append(&finest, filling, pyramid->lines);
    Summary whole;
    for (long i = 0; i < BlockCount(finest, pyramid->lines); ++i)
        MergeSummary(&whole, Block(finest, i, pyramid->lines), pyramid->lines);
    for (int l = 0; l < pyramid->lines; ++l) {
        pyramid->low[l] = whole.low[l];
        pyramid->high[l] = whole.high[l];
    }

    pyramid->levels.push_back(finest);
    fine = FineLevel();
    while (BlockCount(pyramid->levels.back(), pyramid->lines) > 1)
        pyramid->levels.push_back(Coarser(pyramid->levels.back(), pyramid->lines));
    if (pyramid->recordBytes == 0 && pyramid->levels[0].blockRecords == MIXED_BLOCK) pyramid->blockOffsets = offsets;
    // A dataset too small for its pyramid to stay within an eighth of its payload is read record
    // by record.
    if (PlotPyramidBytes(*pyramid) > (size_t)entry.length / 8) {
        pyramid->levels.clear();
        pyramid->blockOffsets.clear();
        pyramid->prefixSums.clear();
    }
}

size_t PlotPyramidBytes(const PlotPyramid& pyramid)
{
    size_t bytes = pyramid.blockOffsets.size() * sizeof(int32_t) + pyramid.prefixSums.size() * sizeof(int64_t);
    for (const PyramidLevel& level : pyramid.levels) bytes += LevelBytes(level);
    return bytes;
}

RunExtremes PlotRunExtremes(const PlotPyramid& pyramid, long first, long end, long* entriesRead)
{
    long read = 0;
    RecordReader reader(&pyramid);
    int lines = pyramid.lines;
    Summary run;
    Source lowAt[3] = {}, highAt[3] = {};
    SampleRecord record = {0, false, {0, 0, 0}};
    for (long at = first; at < end;) {
        int level = (int)pyramid.levels.size() - 1;
        for (; level >= 0; --level) {
            long size = pyramid.levels[(size_t)level].blockRecords;
            long blockEnd = at + size < pyramid.records ? at + size : pyramid.records;
            if (at % size == 0 && blockEnd <= end) break;
        }
        Summary piece;
        Source source;
        ++read;
        if (level >= 0) {
            long size = pyramid.levels[(size_t)level].blockRecords;
            piece = Block(pyramid.levels[(size_t)level], at / size, lines);
            source = {level, at / size};
            at += size;
        } else {
            reader.At(at, &record);
            piece = RecordSummary(record, lines);
            source = {-1, at};
            ++at;
        }
        bool lower[3], higher[3];
        Merge(&run, piece, lines, lower, higher);
        for (int l = 0; l < lines; ++l) {
            if (lower[l]) lowAt[l] = source;
            if (higher[l]) highAt[l] = source;
        }
    }
    RunExtremes extremes = {run.valued, run.gap, run.gapBefore, run.gapAfter, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
                            {0, 0, 0}};
    for (int l = 0; l < lines && run.valued; ++l) {
        extremes.low[l] = run.low[l];
        extremes.high[l] = run.high[l];
        extremes.lowIndex[l] = FirstWith(pyramid, lowAt[l], l, run.low[l], true, &reader, &read);
        extremes.highIndex[l] = FirstWith(pyramid, highAt[l], l, run.high[l], false, &reader, &read);
    }
    if (entriesRead != nullptr) *entriesRead += read;
    return extremes;
}

void PlotRunSums(const PlotPyramid& pyramid, long first, long end, int64_t sums[3], long* valued)
{
    RecordReader reader(&pyramid);
    int64_t before[SUM_FIELDS], upTo[SUM_FIELDS];
    SumsUpTo(pyramid, first, before, &reader);
    SumsUpTo(pyramid, end, upTo, &reader);
    if (pyramid.lines == 1) {
        sums[0] = upTo[4] - before[4];
        *valued = end - first;
        return;
    }
    for (int v = 0; v < 3; ++v) sums[v] = upTo[v] - before[v];
    *valued = (long)(upTo[3] - before[3]);
}

void PlotRecordAt(const PlotPyramid& pyramid, long index, SampleRecord* record)
{
    RecordReader reader(&pyramid);
    reader.At(index, record);
}

int32_t PlotRecordPosition(const PlotPyramid& pyramid, long index)
{
    long read = 0;
    int32_t position = PositionOf(pyramid, index, &read);
    PlotRecordsRead += read;
    return position;
}
