// The SVG plot of a dataset: its size and rendering for the largest dataset, the value axis fitted
// to the data, the time axis, the counter-only plot, the gaps and the empty dataset.
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/plot_command.h"
#include "data/plot_pyramid.h"
#include "data/plot_view.h"
#include "data/svg_plot.h"
#include "support/cli_program.h"
#include "support/dump_records.h"
#include "support/process.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"

namespace {

// The plot area of the 900 x 480 canvas.
const double AREA_LEFT = 70, AREA_RIGHT = 880, AREA_TOP = 50, AREA_BOTTOM = 430;
const double AREA_HEIGHT = AREA_BOTTOM - AREA_TOP;

struct Plot {
    DatasetPlotKind kind;
    std::string svg;
};

Plot PlotOf(const std::string& payload, int frequency, int id = 7)
{
    DatasetEntry entry = {id, frequency, (int32_t)payload.size(),
                          payload.empty() ? nullptr : (const unsigned char*)payload.data()};
    FILE* stream = tmpfile();
    if (stream == nullptr) return {PLOT_NOTHING, "<no stream>"};
    DatasetPlotKind kind = WriteDatasetSvg(stream, entry);
    std::string svg = StreamContent(stream);
    fclose(stream);
    return {kind, svg};
}

struct XY {
    double x, y;
};

// The points of every polyline, one list per polyline, in the order they appear.
std::vector<std::vector<XY>> Polylines(const std::string& svg)
{
    std::vector<std::vector<XY>> lines;
    const std::string start = "<polyline points=\"";
    for (size_t at = svg.find(start); at != std::string::npos; at = svg.find(start, at + 1)) {
        size_t end = svg.find('"', at + start.size());
        std::string points = svg.substr(at + start.size(), end - at - start.size());
        std::vector<XY> line;
        const char* p = points.c_str();
        while (*p != '\0') {
            char* next = nullptr;
            double x = strtod(p, &next);
            if (*next != ',') break;
            double y = strtod(next + 1, &next);
            line.push_back({x, y});
            p = next;
            while (*p == ' ') ++p;
        }
        lines.push_back(line);
    }
    return lines;
}

// The centres of the dots drawn for records that stand alone, in the order they appear.
std::vector<XY> Dots(const std::string& svg)
{
    std::vector<XY> dots;
    const std::string start = "<circle class=\"lone\" cx=\"";
    for (size_t at = svg.find(start); at != std::string::npos; at = svg.find(start, at + 1)) {
        double x = atof(svg.c_str() + at + start.size());
        size_t y = svg.find("cy=\"", at);
        dots.push_back({x, atof(svg.c_str() + y + 4)});
    }
    return dots;
}

std::vector<XY> AllPoints(const std::string& svg)
{
    std::vector<XY> all;
    for (const std::vector<XY>& line : Polylines(svg)) all.insert(all.end(), line.begin(), line.end());
    return all;
}

// The part of the SVG inside the group <g class="name" ...> ... </g>.
std::string Group(const std::string& svg, const std::string& name)
{
    size_t at = svg.find("<g class=\"" + name + "\"");
    if (at == std::string::npos) return "";
    return svg.substr(at, svg.find("</g>", at) - at);
}

struct Label {
    double x, y;
    std::string text;
};

// The <text x="" y="">label</text> elements of a group.
std::vector<Label> Labels(const std::string& svg, const std::string& group)
{
    std::string part = Group(svg, group);
    std::vector<Label> labels;
    for (size_t at = part.find("<text x=\""); at != std::string::npos; at = part.find("<text x=\"", at + 1)) {
        Label label;
        label.x = atof(part.c_str() + at + 9);
        size_t y = part.find("y=\"", at);
        label.y = atof(part.c_str() + y + 3);
        size_t open = part.find('>', at) + 1;
        label.text = part.substr(open, part.find('<', open) - open);
        labels.push_back(label);
    }
    return labels;
}

// The y of each horizontal grid line, from the first to the last.
std::vector<double> GridLines(const std::string& svg)
{
    std::string part = Group(svg, "grid");
    std::vector<double> ys;
    for (size_t at = part.find(" y1=\""); at != std::string::npos; at = part.find(" y1=\"", at + 1))
        ys.push_back(atof(part.c_str() + at + 5));
    return ys;
}

bool IsNiceStep(double step)
{
    double power = pow(10.0, floor(log10(step) + 1e-9));
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (fabs(step - factor * power) < 1e-9 * step) return true;
    return false;
}

// The value labels are evenly spaced at 1, 2 or 5 times a power of ten; returns their values.
// A failure in it points at the caller's line.
std::vector<double> ExpectNiceValueLabels(const std::string& svg, const char* file = __builtin_FILE(),
                                          int line = __builtin_LINE())
{
    ::testing::ScopedTrace caller(file, line, "ExpectNiceValueLabels");
    std::vector<Label> labels = Labels(svg, "value-labels");
    std::vector<double> values;
    for (const Label& label : labels) values.push_back(atof(label.text.c_str()));
    EXPECT_GE(values.size(), 3u);
    EXPECT_LE(values.size(), 12u);
    if (values.size() < 2) return values;
    double step = values[1] - values[0];
    EXPECT_TRUE(step > 0 && IsNiceStep(step)) << step;
    for (size_t i = 1; i < values.size(); ++i) EXPECT_NEAR(values[i] - values[i - 1], step, 1e-9 * step) << i;
    return values;
}

// The SVG rendered by rsvg-convert into PNG bytes; a failure points at the caller's line.
std::string Rendered(const std::string& svg, const char* stem, const char* file = __builtin_FILE(),
                     int line = __builtin_LINE())
{
    ::testing::ScopedTrace caller(file, line, "Rendered");
    std::string svgPath = ScratchFileName(stem) + ".svg", pngPath = ScratchFileName(stem) + ".png";
    WriteBytes(svgPath, svg);
    ProgramRun run = RunProgram("/usr/bin/rsvg-convert", {svgPath, "-o", pngPath});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::string png = ReadBytes(pngPath);
    remove(svgPath.c_str());
    remove(pngPath.c_str());
    return png;
}

// 16 MiB payloads: 0xFFFFFF bytes, the most a dataset holds.
const size_t LARGEST_PAYLOAD = 0xFFFFFF;

// Three-value records of a low signal, with one high and one low peak of a single record each,
// then counters alone and one byte left over to fill the payload.
std::string LargestWithPeaks(long* highPeak, long* lowPeak)
{
    std::string payload;
    payload.reserve(LARGEST_PAYLOAD);
    *highPeak = 1234567;
    *lowPeak = 777777;
    long index = 0;
    for (; payload.size() + 8 <= LARGEST_PAYLOAD - 7; ++index) {
        int low = (int)(index * 7 % 41) - 20;
        payload += CounterWithValues((int)(index & 0x3FFF), index == *highPeak ? 2000 : low,
                     index == *lowPeak ? -2000 : -low, low / 2);
    }
    while (payload.size() + 2 <= LARGEST_PAYLOAD) payload += CounterAlone((int)(index++ & 0x3FFF));
    if (payload.size() < LARGEST_PAYLOAD) payload += (char)0x80;
    return payload;
}

// Every other record a counter alone: each one breaks the lines.
std::string LargestAlternating()
{
    std::string payload;
    payload.reserve(LARGEST_PAYLOAD);
    for (int i = 0; payload.size() + 10 <= LARGEST_PAYLOAD; ++i) {
        payload += CounterWithValues(i & 0x3FFF, i % 2000 - 1000, (i * 3) % 4000 - 2000, 5);
        payload += CounterAlone((i + 1) & 0x3FFF);
    }
    while (payload.size() < LARGEST_PAYLOAD) payload += (char)0x80;
    return payload;
}

TEST(SvgPlot, TheLargestDatasetGivesASmallSvgThatRendersAndKeepsItsPeaks)
{
    long highPeak = 0, lowPeak = 0;
    std::string payloads[2] = {LargestWithPeaks(&highPeak, &lowPeak), LargestAlternating()};
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p == 0 ? "values with two peaks" : "every other record a counter alone");
        ASSERT_EQ(payloads[p].size(), LARGEST_PAYLOAD);
        Plot plot = PlotOf(payloads[p], 100);
        EXPECT_EQ(plot.kind, PLOT_VALUES);
        EXPECT_LT(plot.svg.size(), 1000000u);
        // At most a few thousand points per line.
        for (const char* colour : {"#c83c32", "#28964a", "#285ab4"}) {
            size_t at = plot.svg.find(std::string("stroke=\"") + colour + "\" stroke-width=\"1.5\"");
            ASSERT_NE(at, std::string::npos) << colour;
            std::string group = plot.svg.substr(at, plot.svg.find("</g>", at) - at);
            size_t points = 0, backwards = 0;
            for (const std::vector<XY>& line : Polylines(group)) {
                points += line.size();
                // The lowest and the highest of a column keep the order they came in.
                for (size_t i = 1; i < line.size(); ++i) backwards += line[i].x < line[i - 1].x;
            }
            // A column whose records between the gaps hold one value is a dot.
            points += Dots(group).size();
            EXPECT_EQ(backwards, 0u) << colour;
            EXPECT_GT(points, 500u) << colour;
            EXPECT_LE(points, 4000u) << colour;
        }
        std::string png = Rendered(plot.svg, "largest");
        EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        EXPECT_GT(png.size(), 1000u);
    }
    // The low signal lies in the middle of the frame; only the peaks reach its top and bottom.
    Plot plot = PlotOf(payloads[0], 100);
    EXPECT_NE(plot.svg.find("Dataset 7, sample frequency 100 Hz, 2097154 records"), std::string::npos);
    std::vector<XY> points = AllPoints(plot.svg);
    ASSERT_FALSE(points.empty());
    auto byY = [](const XY& a, const XY& b) { return a.y < b.y; };
    XY top = *std::min_element(points.begin(), points.end(), byY);
    XY bottom = *std::max_element(points.begin(), points.end(), byY);
    EXPECT_LT(top.y, AREA_TOP + 0.1 * AREA_HEIGHT);
    EXPECT_GT(bottom.y, AREA_BOTTOM - 0.1 * AREA_HEIGHT);
    // At 100 Hz over 2097154 records, each peak where its record's time falls.
    EXPECT_NEAR(top.x, AREA_LEFT + 810.0 * highPeak / 2097154, 0.6);
    EXPECT_NEAR(bottom.x, AREA_LEFT + 810.0 * lowPeak / 2097154, 0.6);
}

