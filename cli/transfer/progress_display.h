// The progress of one or more transfers on standard error. On a terminal one line, redrawn about
// once a second when it changes and never wider than the terminal (cut at a word where nothing
// else helps): "waiting for the logger" until a length has arrived, then a bar, the percentage,
// the bytes, the rate and the time left over every port ("interrupted" in its place once a stop
// was asked for), and with several ports each port's own share, so a port that stalls shows. On
// anything else plain lines: "downloading N bytes" when the length arrives, then one about every
// 10%, at most one a second per port. Silent, nothing at all.
#ifndef ZELKORVA_CLI_PROGRESS_DISPLAY_H
#define ZELKORVA_CLI_PROGRESS_DISPLAY_H

#include <stdint.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

enum {
    PROGRESS_REDRAW_MS = 1000,
    PLAIN_LINE_MIN_MS = 1000,
    PROGRESS_BAR_WIDTH = 30,
    DEFAULT_TERMINAL_COLUMNS = 80,
    // A port whose bytes have not moved for this long is shown as stalled.
    PROGRESS_STALL_MS = 2000
};

// One port's transfer as its thread reports it (the atomics) and as the display has shown it.
struct PortProgress {
    std::string label;  // in front of its plain lines: "" with one port, "PORT: " with several
    std::string name;   // its share of the terminal's line: "ttyUSB0"
    std::atomic<uint32_t> done{0};
    std::atomic<uint32_t> total{0};  // 0 until the length has arrived
    std::atomic<int64_t> startMs{0};  // when the length arrived
    std::atomic<bool> finished{false};
    // The display's own.
    bool announced = false;
    uint32_t shownStep = 0;
    int64_t lastLineMs = 0;
    uint32_t lastDone = 0;
    int64_t lastMoveMs = 0;  // when its bytes last moved (when the length came, at first)
};

struct ProgressDisplay {
    bool terminal;
    bool silent;
    const std::atomic<bool>* stop;  // once set the line tells of the interruption
    std::vector<PortProgress*> ports;
    std::mutex lock;  // messages come from the transfers' threads
    int64_t lastDrawMs;
    std::string drawn;  // the line now on the terminal, "" when none
    bool transferShown;  // a line with a length on it has been drawn
    bool waitingShown;   // the line that waits for the length has been drawn, which is done once
};

// Sets the display up for the ports, on a terminal or not, or silent.
void BeginProgress(ProgressDisplay* display, bool terminal, bool silent, const std::vector<PortProgress*>& ports,
                   const std::atomic<bool>* stop);

// Writes a whole line of text, the progress line cleared first and drawn again after it.
void ShowMessage(ProgressDisplay* display, const std::string& text);

// Brings the display up to date; called often by the thread that waits on the transfers.
void UpdateProgress(ProgressDisplay* display);

// The last update; a terminal's line is ended (kept when it showed a transfer, cleared otherwise).
void EndProgress(ProgressDisplay* display);

// The terminal's line for the ports at time now, at most width characters; stopped when a stop
// was asked for.
std::string ProgressLine(const std::vector<PortProgress*>& ports, int64_t now, int width, bool stopped);

#endif
