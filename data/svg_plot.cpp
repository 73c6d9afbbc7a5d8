// The SVG plot: the plot model drawn on a fixed canvas, in groups a reader (or a test) can find
// by their class.
#include "svg_plot.h"

#include <vector>

#include "../common/files.h"

namespace {

const double WIDTH = 900, HEIGHT = 480;
const double LEFT = 70, RIGHT = 20, TOP = 50, BOTTOM = 50;
const double PLOT_LEFT = LEFT, PLOT_RIGHT = WIDTH - RIGHT, PLOT_TOP = TOP, PLOT_BOTTOM = HEIGHT - BOTTOM;
// One column per pixel of the plot area's width.
const long COLUMNS = (long)(WIDTH - LEFT - RIGHT);
const char* const VALUE_COLOURS[3] = {"#c83c32", "#28964a", "#285ab4"};
const char* const COUNTER_COLOUR = "#7a3c9a";

double XOf(const PlotAxis& axis, double at)
{
    return PLOT_LEFT + (PLOT_RIGHT - PLOT_LEFT) * (at - axis.low) / (axis.high - axis.low);
}

double YOf(const PlotAxis& axis, double value)
{
    return PLOT_BOTTOM - (PLOT_BOTTOM - PLOT_TOP) * (value - axis.low) / (axis.high - axis.low);
}

void WriteAxes(FILE* out, const PlotAxis& time, const PlotAxis& value, const char* timeTitle, const char* valueTitle)
{
    std::vector<double> timeTicks = AxisTicks(time), valueTicks = AxisTicks(value);
    fprintf(out, "<g class=\"grid\" stroke=\"#e4e4e4\" stroke-width=\"1\">\n");
    for (double v : valueTicks)
        fprintf(out, "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\"/>\n", PLOT_LEFT, YOf(value, v), PLOT_RIGHT,
                YOf(value, v));
    fprintf(out, "</g>\n<g class=\"axes\" stroke=\"#888\" stroke-width=\"1\">\n");
    for (double v : valueTicks)
        fprintf(out, "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\"/>\n", PLOT_LEFT - 5, YOf(value, v),
                PLOT_LEFT, YOf(value, v));
    for (double t : timeTicks)
        fprintf(out, "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\"/>\n", XOf(time, t), PLOT_BOTTOM,
                XOf(time, t), PLOT_BOTTOM + 5);
    fprintf(out, "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"none\"/>\n", PLOT_LEFT, PLOT_TOP,
            PLOT_RIGHT - PLOT_LEFT, PLOT_BOTTOM - PLOT_TOP);
    fprintf(out, "</g>\n<g class=\"value-labels\" fill=\"#333\" text-anchor=\"end\">\n");
    for (double v : valueTicks)
        fprintf(out, "<text x=\"%.1f\" y=\"%.1f\">%.*f</text>\n", PLOT_LEFT - 8, YOf(value, v) + 4, value.decimals, v);
    fprintf(out, "</g>\n<g class=\"time-labels\" fill=\"#333\" text-anchor=\"middle\">\n");
    for (double t : timeTicks)
        fprintf(out, "<text x=\"%.1f\" y=\"%.1f\">%.*f</text>\n", XOf(time, t), PLOT_BOTTOM + 20, time.decimals, t);
    fprintf(out, "</g>\n<g class=\"axis-titles\" fill=\"#333\" text-anchor=\"middle\">\n");
    fprintf(out, "<text x=\"%.1f\" y=\"%.1f\">%s</text>\n", (PLOT_LEFT + PLOT_RIGHT) / 2, HEIGHT - 8, timeTitle);
    fprintf(out, "<text transform=\"translate(16 %.1f) rotate(-90)\">%s</text>\n", (PLOT_TOP + PLOT_BOTTOM) / 2,
            valueTitle);
    fprintf(out, "</g>\n");
}

// Where a record is drawn along the time axis, by the rule the preview follows too.
double RecordX(const DatasetPlot& plot, long index)
{
    return XOf(plot.time, PlotRecordTime(plot, index));
}

void WriteLine(FILE* out, const DatasetPlot& plot, const PlotLine& line, const char* colour)
{
    fprintf(out, "<g fill=\"none\" stroke=\"%s\" stroke-width=\"1.5\" stroke-linecap=\"round\">\n", colour);
    for (const std::vector<PlotPoint>& run : line.runs) {
        // A record that stands alone (between gaps, or the only one) is a dot of its own: a line
        // needs two points to show.
        if (run.size() == 1) {
            fprintf(out, "<circle class=\"lone\" cx=\"%.1f\" cy=\"%.1f\" r=\"3\" fill=\"%s\" stroke=\"none\"/>\n",
                    RecordX(plot, run[0].index), YOf(plot.value, run[0].value), colour);
            continue;
        }
        fprintf(out, "<polyline points=\"");
        for (size_t i = 0; i < run.size(); ++i)
            fprintf(out, i == 0 ? "%.1f,%.1f" : " %.1f,%.1f", RecordX(plot, run[i].index), YOf(plot.value, run[i].value));
        fprintf(out, "\"/>\n");
    }
    fprintf(out, "</g>\n");
}

// A legend entry in the top margin: entry from the right-hand end, each 88 wide.
void WriteLegendEntry(FILE* out, int fromRight, const char* colour, const char* label)
{
    double x = PLOT_RIGHT - 88.0 * (fromRight + 1) + 8;
    fprintf(out, "<line x1=\"%.1f\" y1=\"38\" x2=\"%.1f\" y2=\"38\" stroke=\"%s\" stroke-width=\"3\"/>\n", x, x + 20,
            colour);
    fprintf(out, "<text x=\"%.1f\" y=\"42\" fill=\"#333\">%s</text>\n", x + 25, label);
}


// The title's words for the span shown, when it is not the whole dataset.
void WriteSpan(FILE* out, const DatasetPlot& plot)
{
    if (plot.first == 0 && plot.shown == plot.records) return;
    if (plot.timed) fprintf(out, ", %g s to %g s shown", plot.time.low, plot.time.high);
    else fprintf(out, ", records %ld to %ld shown", plot.first, plot.first + plot.shown - 1);
}

}  // namespace

