// The SVG plot: a fixed canvas, value axis -2048 to 2047, index axis over the dataset's records.
#include "svg_plot.h"

#include <vector>

#include "../data/sample_records.h"

namespace {

const double WIDTH = 900, HEIGHT = 480;
const double LEFT = 70, RIGHT = 20, TOP = 50, BOTTOM = 50;
const char* const COLOURS[3] = {"#c83c32", "#28964a", "#285ab4"};

double X(double index, double count)
{
    double span = count > 1 ? count - 1 : 1;
    return LEFT + (WIDTH - LEFT - RIGHT) * index / span;
}

double Y(double value)
{
    return TOP + (HEIGHT - TOP - BOTTOM) * (2047.0 - value) / 4095.0;
}

// A tick step of 1, 2 or 5 times a power of ten giving at most about ten ticks.
long IndexTickStep(long count)
{
    long step = 1;
    for (;;) {
        for (long factor : {1L, 2L, 5L})
            if (count / (step * factor) <= 10) return step * factor;
        step *= 10;
    }
}

}  // namespace

void WriteDatasetSvg(FILE* out, const DatasetEntry& entry)
{
    std::vector<SampleRecord> records;
    SampleRecord record;
    int32_t position = 0;
    while (NextSampleRecord(entry, &position, &record)) records.push_back(record);
    double count = (double)records.size();

    fprintf(out, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
                 "viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\" font-size=\"12\">\n",
            WIDTH, HEIGHT, WIDTH, HEIGHT);
    fprintf(out, "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n");
    fprintf(out, "<text x=\"%.0f\" y=\"28\" text-anchor=\"middle\" font-size=\"16\">Dataset %d, sample frequency %d Hz, "
                 "%zu records</text>\n",
            WIDTH / 2, (int)entry.id, (int)entry.frequency, records.size());

    // Axes, grid, ticks and labels.
    double x0 = LEFT, x1 = WIDTH - RIGHT, y0 = TOP, y1 = HEIGHT - BOTTOM;
    fprintf(out, "<g stroke=\"#888\" stroke-width=\"1\">\n");
    for (int value = -2000; value <= 2000; value += 500) {
        fprintf(out, "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#e4e4e4\"/>\n", x0, Y(value), x1,
                Y(value));
        fprintf(out, "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\"/>\n", x0 - 5, Y(value), x0, Y(value));
    }
    long total = (long)records.size();
    long step = IndexTickStep(total > 0 ? total : 1);
    for (long index = 0; index < (total > 0 ? total : 1); index += step)
        fprintf(out, "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\"/>\n", X((double)index, count), y1,
                X((double)index, count), y1 + 5);
    fprintf(out, "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\"/>\n", x0, y0, x0, y1);
    fprintf(out, "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\"/>\n", x0, y1, x1, y1);
    fprintf(out, "</g>\n<g fill=\"#333\">\n");
    for (int value = -2000; value <= 2000; value += 500)
        fprintf(out, "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\">%d</text>\n", x0 - 8, Y(value) + 4, value);
    for (long index = 0; index < (total > 0 ? total : 1); index += step)
        fprintf(out, "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%ld</text>\n", X((double)index, count),
                y1 + 20, index);
    fprintf(out, "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">sample index</text>\n", (x0 + x1) / 2,
            HEIGHT - 8);
    fprintf(out, "<text transform=\"translate(16 %.1f) rotate(-90)\" text-anchor=\"middle\">value</text>\n",
            (y0 + y1) / 2);
    fprintf(out, "</g>\n");

    // One polyline per run of records with values: a counter alone breaks every line.
    for (int v = 0; v < 3; ++v) {
        fprintf(out, "<g fill=\"none\" stroke=\"%s\" stroke-width=\"1.5\">\n", COLOURS[v]);
        bool open = false;
        for (size_t i = 0; i < records.size(); ++i) {
            if (!records[i].hasValues) {
                if (open) fprintf(out, "\"/>\n");
                open = false;
                continue;
            }
            fprintf(out, open ? " %.1f,%.1f" : "<polyline points=\"%.1f,%.1f", X((double)i, count),
                    Y(records[i].values[v]));
            open = true;
        }
        if (open) fprintf(out, "\"/>\n");
        fprintf(out, "</g>\n");
    }
    // Legend.
    for (int v = 0; v < 3; ++v) {
        double lx = x1 - 260 + v * 88;
        fprintf(out, "<line x1=\"%.1f\" y1=\"38\" x2=\"%.1f\" y2=\"38\" stroke=\"%s\" stroke-width=\"3\"/>\n", lx,
                lx + 20, COLOURS[v]);
        fprintf(out, "<text x=\"%.1f\" y=\"42\" fill=\"#333\">value %d</text>\n", lx + 25, v + 1);
    }
    fprintf(out, "</svg>\n");
}
