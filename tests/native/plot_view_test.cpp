// The plot view over its min/max pyramid: any span thinned as a record-by-record pass over its
// records thins it, a one-record spike kept at every zoom and pan, the pyramid's memory, the
// span's moves, the readings against the CSV export and a computation here, and the copy text.
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "data/plot_view.h"
#include "support/cli_program.h"
#include "support/dump_records.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"

namespace {

DatasetEntry EntryOf(const std::string& payload, int frequency)
{
    return {7, frequency, (int32_t)payload.size(), payload.empty() ? nullptr : (const unsigned char*)payload.data()};
}

// A record as the test keeps it.
struct Record {
    bool hasValues;
    int counter;
    int values[3];
};

// Records of values (a slow wave with noise) with a counter alone at random, one in every
// gapEvery on average (0: none).
std::vector<Record> MixedRecords(long count, int gapEvery, uint32_t seed)
{
    std::vector<Record> records;
    uint32_t state = seed;
    for (long i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        bool gap = gapEvery > 0 && (state >> 16) % (uint32_t)gapEvery == 0;
        Record record = {!gap, (int)(i % 16384), {0, 0, 0}};
        for (int v = 0; v < 3; ++v) {
            state = state * 1103515245u + 12345u;
            record.values[v] = (int)(800 * sin(i / (300.0 + 200 * v))) + (int)((state >> 16) % 401) - 200;
        }
        records.push_back(record);
    }
    return records;
}

std::vector<Record> CounterRecords(long count)
{
    std::vector<Record> records;
    for (long i = 0; i < count; ++i) records.push_back({false, (int)((i * 37 + i / 1000) % 16384), {0, 0, 0}});
    return records;
}

std::string PayloadOf(const std::vector<Record>& records)
{
    std::string payload;
    for (const Record& r : records)
        payload += r.hasValues ? CounterWithValues(r.counter, r.values[0], r.values[1], r.values[2]) : CounterAlone(r.counter);
    return payload;
}

// The lines of records first to first + count - 1 over columns, thinned record by record: each
// column's lowest and highest (the first of equals) in the order they came, a run broken after
// a counter alone.
std::vector<PlotLine> ThinnedByHand(const std::vector<Record>& records, bool counter, long first, long count,
                                    long columns)
{
    int lines = counter ? 1 : 3;
    std::vector<PlotLine> result((size_t)lines);
    for (int l = 0; l < lines; ++l) {
        bool gap = false, open = false, broken = false;
        long column = -1;
        PlotPoint low = {0, 0}, high = {0, 0};
        auto flush = [&] {
            if (!open) return;
            std::vector<std::vector<PlotPoint>>& runs = result[(size_t)l].runs;
            if (broken || runs.empty()) runs.emplace_back();
            bool lowFirst = low.index <= high.index;
            runs.back().push_back(lowFirst ? low : high);
            if (low.index != high.index) runs.back().push_back(lowFirst ? high : low);
        };
        for (long i = first; i < first + count; ++i) {
            const Record& r = records[(size_t)i];
            if (!counter && !r.hasValues) {
                gap = true;
                continue;
            }
            PlotPoint point = {i, counter ? r.counter : r.values[l]};
            long c = (long)((double)(i - first) * columns / count);
            if (!open || c != column) {
                flush();
                open = true;
                broken = gap;
                gap = false;
                column = c;
                low = high = point;
            } else {
                if (point.value < low.value) low = point;
                if (point.value > high.value) high = point;
            }
        }
        flush();
    }
    return result;
}

void ExpectSameLines(const std::vector<PlotLine>& lines, const std::vector<PlotLine>& expected)
{
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t l = 0; l < lines.size(); ++l) {
        ASSERT_EQ(lines[l].runs.size(), expected[l].runs.size()) << "line " << l;
        for (size_t r = 0; r < lines[l].runs.size(); ++r) {
            const std::vector<PlotPoint>& run = lines[l].runs[r];
            const std::vector<PlotPoint>& wanted = expected[l].runs[r];
            ASSERT_EQ(run.size(), wanted.size()) << "line " << l << " run " << r;
            for (size_t p = 0; p < run.size(); ++p) {
                ASSERT_EQ(run[p].index, wanted[p].index) << "line " << l << " run " << r << " point " << p;
                ASSERT_EQ(run[p].value, wanted[p].value) << "line " << l << " run " << r << " point " << p;
            }
        }
    }
}