struct SignalCase {
    const char* name;
    int (*value)(int index);  // the same on all three values
};

TEST(SvgPlot, TheValueAxisFitsTheDataWithNiceTicks)
{
    const SignalCase cases[] = {
        {"+-10", [](int i) { return (int)lround(10 * sin(i * 0.1)); }},
        {"0 to 2047", [](int i) { return i * 2047 / 199; }},
        {"full range", [](int i) { return i % 2 == 0 ? -2048 : 2047; }},
        {"-3 to 4", [](int i) { return i % 8 - 3; }},
    };
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string payload;
        int lowest = 9999, highest = -9999;
        for (int i = 0; i < 200; ++i) {
            payload += CounterWithValues(i, c.value(i), c.value(i), c.value(i));
            lowest = std::min(lowest, c.value(i));
            highest = std::max(highest, c.value(i));
        }
        Plot plot = PlotOf(payload, 25);
        ASSERT_EQ(plot.kind, PLOT_VALUES);
        std::vector<XY> points = AllPoints(plot.svg);
        ASSERT_EQ(points.size(), 600u);
        double top = AREA_BOTTOM, bottom = AREA_TOP;
        for (const XY& point : points) {
            top = std::min(top, point.y);
            bottom = std::max(bottom, point.y);
        }
        EXPECT_GE(top, AREA_TOP);
        EXPECT_LE(bottom, AREA_BOTTOM);
        EXPECT_GT(bottom - top, 0.8 * AREA_HEIGHT);

        // Each grid line sits where its label's value is drawn: the extremes land on the value
        // map the labels give.
        std::vector<double> values = ExpectNiceValueLabels(plot.svg);
        std::vector<double> grid = GridLines(plot.svg);
        ASSERT_EQ(grid.size(), values.size());
        ASSERT_GE(values.size(), 2u);
        auto yOf = [&](double v) {
            return grid[0] + (grid.back() - grid[0]) * (v - values[0]) / (values.back() - values[0]);
        };
        EXPECT_NEAR(top, yOf(highest), 0.6);
        EXPECT_NEAR(bottom, yOf(lowest), 0.6);
        // The labels cover the data to within a step.
        double step = values[1] - values[0];
        EXPECT_LE(values[0], lowest + step);
        EXPECT_GE(values.back(), highest - step);
    }
}

