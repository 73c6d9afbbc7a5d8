// RunWatch: a look at every port each second, the downloads of those that are due, and a line on
// standard error for each event. The downloads are download's own (DownloadPorts), those due at
// one look together, so a port that comes while they run waits for them.
#include "watch_command.h"

#include <stdio.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "../common/files.h"
#include "../common/steady_clock.h"
#include "../data/utc_time.h"
#include "../link/serial_ports.h"
#include "download_command.h"
#include "download_records.h"
#include "exit_codes.h"
#include "formatted.h"
#include "messages.h"
#include "transfer/interruption.h"
#include "wall_clock.h"

namespace {

// How often the ports are looked at, and in what slices the wait looks at an interruption.
const int64_t LOOK_EVERY_MS = 1000;
const int64_t STOP_LOOK_MS = 50;
// After a try that brought no dump, without --every.
const int DEFAULT_RETRY_SECONDS = 60;

struct WatchedPort {
    std::string port;
    bool there = false;
    bool waitsForReturn = false;  // downloaded: not again until it has gone and come back
    int64_t notBefore = 0;        // not tried again before this (steady clock)
};

// The same name but for the case of its letters, as Windows takes COM3 and com3 alike.
bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'a' && a[i] <= 'z' ? (char)(a[i] - 'a' + 'A') : a[i];
        char y = b[i] >= 'a' && b[i] <= 'z' ? (char)(b[i] - 'a' + 'A') : b[i];
        if (x != y) return false;
    }
    return true;
}

// A port is there when its name is a path that exists (a device node, a link to one), or, for a
// name without a folder (COM3), when the system lists it as a serial port.
bool PortIsThere(const std::string& port)
{
    if (PathExists(port.c_str())) return true;
    if (port.find_first_of("/\\") != std::string::npos) return false;
    std::vector<SerialPortInfo> listed;
    ListSystemSerialPorts(&listed);
    for (const SerialPortInfo& info : listed) {
        if (SameName(info.name, port)) return true;
    }
    return false;
}

// "2027-01-02T01:30:00Z PORT: text" on standard error: the time to the second, in UTC.
void Event(const std::string& port, const std::string& text)
{
    std::string now = IsoUtcText(WallClockMs());
    Say("%sZ %s: %s\n", now.substr(0, 19).c_str(), port.c_str(), text.c_str());
}

// Waits about one look's time; false when an interruption came meanwhile.
bool WaitForNextLook()
{
    for (int64_t end = SteadyMs() + LOOK_EVERY_MS; SteadyMs() < end;) {
        if (StopRequested) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(STOP_LOOK_MS));
    }
    return !StopRequested;
}

}  // namespace

int RunWatch(const CliOptions& given)
{
    CatchInterruptions();
    // The downloads say their failures as download does; what went well is the watch's own lines.
    CliOptions options = given;
    options.newOnly = true;
    options.quiet = true;
    SetQuiet(true);
    bool events = !given.quiet;
    int retrySeconds = given.everySeconds > 0 ? given.everySeconds : DEFAULT_RETRY_SECONDS;
    std::vector<WatchedPort> ports;
    for (const std::string& port : given.ports) {
        WatchedPort watched;
        watched.port = port;
        ports.push_back(watched);
    }
    int downloads = 0;
    for (bool first = true;; first = false) {
        if (StopRequested) return EXIT_OK;
        int64_t now = SteadyMs();
        std::vector<std::string> due;
        for (WatchedPort& watched : ports) {
            bool there = PortIsThere(watched.port);
            if (!there) {
                if (events && (watched.there || first))
                    Event(watched.port, first ? "not there; looking for it every second" : "gone");
                watched = WatchedPort{watched.port, false, false, 0};
                continue;
            }
            watched.there = true;
            if (!watched.waitsForReturn && now >= watched.notBefore) due.push_back(watched.port);
        }
        if (due.empty()) {
            if (!WaitForNextLook()) return EXIT_OK;
            continue;
        }
        if (events) {
            for (const std::string& port : due) Event(port, "downloading");
        }
        std::vector<PortDownload> done = DownloadPorts(options, due);
        bool interrupted = false;
        for (const PortDownload& download : done) {
            WatchedPort* watched = nullptr;
            for (WatchedPort& each : ports) {
                if (each.port == download.port) watched = &each;
            }
            int64_t ended = SteadyMs();
            if (download.keptDump) {
                ++downloads;
                watched->waitsForReturn = given.everySeconds == 0;
                watched->notBefore = ended + (int64_t)given.everySeconds * 1000;
            } else {
                watched->notBefore = ended + (int64_t)retrySeconds * 1000;
            }
            interrupted = interrupted || download.code == EXIT_INTERRUPTED;
            if (download.code == EXIT_OK) {
                if (events) Event(download.port, NewAndCollectedText(download.newDatasets, download.collectedDatasets));
                continue;
            }
            std::string text = download.summary + Formatted(" (exit code %d)", download.code);
            if (!download.keptDump && download.code != EXIT_INTERRUPTED)
                text += Formatted("; trying again in %d s", retrySeconds);
            Event(download.port, text);
        }
        if (given.json) FlushStandardOutput();
        if (interrupted) return EXIT_INTERRUPTED;
        if (given.count > 0 && downloads >= given.count) return EXIT_OK;
    }
}