TEST(PlotView, AnySpanIsThinnedAsARecordByRecordPassOverItsRecordsThinsIt)
{
    struct Shape {
        const char* name;
        std::vector<Record> records;
        bool counter;
    };
    std::vector<Record> cutTail = MixedRecords(20001, 0, 5);
    cutTail.back().hasValues = false;  // the dump's end cut its values off
    const Shape shapes[] = {
        {"values alone", MixedRecords(70000, 0, 1), false},
        {"a counter alone in every 100", MixedRecords(60000, 100, 2), false},
        {"counters alone more often than not", MixedRecords(30000, 2, 3), false},
        {"counters alone", CounterRecords(50000), true},
        {"values with the last record cut", cutTail, false},
        {"a small dataset", MixedRecords(37, 5, 4), false},
    };
    for (const Shape& shape : shapes) {
        std::string payload = PayloadOf(shape.records);
        PlotView view;
        OpenPlotView(EntryOf(payload, 25), &view);
        long n = (long)shape.records.size();
        ASSERT_EQ(view.pyramid.records, n) << shape.name;
        const long spans[][2] = {{0, n}, {0, std::min(n, 1000L)}, {n / 3, std::min(n - n / 3, 777L)},
                                 {n - std::min(n, 500L), std::min(n, 500L)}, {n / 2, std::min(n - n / 2, 10L)}};
        for (const auto& span : spans) {
            for (long columns : {1L, 13L, 540L, 810L}) {
                SCOPED_TRACE(testing::Message() << shape.name << ", records " << span[0] << " + " << span[1] << ", "
                                                << columns << " columns");
                view.first = span[0];
                view.count = span[1];
                DatasetPlot plot = PlotViewPlot(view, columns, nullptr);
                EXPECT_EQ(plot.kind, shape.counter ? PLOT_COUNTER : PLOT_VALUES);
                ExpectSameLines(plot.lines, ThinnedByHand(shape.records, shape.counter, span[0], span[1], columns));
                // The value axis fits the records shown, a twentieth of their range to spare.
                int low = 99999, high = -99999;
                for (long i = span[0]; i < span[0] + span[1]; ++i) {
                    const Record& r = shape.records[(size_t)i];
                    for (int l = 0; l < (shape.counter ? 1 : 3); ++l) {
                        if (!shape.counter && !r.hasValues) continue;
                        int value = shape.counter ? r.counter : r.values[l];
                        low = std::min(low, value), high = std::max(high, value);
                    }
                }
                if (low <= high) {
                    double margin = low == high ? 1 : (high - low) / 20.0;
                    EXPECT_NEAR(plot.value.low, low - margin, 1e-9);
                    EXPECT_NEAR(plot.value.high, high + margin, 1e-9);
                }
                EXPECT_NEAR(plot.time.low, span[0] / 25.0, 1e-9);
                EXPECT_NEAR(plot.time.high, (span[0] + span[1]) / 25.0, 1e-9);
            }
        }
    }
}

bool HasPoint(const PlotLine& line, long index, int32_t value)
{
    for (const std::vector<PlotPoint>& run : line.runs)
        for (const PlotPoint& point : run)
            if (point.index == index && point.value == value) return true;
    return false;
}

TEST(PlotView, AOneRecordSpikeStaysInTheLinesAtEveryZoomAndPan)
{
    // The largest dataset a dump holds, x at 2047 for one record and a wave with noise elsewhere.
    const long records = 2097150, spike = 1234567;
    std::vector<Record> all = MixedRecords(records, 0, 9);
    all[(size_t)spike].values[0] = 2047;
    std::string payload = PayloadOf(all);
    PlotView view;
    OpenPlotView(EntryOf(payload, 100), &view);
    EXPECT_LE(PlotPyramidBytes(view.pyramid), payload.size() / 8);
    int zooms = 0;
    for (; zooms < 40; ++zooms) {
        long step = std::max(1L, view.count / 10);
        long from = std::max(0L, spike - view.count + 1), to = std::min(spike, records - view.count);
        for (long first = from; first <= to; first = first == to ? to + 1 : std::min(to, first + step)) {
            SCOPED_TRACE(testing::Message() << view.count << " records from " << first);
            view.first = first;
            long read = 0;
            DatasetPlot plot = PlotViewPlot(view, 540, &read);
            ASSERT_TRUE(HasPoint(plot.lines[0], spike, 2047));
            EXPECT_GE(plot.value.high, 2047);
            // Blocks and records in the hundreds a column (the whole span: about 140), not the
            // span's thousands of records a column.
            EXPECT_LE(read, 200 * 540);
        }
        if (view.count == PLOT_VIEW_FEWEST) break;
        ZoomPlotView(&view, 0.5, 0.5);
    }
    EXPECT_EQ(zooms, 18) << "from 2,097,150 records down to 10 by halves";
}

