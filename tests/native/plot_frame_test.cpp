// The plot frame: the pixel column of a time and of a record, the row of a value, the number of
// columns to thin to, and the ticks' labels.
#include <gtest/gtest.h>

#include "data/plot_frame.h"

namespace {

// The area of a 624 x 400 client area with the preview's margins: columns 64 to 603, rows 38 to 351.
const PlotFrame FRAME = {64, 38, 603, 351};

TEST(PlotFrame, MapsTimesRecordsAndValuesToPixels)
{
    EXPECT_EQ(PlotFrameColumns(FRAME), 540);
    EXPECT_EQ(PlotFrameColumns({10, 0, 5, 0}), 1) << "an area of no width still has a column";

    const PlotAxis time = {0, 8, 1, 0}, value = {-1760, 1760, 1000, 0};
    // 539 pixels from the first column to the last: 4 s lies 269.5 in, rounded up.
    EXPECT_EQ(PlotFrameX(FRAME, time, 0), 64);
    EXPECT_EQ(PlotFrameX(FRAME, time, 4), 334);
    EXPECT_EQ(PlotFrameX(FRAME, time, 8), 603);
    // Up from the bottom row: 0 lies 156.5 rows above row 351.
    EXPECT_EQ(PlotFrameY(FRAME, value, -1760), 351);
    EXPECT_EQ(PlotFrameY(FRAME, value, 0), 194);
    EXPECT_EQ(PlotFrameY(FRAME, value, 1760), 38);

    DatasetPlot plot;
    plot.time = time;
    plot.frequency = 50;
    EXPECT_EQ(PlotFrameRecordX(FRAME, plot, 200), 334) << "record 200 at 50 Hz is at 4 s";
    plot.frequency = 1;  // 0 Hz: the record index is the time axis
    plot.time = {0, 400, 50, 0};
    EXPECT_EQ(PlotFrameRecordX(FRAME, plot, 200), 334);
}

TEST(PlotFrame, TickLabelsHaveTheAxisDecimalsAndTheGivenMark)
{
    const struct {
        double value;
        int decimals;
        char mark;
        const char* label;
    } cases[] = {{0.2, 1, ',', "0,2"}, {-1000, 0, ',', "-1000"}, {1.25, 2, '.', "1.25"}, {0, 3, ',', "0,000"}};
    for (const auto& c : cases) {
        char label[32];
        FormatTickLabel(label, sizeof label, c.value, c.decimals, c.mark);
        EXPECT_STREQ(label, c.label) << c.value;
    }
}

}  // namespace
