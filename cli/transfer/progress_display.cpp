// The progress display: the terminal's line and the plain lines.
#include "progress_display.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>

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

// The text cut to at most width characters, at the last space that lets it fit when there is one.
std::string CutAtWord(const std::string& text, int width)
{
    if (width <= 0) return "";
    if ((int)text.size() <= width) return text;
    size_t space = text.rfind(' ', (size_t)width);
    return text.substr(0, space != std::string::npos && space > 0 ? space : (size_t)width);
}

// The parts behind a bar as wide as there is room for (at most PROGRESS_BAR_WIDTH); what matters
// least is dropped first, in dropOrder; past that the text alone, cut at a word.
std::string FitWithBar(const std::vector<std::string>& parts, const std::vector<size_t>& dropOrder, double fraction,
                       int width)
{
    std::vector<bool> dropped(parts.size(), false);
    for (size_t level = 0; level <= dropOrder.size(); ++level) {
        if (level > 0) dropped[dropOrder[level - 1]] = true;
        std::string tail = Joined(parts, dropped);
        int room = width - (int)tail.size() - 3;
        if (room < 10) continue;
        int barWidth = room < PROGRESS_BAR_WIDTH ? room : PROGRESS_BAR_WIDTH;
        int filled = (int)(fraction * barWidth);
        return "[" + std::string((size_t)filled, '#') + std::string((size_t)(barWidth - filled), '.') + "] " + tail;
    }
    std::fill(dropped.begin(), dropped.end(), false);
    for (size_t level = 0; level <= dropOrder.size(); ++level) {
        if (level > 0) dropped[dropOrder[level - 1]] = true;
        std::string tail = Joined(parts, dropped);
        if ((int)tail.size() <= width) return tail;
    }
    return CutAtWord(Joined(parts, dropped), width);
}

// A port's share of the line with several ports: its name and how far it is.
std::string PortShare(const PortProgress& port, int64_t now)
{
    uint32_t total = port.total, done = port.done;
    if (total == 0) return port.name + (port.finished ? " -" : " waiting");
    std::string share = Formatted("%s %u%%", port.name.c_str(), (unsigned)((uint64_t)done * 100 / total));
    if (!port.finished && done < total && now - port.lastMoveMs >= PROGRESS_STALL_MS) share += " stalled";
    return share;
}

// Draws the terminal's line again when it has changed; the caller holds the lock.
void Draw(ProgressDisplay* display, int64_t now)
{
    for (PortProgress* port : display->ports) {
        uint32_t done = port->done;
        if (port->lastMoveMs == 0 || done != port->lastDone) port->lastMoveMs = now;
        port->lastDone = done;
    }
    bool waiting = true;
    for (PortProgress* port : display->ports) waiting = waiting && port->total == 0;
    display->lastDrawMs = now;
    // Until a length arrives the line says only that it waits: once, not again after a message.
    if (waiting && display->waitingShown) return;
    display->waitingShown = display->waitingShown || waiting;
    std::string line = ProgressLine(display->ports, now, Columns() - 1, *display->stop);
    if (line == display->drawn) return;
    std::string out = "\r" + line;
    if (display->drawn.size() > line.size()) out.append(display->drawn.size() - line.size(), ' ');
    WriteToStandardError(out);
    fflush(stderr);
    display->drawn = line;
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
            WriteToStandardError(Formatted("%sdownloading %u bytes\n", port->label.c_str(), (unsigned)total));
            port->announced = true;
            port->lastLineMs = now;
            continue;
        }
        uint32_t step = (uint32_t)((uint64_t)done * 10 / total);
        if (done >= total || step <= port->shownStep || now - port->lastLineMs < PLAIN_LINE_MIN_MS) continue;
        WriteToStandardError(Formatted("%s%u of %u bytes (%u%%)\n", port->label.c_str(), (unsigned)done, (unsigned)total,
                                       (unsigned)((uint64_t)done * 100 / total)));
        port->shownStep = step;
        port->lastLineMs = now;
    }
    fflush(stderr);
}

}  // namespace

std::string ProgressLine(const std::vector<PortProgress*>& ports, int64_t now, int width, bool stopped)
{
    uint64_t done = 0, total = 0;
    int known = 0;
    double rate = 0, left = 0;
    for (const PortProgress* port : ports) {
        uint32_t portTotal = port->total;
        if (portTotal == 0) continue;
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
    bool several = ports.size() > 1;
    if (known == 0) {
        std::string text = several ? Formatted("waiting for the loggers on %d ports", (int)ports.size())
                                   : std::string("waiting for the logger");
        if (stopped) text += ": interrupted";
        return CutAtWord(text, width);
    }
    std::vector<std::string> parts = {
        Formatted("%3u%%", (unsigned)(done * 100 / total)),
        Formatted("%llu/%llu bytes", (unsigned long long)done, (unsigned long long)total),
        Formatted("%.1f kB/s", rate / 1000),
    };
    if (several) {
        // The shares tell which port lags: they stay, cut at a word where nothing else helps.
        std::string shares;
        for (const PortProgress* port : ports) shares += (shares.empty() ? "" : ", ") + PortShare(*port, now);
        parts.push_back(shares);
    }
    // Last, so that once a stop was asked for the line ends with it; that word stays too.
    parts.push_back(stopped ? std::string("interrupted") : Formatted("%d:%02d left", (int)left / 60, (int)left % 60));
    size_t timeLeft = parts.size() - 1;
    std::vector<size_t> dropOrder = {2, 1};
    if (!stopped) dropOrder.insert(several ? dropOrder.end() : dropOrder.begin(), timeLeft);
    return FitWithBar(parts, dropOrder, (double)done / total, width);
}

void BeginProgress(ProgressDisplay* display, bool terminal, bool silent, const std::vector<PortProgress*>& ports,
                   const std::atomic<bool>* stop)
{
    display->terminal = terminal;
    display->silent = silent;
    display->stop = stop;
    display->ports = ports;
    display->lastDrawMs = 0;
    display->drawn.clear();
    display->transferShown = false;
    display->waitingShown = false;
}

void ShowMessage(ProgressDisplay* display, const std::string& text)
{
    std::lock_guard<std::mutex> hold(display->lock);
    std::string out = display->drawn.empty() ? std::string() : "\r" + std::string(display->drawn.size(), ' ') + "\r";
    out += text + "\n";
    // The waiting line is not drawn again; a transfer's line is.
    if (!display->transferShown) display->drawn.clear();
    WriteToStandardError(out + display->drawn);
    fflush(stderr);
}

void UpdateProgress(ProgressDisplay* display)
{
    std::lock_guard<std::mutex> hold(display->lock);
    if (display->silent) return;
    int64_t now = SteadyMs();
    if (!display->terminal) WritePlainLines(display, now);
    else if (display->lastDrawMs == 0 || now - display->lastDrawMs >= PROGRESS_REDRAW_MS) Draw(display, now);
}

void EndProgress(ProgressDisplay* display)
{
    std::lock_guard<std::mutex> hold(display->lock);
    if (display->silent) return;
    int64_t now = SteadyMs();
    if (!display->terminal) {
        WritePlainLines(display, now);
        return;
    }
    Draw(display, now);
    WriteToStandardError(display->transferShown ? std::string("\n")
                                                : "\r" + std::string(display->drawn.size(), ' ') + "\r");
    fflush(stderr);
    display->drawn.clear();
}
