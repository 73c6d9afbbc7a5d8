// The plot model that the SVG writer and the program's preview both draw: the axes fitted to the
// data, the lines thinned to each column's lowest and highest value, the breaks at counters alone,
// and what a dataset without records or of counters alone gives. Expected values are worked out
// by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/plot_model.h"
#include "support/dump_records.h"

namespace {

DatasetEntry EntryOf(const std::string& payload, int frequency)
{
    return {7, frequency, (int32_t)payload.size(), payload.empty() ? nullptr : (const unsigned char*)payload.data()};
}

std::vector<PlotPoint> Points(std::initializer_list<std::pair<long, int32_t>> points)
{
    std::vector<PlotPoint> list;
    for (const auto& point : points) list.push_back({point.first, point.second});
    return list;
}

void ExpectRun(const std::vector<PlotPoint>& run, const std::vector<PlotPoint>& expected)
{
    ASSERT_EQ(run.size(), expected.size());
    for (size_t i = 0; i < run.size(); ++i) {
        EXPECT_EQ(run[i].index, expected[i].index) << "point " << i;
        EXPECT_EQ(run[i].value, expected[i].value) << "point " << i;
    }
}

struct AxisCase {
    const char* name;
    std::string payload;
    int frequency;
    DatasetPlotKind kind;
    bool timed;
    PlotAxis time, value;
    std::vector<double> timeTicks, valueTicks;
};

TEST(PlotModel, TheAxesSpanTheDataWithTicksAtOneTwoOrFiveTimesAPowerOfTen)
{
    std::string spread, narrow, constant, counters;
    for (int i = 0; i < 10; ++i) narrow += CounterWithValues(i, i == 9 ? 120 : 0, 0, 0);
    for (int i = 0; i < 50; ++i) spread += CounterWithValues(i, i == 10 ? -100 : 0, i == 20 ? 300 : 0, 0);
    for (int i = 0; i < 7; ++i) constant += CounterWithValues(i, 5, 5, 5);
    for (int i = 0; i < 41; ++i) counters += CounterAlone(100 + 100 * i);
    const AxisCase cases[] = {
        // -100 to 300 with a twentieth of the span either side: -120 to 320, six intervals of at
        // least 73.3 give 100. 50 records at 25 Hz: 2 s, ten intervals of 0.2 s.
        {"values at 25 Hz", spread, 25, PLOT_VALUES, true, {0, 2, 0.2, 1}, {-120, 320, 100, 0},
         {0, 0.2, 0.4, 0.6, 0.8, 1, 1.2, 1.4, 1.6, 1.8, 2}, {-100, 0, 100, 200, 300}},
        // 0 to 120: -6 to 126, six intervals of at least 22 give 50 (not 25). 10 records at 100 Hz.
        {"values at 100 Hz", narrow, 100, PLOT_VALUES, true, {0, 0.1, 0.01, 2}, {-6, 126, 50, 0},
         {0, 0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.07, 0.08, 0.09, 0.1}, {0, 50, 100}},
        // A constant gets one unit either way; at 0 Hz the time axis counts records, in whole steps.
        {"a constant at 0 Hz", constant, 0, PLOT_VALUES, false, {0, 7, 1, 0}, {4, 6, 1, 0},
         {0, 1, 2, 3, 4, 5, 6, 7}, {4, 5, 6}},
        // Counters 100 to 4100: -100 to 4300, six intervals of at least 733 give 1000.
        {"counters alone at 10 Hz", counters, 10, PLOT_COUNTER, true, {0, 4.1, 0.5, 1}, {-100, 4300, 1000, 0},
         {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4}, {0, 1000, 2000, 3000, 4000}},
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(c.name);
        DatasetPlot plot = MakeDatasetPlot(EntryOf(c.payload, c.frequency), 100);
        EXPECT_EQ(plot.kind, c.kind);
        EXPECT_EQ(plot.timed, c.timed);
        EXPECT_EQ(plot.frequency, c.timed ? c.frequency : 1.0);
        for (const auto& pair : {std::make_pair(&plot.time, &c.time), std::make_pair(&plot.value, &c.value)}) {
            EXPECT_NEAR(pair.first->low, pair.second->low, 1e-9);
            EXPECT_NEAR(pair.first->high, pair.second->high, 1e-9);
            EXPECT_NEAR(pair.first->step, pair.second->step, 1e-9);
            EXPECT_EQ(pair.first->decimals, pair.second->decimals);
        }
        std::vector<double> timeTicks = AxisTicks(plot.time), valueTicks = AxisTicks(plot.value);
        ASSERT_EQ(timeTicks.size(), c.timeTicks.size());
        for (size_t i = 0; i < timeTicks.size(); ++i) EXPECT_NEAR(timeTicks[i], c.timeTicks[i], 1e-9) << i;
        ASSERT_EQ(valueTicks.size(), c.valueTicks.size());
        for (size_t i = 0; i < valueTicks.size(); ++i) EXPECT_NEAR(valueTicks[i], c.valueTicks[i], 1e-9) << i;
    }
}

TEST(PlotModel, EachColumnKeepsItsLowestAndHighestInTheOrderTheyCame)
{
    // 1000 records over 10 columns, 100 records (2 s at 50 Hz) a column. x rises from 0 to 99 in
    // every column but the sixth, where one record at 537 spikes to 2000; y falls from 0 to -99;
    // z stays at 7.
    std::string payload;
    for (int i = 0; i < 1000; ++i) payload += CounterWithValues(i % 16384, i == 537 ? 2000 : i % 100, -(i % 100), 7);
    DatasetPlot plot = MakeDatasetPlot(EntryOf(payload, 50), 10);
    ASSERT_EQ(plot.kind, PLOT_VALUES);
    EXPECT_EQ(plot.records, 1000);
    EXPECT_NEAR(plot.time.high, 20, 1e-9);
    ASSERT_EQ(plot.lines.size(), 3u);
    for (const PlotLine& line : plot.lines) ASSERT_EQ(line.runs.size(), 1u);
    std::vector<PlotPoint> x, y, z;
    for (long column = 0; column < 10; ++column) {
        long first = 100 * column, last = first + 99;
        x.push_back({first, 0});
        x.push_back(column == 5 ? PlotPoint{537, 2000} : PlotPoint{last, 99});
        y.push_back({first, 0});
        y.push_back({last, -99});
        z.push_back({first, 7});  // lowest and highest are the same record: one point
    }
    ExpectRun(plot.lines[0].runs[0], x);
    ExpectRun(plot.lines[1].runs[0], y);
    ExpectRun(plot.lines[2].runs[0], z);
}

TEST(PlotModel, ACounterAloneBreaksTheLinesOfValues)
{
    std::string payload = CounterWithValues(0, 1, 2, 3) + CounterWithValues(1, 4, 5, 6) + CounterAlone(2) +
                          CounterWithValues(3, 7, 8, 9);
    DatasetPlot plot = MakeDatasetPlot(EntryOf(payload, 10), 100);
    EXPECT_EQ(plot.kind, PLOT_VALUES);
    EXPECT_EQ(plot.records, 4);
    ASSERT_EQ(plot.lines.size(), 3u);
    ASSERT_EQ(plot.lines[0].runs.size(), 2u);
    ExpectRun(plot.lines[0].runs[0], Points({{0, 1}, {1, 4}}));
    ExpectRun(plot.lines[0].runs[1], Points({{3, 7}}));
    ASSERT_EQ(plot.lines[2].runs.size(), 2u);
    ExpectRun(plot.lines[2].runs[1], Points({{3, 9}}));
}

TEST(PlotModel, CountersAloneMakeOneLineAndNoRecordsNothing)
{
    DatasetPlot counters = MakeDatasetPlot(EntryOf(CounterAlone(5) + CounterAlone(16383) + CounterAlone(0), 1), 100);
    EXPECT_EQ(counters.kind, PLOT_COUNTER);
    ASSERT_EQ(counters.lines.size(), 1u);
    ASSERT_EQ(counters.lines[0].runs.size(), 1u);
    ExpectRun(counters.lines[0].runs[0], Points({{0, 5}, {1, 16383}, {2, 0}}));

    // A payload of one stray byte holds no record either.
    for (const std::string& payload : {std::string(), std::string("\x80", 1)}) {
        SCOPED_TRACE(payload.size());
        DatasetPlot nothing = MakeDatasetPlot(EntryOf(payload, 25), 100);
        EXPECT_EQ(nothing.kind, PLOT_NOTHING);
        EXPECT_EQ(nothing.records, 0);
        EXPECT_TRUE(nothing.lines.empty());
        EXPECT_EQ(nothing.value.high, 0);
        EXPECT_EQ(MakeDatasetPlot(EntryOf(payload, 25), 10).kind, PLOT_NOTHING);
    }
}

TEST(PlotModel, TheValueRangeTakesEveryValueOfEveryRecordTheFirstOnesToo)
{
    const struct {
        const char* name;
        std::string payload;
        double low, high;  // the range with a twentieth of it either side, worked out by hand
    } cases[] = {
        {"one record of 100, 0 and -100", CounterWithValues(0, 100, 0, -100), -110, 110},
        {"the first record holds the highest", CounterWithValues(0, 500, 1, 2) + CounterWithValues(1, 3, 4, 5) +
                                                   CounterWithValues(2, -7, 0, 0), -32.35, 525.35},
        {"the first record holds the lowest", CounterWithValues(0, -900, 0, 0) + CounterWithValues(1, 10, 20, 30),
         -946.5, 76.5},
        {"all above nought, the highest in the third value", CounterWithValues(0, 100, 200, 300) +
                                                                CounterWithValues(1, 150, 160, 170), 90, 310},
        {"all below nought", CounterWithValues(0, -10, -20, -30) + CounterWithValues(1, -50, -40, -60), -62.5, -7.5},
        {"counters, the first the highest", CounterAlone(16000) + CounterAlone(5) + CounterAlone(10), -794.75,
         16799.75},
    };
    for (const auto& c : cases) {
        DatasetPlot plot = MakeDatasetPlot(EntryOf(c.payload, 10), 100);
        EXPECT_NEAR(plot.value.low, c.low, 1e-9) << c.name;
        EXPECT_NEAR(plot.value.high, c.high, 1e-9) << c.name;
    }
}

}  // namespace