DatasetPlot MakeSvgPlot(const PlotView& view)
{
    return PlotViewPlot(view, COLUMNS, nullptr);
}

void WriteDatasetPlotSvg(FILE* out, const DatasetEntry& entry, const DatasetPlot& plot)
{
    if (plot.kind == PLOT_NOTHING) return;
    bool counter = plot.kind == PLOT_COUNTER;

    fprintf(out, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
                 "viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\" font-size=\"12\">\n",
            WIDTH, HEIGHT, WIDTH, HEIGHT);
    fprintf(out, "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n");
    fprintf(out, "<text x=\"%.0f\" y=\"24\" font-size=\"16\">Dataset %d, sample frequency %d Hz, %ld record%s", LEFT,
            (int)entry.id, (int)entry.frequency, plot.records, plot.records == 1 ? "" : "s");
    WriteSpan(out, plot);
    fprintf(out, "</text>\n");
    WriteAxes(out, plot.time, plot.value, plot.timed ? "time (s)" : "record index (sample frequency 0 Hz)",
              counter ? "counter (the records hold no values)" : "value");

    if (counter) {
        WriteLine(out, plot, plot.lines[0], COUNTER_COLOUR);
        WriteLegendEntry(out, 0, COUNTER_COLOUR, "counter");
    } else {
        static const char* const LABELS[3] = {"x", "y", "z"};
        for (int v = 0; v < 3; ++v) {
            WriteLine(out, plot, plot.lines[v], VALUE_COLOURS[v]);
            WriteLegendEntry(out, 2 - v, VALUE_COLOURS[v], LABELS[v]);
        }
    }
    fprintf(out, "</svg>\n");
}

DatasetPlotKind WriteDatasetSvg(FILE* out, const DatasetEntry& entry)
{
    PlotView view;
    OpenPlotView(entry, &view);
    DatasetPlot plot = MakeSvgPlot(view);
    WriteDatasetPlotSvg(out, entry, plot);
    return plot.kind;
}

namespace {

struct PlotToWrite {
    const DatasetEntry* entry;
    const DatasetPlot* plot;
};

void WriteOnePlot(FILE* out, const void* context)
{
    const PlotToWrite* what = (const PlotToWrite*)context;
    WriteDatasetPlotSvg(out, *what->entry, *what->plot);
}

}  // namespace

int32_t SaveDatasetPlotSvgFile(const char* path, const DatasetEntry& entry, const DatasetPlot& plot,
                               uint32_t* systemError)
{
    PlotToWrite what = {&entry, &plot};
    return WriteFileBeside(path, BINARY_FILE, WriteOnePlot, &what, systemError);
}
