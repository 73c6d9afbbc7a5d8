// The download's progress line on a terminal, for one port and for several: the bar and its
// figures, each port's share with the one that stalls, the word of an interruption in place of
// the time left, and the parts given up, then the text cut at a word, as the terminal narrows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/transfer/progress_display.h"

namespace {

const int64_t NOW = 1000000;

// A port whose length came seconds ago, with done of total bytes, whose bytes last moved
// stalledFor ms ago.
void SetPort(PortProgress* port, const char* name, uint32_t done, uint32_t total, int64_t seconds = 10,
             int64_t stalledFor = 0)
{
    port->name = name;
    port->done = done;
    port->total = total;
    port->startMs = NOW - seconds * 1000;
    port->lastMoveMs = NOW - stalledFor;
}

TEST(ProgressLine, ShowsTheBarTheFiguresAndEachPortsShare)
{
    PortProgress halfway, waiting, stalled, other;
    SetPort(&halfway, "ttyUSB0", 57600, 115200);  // 5760 bytes a second, 10 s to go
    SetPort(&waiting, "ttyUSB1", 0, 0);
    SetPort(&stalled, "ttyUSB1", 10000, 100000, 10, 3000);  // 1000 bytes a second, 90 s to go
    struct LineCase {
        const char* name;
        std::vector<PortProgress*> ports;
        int width;
        bool stopped;
        const char* line;
    } cases[] = {
        {"one port waiting", {&waiting}, 80, false, "waiting for the logger"},
        {"three ports waiting", {&waiting, &waiting, &waiting}, 80, false, "waiting for the loggers on 3 ports"},
        {"one port", {&halfway}, 80, false, "[###############...............]  50% 57600/115200 bytes 5.8 kB/s 0:10 left"},
        {"one port, interrupted", {&halfway}, 80, true,
         "[###############...............]  50% 57600/115200 bytes 5.8 kB/s interrupted"},
        {"one port, narrow: the time left and the rate go", {&halfway}, 40, false,
         "[#######.......]  50% 57600/115200 bytes"},
        {"two ports, one waiting", {&halfway, &waiting}, 120, false,
         "[###############...............]  50% 57600/115200 bytes 5.8 kB/s ttyUSB0 50%, ttyUSB1 waiting 0:10 left"},
        {"two ports, one stalled", {&halfway, &stalled}, 200, false,
         "[#########.....................]  31% 67600/215200 bytes 6.8 kB/s ttyUSB0 50%, ttyUSB1 10% stalled 1:30 left"},
        // The shares stay longest: the bar, the rate, the bytes and the time go first.
        {"two ports, narrow", {&halfway, &stalled}, 40, false, " 31% ttyUSB0 50%, ttyUSB1 10% stalled"},
        {"two ports, interrupted and narrow", {&halfway, &stalled}, 50, true,
         " 31% ttyUSB0 50%, ttyUSB1 10% stalled interrupted"},
        {"two ports, narrower still: cut at a word", {&halfway, &stalled}, 30, false, " 31% ttyUSB0 50%, ttyUSB1 10%"},
        {"waiting, cut at a word", {&waiting, &waiting}, 30, false, "waiting for the loggers on 2"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string line = ProgressLine(c.ports, NOW, c.width, c.stopped);
        EXPECT_EQ(line, c.line);
        EXPECT_LE((int)line.size(), c.width);
    }
}

}  // namespace