TEST(SvgPlot, AConstantSignalGetsAVisibleRange)
{
    for (int constant : {0, 100, -2048, 2047}) {
        SCOPED_TRACE(constant);
        std::string payload;
        for (int i = 0; i < 50; ++i) payload += CounterWithValues(i, constant, constant, constant);
        Plot plot = PlotOf(payload, 10);
        std::vector<XY> points = AllPoints(plot.svg);
        ASSERT_EQ(points.size(), 150u);
        for (const XY& point : points) {
            EXPECT_EQ(point.y, points[0].y);
            EXPECT_GT(point.y, AREA_TOP + 0.1 * AREA_HEIGHT);
            EXPECT_LT(point.y, AREA_BOTTOM - 0.1 * AREA_HEIGHT);
        }
        std::vector<double> values = ExpectNiceValueLabels(plot.svg);
        EXPECT_NE(std::find(values.begin(), values.end(), (double)constant), values.end());
    }
}

TEST(SvgPlot, TheTimeAxisIsInSecondsOverTheDatasetsDuration)
{
    std::string payload;
    for (int i = 0; i < 250; ++i) payload += CounterWithValues(i, i, -i, 0);
    Plot plot = PlotOf(payload, 25);
    std::vector<Label> labels = Labels(plot.svg, "time-labels");
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.front().text, "0");
    EXPECT_NEAR(labels.front().x, AREA_LEFT, 0.1);
    EXPECT_EQ(labels.back().text, "10");
    EXPECT_NEAR(labels.back().x, AREA_RIGHT, 0.1);
    EXPECT_GT(labels.back().y, AREA_BOTTOM);
    EXPECT_NE(Group(plot.svg, "axis-titles").find(">time (s)<"), std::string::npos);
    // Record 125 at 5 s, in the middle of the axis.
    std::vector<std::vector<XY>> lines = Polylines(plot.svg);
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_EQ(lines[0].size(), 250u);
    EXPECT_NEAR(lines[0][0].x, AREA_LEFT, 0.1);
    EXPECT_NEAR(lines[0][125].x, (AREA_LEFT + AREA_RIGHT) / 2, 0.1);

    // Without a frequency the record index takes the place of time, and the axis says so.
    Plot untimed = PlotOf(payload, 0);
    EXPECT_EQ(untimed.kind, PLOT_VALUES);
    labels = Labels(untimed.svg, "time-labels");
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.back().text, "250");
    EXPECT_NEAR(labels.back().x, AREA_RIGHT, 0.1);
    std::string titles = Group(untimed.svg, "axis-titles");
    EXPECT_NE(titles.find(">record index"), std::string::npos) << titles;
    EXPECT_EQ(titles.find("time (s)"), std::string::npos) << titles;
    lines = Polylines(untimed.svg);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NEAR(lines[0][125].x, (AREA_LEFT + AREA_RIGHT) / 2, 0.1);
}