TEST(PlotPyramid, StaysWithinAnEighthOfThePayload)
{
    const struct {
        const char* name;
        std::vector<Record> records;
    } cases[] = {
        {"values", MixedRecords(300000, 0, 11)},
        {"counters alone", CounterRecords(500000)},
        {"a counter alone in every 3", MixedRecords(300000, 3, 12)},
        {"one record with values among counters", [] {
             std::vector<Record> r = CounterRecords(400000);
             r[200000].hasValues = true;
             return r;
         }()},
    };
    for (const auto& c : cases) {
        std::string payload = PayloadOf(c.records);
        PlotPyramid pyramid;
        BuildPlotPyramid(EntryOf(payload, 50), &pyramid);
        EXPECT_FALSE(pyramid.levels.empty()) << c.name;
        EXPECT_LE(PlotPyramidBytes(pyramid), payload.size() / 8) << c.name;
    }
}

TEST(PlotView, ZoomPanAndSpanKeepTheViewInsideTheDataset)
{
    std::string payload = PayloadOf(MixedRecords(1000, 0, 3));
    PlotView view;
    OpenPlotView(EntryOf(payload, 10), &view);
    const struct {
        const char* step;
        std::function<void(PlotView*)> act;
        long first, count;
    } steps[] = {
        // Record 250 is a quarter across the whole span; halved, it stays a quarter across.
        {"zoom in about a quarter", [](PlotView* v) { ZoomPlotView(v, 0.5, 0.25); }, 125, 500},
        {"zoom in about the middle", [](PlotView* v) { ZoomPlotView(v, 0.5, 0.5); }, 250, 250},
        {"pan right", [](PlotView* v) { PanPlotView(v, 25); }, 275, 250},
        {"pan past the end", [](PlotView* v) { PanPlotView(v, 5000); }, 750, 250},
        {"zoom out about the right end", [](PlotView* v) { ZoomPlotView(v, 2, 1); }, 500, 500},
        {"zoom out past the whole", [](PlotView* v) { ZoomPlotView(v, 8, 0.5); }, 0, 1000},
        {"zoom in far", [](PlotView* v) { for (int i = 0; i < 12; ++i) ZoomPlotView(v, 0.5, 0); }, 0, 10},
        {"pan before the start", [](PlotView* v) { PanPlotView(v, -3); }, 0, 10},
        {"move to a record", [](PlotView* v) { MovePlotViewTo(v, 400); }, 400, 10},
        {"whole", [](PlotView* v) { ShowWholePlotView(v); }, 0, 1000},
        // 10 Hz: 12.25 s to 20 s is records 122 to 199.
        {"a span in seconds", [](PlotView* v) { ShowPlotViewSpan(v, 12.25, 20); }, 122, 78},
        {"a span of one record, widened", [](PlotView* v) { ShowPlotViewSpan(v, 50, 50.1); }, 496, 10},
        {"a span past the end, cut", [](PlotView* v) { ShowPlotViewSpan(v, 95, 200); }, 950, 50},
        {"a span after the end, refused", [](PlotView* v) { EXPECT_FALSE(ShowPlotViewSpan(v, 100, 200)); }, 950, 50},
    };
    for (const auto& s : steps) {
        s.act(&view);
        EXPECT_EQ(view.first, s.first) << s.step;
        EXPECT_EQ(view.count, s.count) << s.step;
    }
    // A dataset smaller than the fewest shows them all.
    PlotView small;
    std::string few = PayloadOf(MixedRecords(4, 0, 3));
    OpenPlotView(EntryOf(few, 10), &small);
    ZoomPlotView(&small, 0.5, 0.5);
    EXPECT_EQ(small.count, 4);
}

// The readings' rows, with the minus sign made ASCII for reading the numbers.
std::vector<std::string> ReadingRows(const PlotView& view)
{
    std::string text = PlotViewReadings(view);
    for (size_t at; (at = text.find("\xE2\x88\x92")) != std::string::npos;) text.replace(at, 3, "-");
    std::vector<std::string> rows;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        rows.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return rows;
}

// The number after label in text.
double After(const std::string& text, const std::string& label)
{
    size_t at = text.find(label);
    if (at == std::string::npos) return NAN;
    std::string number = text.substr(at + label.size());
    for (char& c : number)
        if (c == ',') c = '.';
    return strtod(number.c_str(), nullptr);
}

