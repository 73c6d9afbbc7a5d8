// The progress display: the terminal's line and the plain lines.
#include "progress_display.h"

#include <stdio.h>
#include <stdlib.h>

#include "../../common/steady_clock.h"
#include "../formatted.h"
#include "../terminal.h"

namespace {

// The terminal's width: its own, else COLUMNS, else the usual 80.
int Columns()
{
    int columns = TerminalColumns();
    if (columns > 0) return columns;
    const char* variable = getenv("COLUMNS");
    columns = variable != nullptr ? atoi(variable) : 0;
    return columns > 0 ? columns : DEFAULT_TERMINAL_COLUMNS;
}

// The parts joined by spaces, those marked dropped left out.
std::string Joined(const std::vector<std::string>& parts, const std::vector<bool>& dropped)
{
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (dropped[i] || parts[i].empty()) continue;
        if (!text.empty()) text += ' ';
        text += parts[i];
    }
    return text;
}

// The parts behind a bar as wide as there is room for (at most PROGRESS_BAR_WIDTH); what fits
// least is dropped first: the time left, the rate, the ports still waiting, the bytes.
std::string FitWithBar(const std::vector<std::string>& parts, double fraction, int width)
{
    const size_t dropOrder[] = {3, 2, 4, 1};
    std::vector<bool> dropped(parts.size(), false);
    for (size_t level = 0; level <= sizeof dropOrder / sizeof dropOrder[0]; ++level) {
        if (level > 0) dropped[dropOrder[level - 1]] = true;
        std::string tail = Joined(parts, dropped);
        int room = width - (int)tail.size() - 3;
        if (room < 10) continue;
        int barWidth = room < PROGRESS_BAR_WIDTH ? room : PROGRESS_BAR_WIDTH;
        int filled = (int)(fraction * barWidth);
        return "[" + std::string((size_t)filled, '#') + std::string((size_t)(barWidth - filled), '.') + "] " + tail;
    }
    for (size_t level = 0; level <= sizeof dropOrder / sizeof dropOrder[0]; ++level) {
        if (level > 0) dropped[dropOrder[level - 1]] = true;
        std::string tail = Joined(parts, dropped);
        if ((int)tail.size() <= width) return tail;
    }
    return Joined(parts, dropped).substr(0, width > 0 ? (size_t)width : 0);
}

// Draws the terminal's line again; the caller holds the lock.
void Draw(ProgressDisplay* display, int64_t now)
{
    std::string line = ProgressLine(display->ports, display->startMs, now, Columns() - 1);
    std::string out = "\r" + line;
    if (display->drawn.size() > line.size()) out.append(display->drawn.size() - line.size(), ' ');
    fputs(out.c_str(), stderr);
    fflush(stderr);
    display->drawn = line;
    display->lastDrawMs = now;
    for (PortProgress* port : display->ports) {
        if (port->total != 0) display->transferShown = true;
    }
}

// The plain lines due; the caller holds the lock.
void WritePlainLines(ProgressDisplay* display, int64_t now)
{
    for (PortProgress* port : display->ports) {
        uint32_t total = port->total;
        if (total == 0) continue;
        uint32_t done = port->done;
        if (!port->announced) {
            fprintf(stderr, "%sdownloading %u bytes\n", port->label.c_str(), (unsigned)total);
            port->announced = true;
            port->lastLineMs = now;
            continue;
        }
        uint32_t step = (uint32_t)((uint64_t)done * 10 / total);
        if (done >= total || step <= port->shownStep || now - port->lastLineMs < PLAIN_LINE_MIN_MS) continue;
        fprintf(stderr, "%s%u of %u bytes (%u%%)\n", port->label.c_str(), (unsigned)done, (unsigned)total,
                (unsigned)((uint64_t)done * 100 / total));
        port->shownStep = step;
        port->lastLineMs = now;
    }
    fflush(stderr);
}

}  // namespace

std::string ProgressLine(const std::vector<PortProgress*>& ports, int64_t startMs, int64_t now, int width)
{
    uint64_t done = 0, total = 0;
    int waiting = 0, known = 0;
    double rate = 0, left = 0;
    for (const PortProgress* port : ports) {
        uint32_t portTotal = port->total;
        if (portTotal == 0) {
            if (!port->finished) ++waiting;
            continue;
        }
        ++known;
        uint32_t portDone = port->done;
        done += portDone;
        total += portTotal;
        double seconds = (now - port->startMs) / 1000.0;
        double portRate = seconds > 0 ? portDone / seconds : 0;
        rate += portRate;
        if (portDone < portTotal && !port->finished && portRate > 0) {
            double portLeft = (portTotal - portDone) / portRate;
            if (portLeft > left) left = portLeft;
        }
    }
    if (known == 0) {
        std::string text = ports.size() == 1 ? std::string("waiting for the logger")
                                             : Formatted("waiting for the loggers on %d ports", (int)ports.size());
        text += Formatted(" %d s", (int)((now - startMs) / 1000));
        return (int)text.size() <= width ? text : text.substr(0, width > 0 ? (size_t)width : 0);
    }
    std::vector<std::string> parts = {
        Formatted("%3u%%", (unsigned)(done * 100 / total)),
        Formatted("%llu/%llu bytes", (unsigned long long)done, (unsigned long long)total),
        Formatted("%.1f kB/s", rate / 1000),
        Formatted("%d:%02d left", (int)left / 60, (int)left % 60),
        ports.size() > 1 && waiting > 0 ? Formatted("(%d waiting)", waiting) : std::string(),
    };
    return FitWithBar(parts, (double)done / total, width);
}

void BeginProgress(ProgressDisplay* display, bool terminal, const std::vector<PortProgress*>& ports)
{
    display->terminal = terminal;
    display->ports = ports;
    display->startMs = SteadyMs();
    display->lastDrawMs = 0;
    display->drawn.clear();
    display->transferShown = false;
}

void ShowMessage(ProgressDisplay* display, const std::string& text)
{
    std::lock_guard<std::mutex> hold(display->lock);
    if (!display->drawn.empty()) fprintf(stderr, "\r%*s\r", (int)display->drawn.size(), "");
    fprintf(stderr, "%s\n", text.c_str());
    if (!display->drawn.empty()) fputs(display->drawn.c_str(), stderr);
    fflush(stderr);
}

void UpdateProgress(ProgressDisplay* display)
{
    std::lock_guard<std::mutex> hold(display->lock);
    int64_t now = SteadyMs();
    if (!display->terminal) WritePlainLines(display, now);
    else if (display->drawn.empty() || now - display->lastDrawMs >= PROGRESS_REDRAW_MS) Draw(display, now);
}

void EndProgress(ProgressDisplay* display)
{
    std::lock_guard<std::mutex> hold(display->lock);
    int64_t now = SteadyMs();
    if (!display->terminal) {
        WritePlainLines(display, now);
        return;
    }
    Draw(display, now);
    if (display->transferShown) fputc('\n', stderr);
    else fprintf(stderr, "\r%*s\r", (int)display->drawn.size(), "");
    fflush(stderr);
    display->drawn.clear();
}