TEST(SvgPlot, ACounterOnlyDatasetDrawsTheCounter)
{
    std::string payload;
    for (int i = 0; i < 300; ++i) payload += CounterAlone(16000 + i);  // 16000 to 16299
    DatasetEntry entry = {9, 10, (int32_t)payload.size(), (const unsigned char*)payload.data()};
    EXPECT_EQ(MakeDatasetPlot(entry, 10).kind, PLOT_COUNTER);
    Plot plot = PlotOf(payload, 10, 9);
    EXPECT_EQ(plot.kind, PLOT_COUNTER);
    std::vector<std::vector<XY>> lines = Polylines(plot.svg);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].size(), 300u);
    // A rising line across the frame.
    EXPECT_GT(lines[0].front().y - lines[0].back().y, 0.8 * AREA_HEIGHT);
    std::vector<double> values = ExpectNiceValueLabels(plot.svg);
    ASSERT_FALSE(values.empty());
    EXPECT_GE(values.front(), 15900);
    EXPECT_LE(values.back(), 16400);
    EXPECT_NE(Group(plot.svg, "axis-titles").find(">counter"), std::string::npos);
    EXPECT_NE(plot.svg.find(">counter</text>"), std::string::npos) << "the legend names the counter";
    EXPECT_EQ(plot.svg.find("value 1"), std::string::npos);
    EXPECT_GT(Rendered(plot.svg, "counter").size(), 1000u);
}