TEST(PlotView, TheReadingsAtTheCursorsAreTheRecordsTheCsvExportWrites)
{
    ScratchWorkingFolder scratch;
    std::vector<Record> records = MixedRecords(3000, 7, 21);
    WriteBytes("dump.bin", DumpRecord(7, 25, PayloadOf(records)));
    ProgramRun run = Cli({"export", "dump.bin", "--format", "csv", "-o", "csv", "-q"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // "time_s,counter,x,y,z", then a row a record.
    std::vector<std::string> rows;
    std::string csv = ReadBytes("csv/id_7.csv");
    for (size_t start = 0; start < csv.size();) {
        size_t end = csv.find("\r\n", start);
        rows.push_back(csv.substr(start, end - start));
        start = end + 2;
    }
    ASSERT_EQ(rows.size(), records.size() + 1);

    std::string payload = PayloadOf(records);
    PlotView view;
    OpenPlotView(EntryOf(payload, 25), &view);
    long gap = -1;
    for (size_t i = 0; i < records.size() && gap < 0; ++i)
        if (!records[i].hasValues) gap = (long)i;
    for (long index : {0L, 1L, 1234L, 2999L, gap}) {
        SCOPED_TRACE(rows[(size_t)index + 1]);
        SetPlotCursor(&view, PLOT_CURSOR_A, index);
        std::string row = ReadingRows(view)[0];
        std::vector<std::string> cells;
        std::string csvRow = rows[(size_t)index + 1];
        for (size_t start = 0; start <= csvRow.size();) {
            size_t end = csvRow.find(',', start);
            if (end == std::string::npos) end = csvRow.size();
            cells.push_back(csvRow.substr(start, end - start));
            start = end + 1;
        }
        ASSERT_EQ(cells.size(), 5u);
        EXPECT_EQ(row.rfind("A: t = ", 0), 0u) << row;
        EXPECT_NEAR(After(row, "t = "), atof(cells[0].c_str()), 0.0005) << row;
        if (cells[2].empty()) {
            EXPECT_EQ(After(row, "r\xC3\xA4knare = "), atof(cells[1].c_str())) << row;
            continue;
        }
        EXPECT_EQ(After(row, "   x = "), atof(cells[2].c_str())) << row;
        EXPECT_EQ(After(row, "   y = "), atof(cells[3].c_str())) << row;
        EXPECT_EQ(After(row, "   z = "), atof(cells[4].c_str())) << row;
    }
}

TEST(PlotView, MinimumMeanAndMaximumBetweenTheCursors)
{
    std::vector<Record> records = MixedRecords(50000, 9, 33);
    for (long i = 30000; i < 30010; ++i) records[(size_t)i].hasValues = false;
    std::string payload = PayloadOf(records);
    PlotView view;
    OpenPlotView(EntryOf(payload, 50), &view);
    const long pairs[][2] = {{100, 40000}, {40000, 100}, {7, 7}, {0, 49999}, {12345, 12346}, {30001, 30008}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(testing::Message() << "A at " << pair[0] << ", B at " << pair[1]);
        SetPlotCursor(&view, PLOT_CURSOR_A, pair[0]);
        SetPlotCursor(&view, PLOT_CURSOR_B, pair[1]);
        std::vector<std::string> rows = ReadingRows(view);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[1].rfind("B: t = ", 0), 0u);
        const std::string& between = rows[2];
        EXPECT_NEAR(After(between, "\xCE\x94t = "), labs(pair[1] - pair[0]) / 50.0, 0.0005) << between;
        long first = std::min(pair[0], pair[1]), last = std::max(pair[0], pair[1]);
        for (int v = 0; v < 3; ++v) {
            int low = 99999, high = -99999;
            double sum = 0;
            long valued = 0;
            for (long i = first; i <= last; ++i) {
                const Record& r = records[(size_t)i];
                if (!r.hasValues) continue;
                low = std::min(low, r.values[v]), high = std::max(high, r.values[v]);
                sum += r.values[v];
                ++valued;
            }
            std::string name = std::string("xyz").substr((size_t)v, 1);
            if (valued == 0) {
                EXPECT_NE(between.find("inga v\xC3\xA4rden mellan A och B"), std::string::npos) << between;
                continue;
            }
            size_t at = between.find(name + ": min ");
            ASSERT_NE(at, std::string::npos) << between;
            std::string field = between.substr(at, between.find("   ", at) - at);
            EXPECT_EQ(After(field, ": min "), low) << field;
            EXPECT_NEAR(After(field, " / medel "), sum / valued, 0.05) << field;
            EXPECT_EQ(After(field, " / max "), high) << field;
        }
    }
}

TEST(PlotView, TheCopyOfASmallSpanIsTheRecordsShownInRowsWithTheGivenDecimalMark)
{
    // 4 Hz: records 4 to 9 are 1 s to 2.25 s; record 6 holds a counter alone.
    std::string payload;
    for (int i = 0; i < 12; ++i) payload += i == 6 ? CounterAlone(6) : CounterWithValues(i, 10 * i, -i, 2047 - i);
    PlotView view;
    OpenPlotView(EntryOf(payload, 4), &view);
    ASSERT_TRUE(ShowPlotViewSpan(&view, 1, 2.5));
    ASSERT_EQ(view.first, 2);  // widened to ten records about the middle
    view.first = 4;
    view.count = 6;
    long rows = 0;
    EXPECT_EQ(PlotViewCopyText(view, ",", PLOT_VIEW_MOST_ROWS, &rows),
              "t (s)\tx\ty\tz\r\n1\t40\t-4\t2043\r\n1,25\t50\t-5\t2042\r\n1,5\t\t\t\r\n"
              "1,75\t70\t-7\t2040\r\n2\t80\t-8\t2039\r\n2,25\t90\t-9\t2038\r\n");
    EXPECT_EQ(rows, 6);
    EXPECT_EQ(PlotViewCopyText(view, ".", 2, &rows), "t (s)\tx\ty\tz\r\n1\t40\t-4\t2043\r\n1.25\t50\t-5\t2042\r\n");
    EXPECT_EQ(rows, 2) << "at most the rows asked for";

    // Counters alone at 3 Hz (a third of a second to six places), and at 0 Hz the record number.
    std::string counters = CounterAlone(100) + CounterAlone(200) + CounterAlone(16383);
    OpenPlotView(EntryOf(counters, 3), &view);
    EXPECT_EQ(PlotViewCopyText(view, ",", PLOT_VIEW_MOST_ROWS, &rows),
              "t (s)\tr\xC3\xA4knare\r\n0\t100\r\n0,333333\t200\r\n0,666667\t16383\r\n");
    OpenPlotView(EntryOf(counters, 0), &view);
    EXPECT_EQ(PlotViewCopyText(view, ",", PLOT_VIEW_MOST_ROWS, &rows), "nr\tr\xC3\xA4knare\r\n0\t100\r\n1\t200\r\n2\t16383\r\n");
}

TEST(PlotView, TheReadingsOfOneCursorOfCountersAndAtNoughtHertz)
{
    std::string payload = CounterWithValues(0, -1135, 757, 1755) + CounterAlone(123) + CounterWithValues(2, 5, 5, 5);
    PlotView view;
    OpenPlotView(EntryOf(payload, 8), &view);
    EXPECT_EQ(PlotViewReadings(view), "") << "no cursor, no readings";
    SetPlotCursor(&view, PLOT_CURSOR_A, 0);
    EXPECT_EQ(PlotViewReadings(view), "A: t = 0,000 s   x = \xE2\x88\x92" "1135   y = 757   z = 1755");
    SetPlotCursor(&view, PLOT_CURSOR_A, 1);
    EXPECT_EQ(PlotViewReadings(view), "A: t = 0,125 s   r\xC3\xA4knare = 123");
    SetPlotCursor(&view, PLOT_CURSOR_B, 2);
    EXPECT_EQ(PlotViewReadings(view), "A: t = 0,125 s   r\xC3\xA4knare = 123\r\nB: t = 0,250 s   x = 5   y = 5   z = 5\r\n"
                                      "\xCE\x94t = 0,125 s   x: min 5 / medel 5,0 / max 5   y: min 5 / medel 5,0 / max 5   "
                                      "z: min 5 / medel 5,0 / max 5");
    ClearPlotCursors(&view);
    EXPECT_EQ(PlotViewReadings(view), "");
    OpenPlotView(EntryOf(payload, 0), &view);
    SetPlotCursor(&view, PLOT_CURSOR_B, 0);
    SetPlotCursor(&view, PLOT_CURSOR_A, 2);
    EXPECT_EQ(PlotViewReadings(view), "A: nr = 2   x = 5   y = 5   z = 5\r\nB: nr = 0   x = \xE2\x88\x92" "1135   y = 757   "
                                      "z = 1755\r\n\xCE\x94nr = 2   x: min \xE2\x88\x92" "1135 / medel \xE2\x88\x92" "565,0 / max 5   "
                                      "y: min 5 / medel 381,0 / max 757   z: min 5 / medel 880,0 / max 1755");
}

}  // namespace