TEST(SvgPlot, CountersAloneAmongValuesBreakTheLines)
{
    struct GapCase {
        const char* name;
        int records;
        int gapFrom, gapTo;  // records gapFrom to gapTo - 1 hold a counter alone
    } cases[] = {
        {"a run of five in 100 records", 100, 40, 45},
        // Records 500000 to 501234 fall in pixel column 405 of 810: the gap is inside it.
        {"one in a million records, inside a pixel column", 1000000, 500100, 500101},
    };
    for (const GapCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string payload;
        for (int i = 0; i < c.records; ++i) {
            if (i >= c.gapFrom && i < c.gapTo) payload += CounterAlone(i & 0x3FFF);
            else payload += CounterWithValues(i & 0x3FFF, i % 100, -(i % 77), 3);
        }
        Plot plot = PlotOf(payload, 50);
        std::vector<std::vector<XY>> lines = Polylines(plot.svg);
        ASSERT_EQ(lines.size(), 6u) << "two runs for each of three values";
        for (int v = 0; v < 3; ++v) {
            // The break falls where the gap is, to within a pixel.
            double gapX = AREA_LEFT + 810.0 * c.gapFrom / c.records;
            EXPECT_LE(lines[2 * v].back().x, gapX + 1.01) << v;
            EXPECT_GE(lines[2 * v + 1].front().x, gapX - 0.01) << v;
            EXPECT_GT(lines[2 * v + 1].front().x, lines[2 * v].back().x) << v;
        }
        if (c.records == 100) {
            EXPECT_EQ(lines[0].size(), 40u);
            EXPECT_EQ(lines[1].size(), 55u);
        }
        // The legend names the values as the CSV header and the preview do, each in its line's
        // colour (the first value's line is drawn in #c83c32).
        std::vector<std::string> legend;
        for (size_t at = plot.svg.find("stroke-width=\"3\"/>\n<text "); at != std::string::npos;
             at = plot.svg.find("stroke-width=\"3\"/>\n<text ", at + 1)) {
            std::string colour = plot.svg.substr(plot.svg.rfind("stroke=\"", at) + 8, 7);
            size_t open = plot.svg.find('>', plot.svg.find("<text ", at)) + 1;
            legend.push_back(colour + " " + plot.svg.substr(open, plot.svg.find('<', open) - open));
        }
        EXPECT_EQ(legend, (std::vector<std::string>{"#c83c32 x", "#28964a y", "#285ab4 z"}));
    }
}

TEST(SvgPlot, ARecordThatStandsAloneIsADotInsideTheFrame)
{
    // The only record of its dataset: in the middle of its 0.04 s, not on the frame's left edge.
    Plot one = PlotOf(CounterWithValues(0, 100, 200, 300), 25);
    EXPECT_NE(one.svg.find("Dataset 7, sample frequency 25 Hz, 1 record<"), std::string::npos) << one.svg;
    EXPECT_EQ(Polylines(one.svg).size(), 0u);
    std::vector<XY> dots = Dots(one.svg);
    ASSERT_EQ(dots.size(), 3u) << "one dot for each value";
    for (const XY& dot : dots) EXPECT_NEAR(dot.x, (AREA_LEFT + AREA_RIGHT) / 2, 0.1);
    EXPECT_LT(dots[2].y, dots[0].y) << "300 above 100";
    EXPECT_NE(one.svg.find("r=\"3\" fill=\"#c83c32\""), std::string::npos) << "a dot of the value's colour";

    // One record of values between counters alone, in 30 records: a dot where its time falls, and
    // the runs of values before and after as lines.
    std::string payload;
    for (int i = 0; i < 30; ++i) {
        if (i == 14 || i == 16) payload += CounterAlone(i);
        else payload += CounterWithValues(i, i, i, i);
    }
    Plot between = PlotOf(payload, 10);
    EXPECT_NE(between.svg.find(", 30 records<"), std::string::npos);
    EXPECT_EQ(Polylines(between.svg).size(), 6u);
    dots = Dots(between.svg);
    ASSERT_EQ(dots.size(), 3u);
    for (const XY& dot : dots) EXPECT_NEAR(dot.x, AREA_LEFT + 810.0 * 15 / 30, 0.1);
}

TEST(SvgPlot, ADatasetWithoutRecordsIsNothingToPlot)
{
    const std::string payloads[] = {"", std::string(1, '\x80')};
    for (const std::string& payload : payloads) {
        SCOPED_TRACE(payload.size());
        DatasetEntry entry = {7, 25, (int32_t)payload.size(),
                              payload.empty() ? nullptr : (const unsigned char*)payload.data()};
        EXPECT_EQ(MakeDatasetPlot(entry, 10).kind, PLOT_NOTHING);
        Plot plot = PlotOf(payload, 25);
        EXPECT_EQ(plot.kind, PLOT_NOTHING);
        EXPECT_EQ(plot.svg, "") << "nothing is written";
    }
    std::string one;
    one += CounterWithValues(0, 1, 2, 3);
    EXPECT_EQ(PlotOf(one, 25).kind, PLOT_VALUES);
}

TEST(SvgPlot, ASpanFromToIsDrawnAsTheViewsLinesAtThatSpan)
{
    ScratchFolder folder;
    std::string payload;
    for (int i = 0; i < 5000; ++i)
        payload += i % 97 == 0 ? CounterAlone(i % 16384)
                               : CounterWithValues(i % 16384, (i * 37) % 2001 - 1000, i % 500, -(i % 300));
    WriteBytes(folder / "dump.bin", DumpRecord(7, 50, payload));
    DatasetEntry entry = {7, 50, (int32_t)payload.size(), (const unsigned char*)payload.data()};
    const struct {
        std::vector<std::string> span;
        double from, to;  // as the view takes them
        const char* title;
    } cases[] = {
        {{"--from", "20", "--to", "30.5"}, 20, 30.5, "Dataset 7, sample frequency 50 Hz, 5000 records, 20 s to 30.5 s shown<"},
        {{"--from", "99.9"}, 99.9, 100, "5000 records, 99.8 s to 100 s shown<"},
        {{"--to", "0.04"}, 0, 0.04, "5000 records, 0 s to 0.2 s shown<"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.span[0] + " " + c.span[1]);
        std::vector<std::string> args = {"plot", folder / "dump.bin", "--id", "7", "-o", "-"};
        args.insert(args.end(), c.span.begin(), c.span.end());
        ProgramRun run = Cli(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find(c.title), std::string::npos) << run.out.substr(0, 400);
        PlotView view;
        OpenPlotView(entry, &view);
        ASSERT_TRUE(ShowPlotViewSpan(&view, c.from, c.to));
        DatasetPlot plot = PlotViewPlot(view, (long)(AREA_RIGHT - AREA_LEFT), nullptr);
        std::vector<std::vector<XY>> polylines = Polylines(run.out);
        std::vector<XY> dots = Dots(run.out);
        size_t line = 0, dot = 0;
        for (const PlotLine& modelLine : plot.lines) {
            for (const std::vector<PlotPoint>& run : modelLine.runs) {
                for (size_t p = 0; p < run.size(); ++p) {
                    double x = AREA_LEFT + (AREA_RIGHT - AREA_LEFT) * (run[p].index / 50.0 - plot.time.low) /
                                               (plot.time.high - plot.time.low);
                    double y = AREA_BOTTOM - AREA_HEIGHT * (run[p].value - plot.value.low) /
                                                 (plot.value.high - plot.value.low);
                    XY drawn = run.size() == 1 ? (dot < dots.size() ? dots[dot] : XY{-1, -1})
                                               : (line < polylines.size() && p < polylines[line].size()
                                                      ? polylines[line][p]
                                                      : XY{-1, -1});
                    ASSERT_NEAR(drawn.x, x, 0.051) << "record " << run[p].index;
                    ASSERT_NEAR(drawn.y, y, 0.051) << "record " << run[p].index;
                }
                if (run.size() == 1) ++dot;
                else ASSERT_EQ(polylines[line++].size(), run.size());
            }
        }
        EXPECT_EQ(line, polylines.size());
        EXPECT_EQ(dot, dots.size());
    }
    ProgramRun after = Cli({"plot", folder / "dump.bin", "--id", "7", "--from", "100", "-o", "-"});
    EXPECT_EQ(after.exitCode, 4);
    EXPECT_EQ(after.err, "zelkorva-cli: dataset 7 has no records from 100 to 100 s: it lasts 100 s\n");
    EXPECT_EQ(after.out, "");
}

TEST(SvgPlot, APlotReadsTheDatasetOnceWholeAndThenOnlyTheRecordsAtItsColumnsEnds)
{
    ScratchWorkingFolder scratch;
    std::string payload;
    const long records = 200000;
    for (long i = 0; i < records; ++i) payload += CounterWithValues(i % 16384, i % 1000, -(i % 700), 3);
    WriteBytes("dump.bin", DumpRecord(7, 100, payload));
    CliOptions options;
    options.sourceDump = "dump.bin";
    options.plotId = 7;
    options.outputFile = "plot.svg";
    options.quiet = true;
    PlotRecordsRead = 0;
    ASSERT_EQ(RunPlot(options), 0);
    EXPECT_NE(ReadBytes("plot.svg").find("200000 records"), std::string::npos);
    // Twice would be 400,000; the ends of 810 columns are a few thousand records.
    EXPECT_GE(PlotRecordsRead, records);
    EXPECT_LT(PlotRecordsRead, records + records / 4) << "records read";
}

}  // namespace
