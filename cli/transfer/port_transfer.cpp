// RunPortTransfers: a thread per port and the display's turns, and the progress hook that writes
// the dump file.
#include "port_transfer.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "../../common/log_file.h"
#include "../../common/steady_clock.h"
#include "../port_names.h"
#include "../wall_clock.h"
#include "watched_port.h"

PortTransfer::PortTransfer(const std::string& port, const std::string& label, const std::string& folder)
    : port(port), label(label), folder(folder), line(ClosedSerialLine())
{
    ClearDumpFile(&dumpFile);
    progress.label = label;
    progress.name = PortFileName(port);
    outcome = {LINE_QUIET, NoFailure(), {nullptr, 0, 0, 0}, false, 0, NOT_HALTED, 0, 0, 0};
}

namespace {

struct DiskRoom;

// A transfer while it runs: what its thread works with, and what the other transfers' threads
// look at.
struct RunningTransfer {
    PortTransfer* transfer;
    WatchedPort watched;
    std::atomic<TransferHalt> halt{NOT_HALTED};  // also read by the other transfers' threads
    bool knowsDisk;  // disk below could be read
    uint64_t disk;   // the disk the dump file is on (DiskSpace.disk)
    DiskRoom* room;
    ProgressDisplay* display;
    const TransferOptions* options;
    const std::atomic<bool>* stop;
};

// The transfers whose dumps may share a disk; the lock makes each length's check of the room and
// its entry into the sum one step, so that of two dumps that do not both fit, one is stopped.
struct DiskRoom {
    std::mutex lock;
    std::vector<RunningTransfer*> transfers;
};

// How often the waiting thread brings the progress display up to date.
const int DISPLAY_TURN_MS = 50;

// --verbose: where the exchange's log entries go while the transfers run, and on each transfer's
// thread its own label, so an entry tells its port.
ProgressDisplay* ShownLog = nullptr;
thread_local const std::string* ThreadLabel = nullptr;

void ShowLogEntry(const char* entry)
{
    std::string text = entry;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    ShowMessage(ShownLog, (ThreadLabel != nullptr ? *ThreadLabel : std::string()) + text);
}

// When the length has arrived: is there room for this dump beside what the other dumps on the
// same disk still need? A disk that cannot tell stops nothing.
void CheckRoomAndCount(RunningTransfer* running, uint32_t total)
{
    PortTransfer* transfer = running->transfer;
    std::lock_guard<std::mutex> hold(running->room->lock);
    transfer->progress.total = total;
    DiskSpace space;
    if (!running->knowsDisk || GetDiskSpace(transfer->dumpFile.path.c_str(), &space, nullptr) != 0) return;
    uint64_t needed = total;
    for (RunningTransfer* other : running->room->transfers) {
        if (other == running || !other->knowsDisk || other->disk != running->disk || other->halt != NOT_HALTED)
            continue;
        uint32_t otherTotal = other->transfer->progress.total, otherDone = other->transfer->progress.done;
        if (otherTotal > otherDone) needed += otherTotal - otherDone;
    }
    if (needed <= space.freeBytes) return;
    running->halt = HALTED_NO_ROOM;
    transfer->outcome.roomNeeded = needed;
    transfer->outcome.roomFree = space.freeBytes;
    running->watched.halted = true;
}

// The bytes of the dump that arrived and are not yet in the dump file go there.
void WriteArrived(PortTransfer* transfer, uint32_t arrived)
{
    DumpFile* file = &transfer->dumpFile;
    const unsigned char* block = transfer->outcome.dump.buffer;
    if (block != nullptr && arrived > file->written) AppendToDumpFile(file, block + file->written, arrived - file->written);
}

// The exchange's progress, on the transfer's thread: the bytes that arrived since the last report
// go to the dump file, the counts to the display. The exchange sets the block before its first
// report with bytes in it.
void OnTransferProgress(void* owner, uint32_t done, uint32_t total)
{
    RunningTransfer* running = (RunningTransfer*)owner;
    PortTransfer* transfer = running->transfer;
    if (transfer->progress.total == 0) {
        transfer->progress.startMs = SteadyMs();
        CheckRoomAndCount(running, total);
    }
    WriteArrived(transfer, done);
    transfer->progress.done = done;
    // Bytes that cannot be kept are not worth waiting for.
    if (transfer->dumpFile.failure.code != 0 && running->halt == NOT_HALTED) {
        running->halt = HALTED_DUMP_FAILED;
        running->watched.halted = true;
    }
}

// Sets up a transfer over its open line and its open dump file.
void PrepareTransfer(RunningTransfer* running, PortTransfer* transfer, ProgressDisplay* display,
                     const TransferOptions* options, DiskRoom* room, const std::atomic<bool>* stop)
{
    running->transfer = transfer;
    running->options = options;
    DiskSpace space;
    running->knowsDisk = GetDiskSpace(transfer->dumpFile.path.c_str(), &space, nullptr) == 0;
    running->disk = running->knowsDisk ? space.disk : 0;
    running->room = room;
    running->display = display;
    running->stop = stop;
    transfer->line.hooks = {running, nullptr, OnTransferProgress};
    WatchLine(&running->watched, &transfer->line, stop);
}

// The thread's work: waits for the line to be quiet, runs the exchange, closes the line and the
// dump file, and gives the transfer its outcome.
void RunTransfer(RunningTransfer* running)
{
    PortTransfer* transfer = running->transfer;
    TransferOutcome* outcome = &transfer->outcome;
    ThreadLabel = &transfer->label;
    const TransferOptions* options = running->options;
    outcome->lineState = WaitForQuietLine(&transfer->line, *running->stop, STILL_SENDING_BOUND_MS);
    // A logger still sending is told by a line that is not quiet before the wake-up byte, or by
    // bytes during the wake-up pause; with --wait, the line is waited on until it is quiet, and
    // the exchange begun again, for as long as a full memory takes in all.
    int64_t waitEnd = SteadyMs() + (int64_t)FULL_MEMORY_SECONDS * 1000;
    bool waitShown = false;
    for (;;) {
        if (outcome->lineState == LINE_STILL_SENDING && options->wait && SteadyMs() < waitEnd) {
            if (!options->quiet && !waitShown)
                ShowMessage(running->display, transfer->label + "waiting for the logger to finish an earlier transfer");
            waitShown = true;
            outcome->lineState = WaitForQuietLine(&transfer->line, *running->stop, waitEnd - SteadyMs());
        }
        if (outcome->lineState != LINE_QUIET) break;
        if (!options->quiet) ShowMessage(running->display, "waking the logger on " + transfer->port);
        WatchLine(&running->watched, &transfer->line, running->stop);
        DumpPort port = WatchedDumpPort(&running->watched);
        outcome->exchange = RunDumpExchange(&port, &outcome->dump);
        WriteArrived(transfer, (uint32_t)outcome->dump.received);
        if (!running->watched.sentDuringPause) break;
        outcome->lineState = LINE_STILL_SENDING;
        if (!options->wait) break;
    }
    CloseSerialLine(&transfer->line);
    CloseDumpFile(&transfer->dumpFile);
    outcome->endedMs = WallClockMs();
    outcome->stopSeen = running->watched.stopSeen;
    outcome->commandsSent = running->watched.commandsSent;
    outcome->halt = running->halt;
    transfer->progress.finished = true;
}

}  // namespace

void RunPortTransfers(const std::vector<PortTransfer*>& transfers, const TransferOptions& options,
                      const std::atomic<bool>* stop)
{
    ProgressDisplay display;
    DiskRoom room;
    std::vector<std::unique_ptr<RunningTransfer>> running;
    std::vector<PortProgress*> shown;
    for (PortTransfer* transfer : transfers) {
        running.emplace_back(new RunningTransfer);
        PrepareTransfer(running.back().get(), transfer, &display, &options, &room, stop);
        room.transfers.push_back(running.back().get());
        shown.push_back(&transfer->progress);
    }
    BeginProgress(&display, options.terminal, options.quiet, shown, stop);
    if (options.verbose) {
        ShownLog = &display;
        LogSink = ShowLogEntry;
    }
    UpdateProgress(&display);
    std::vector<std::thread> threads;
    for (std::unique_ptr<RunningTransfer>& one : running) threads.emplace_back(RunTransfer, one.get());
    for (;;) {
        bool going = false;
        for (PortTransfer* transfer : transfers) {
            if (!transfer->progress.finished) going = true;
        }
        if (!going) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(DISPLAY_TURN_MS));
        UpdateProgress(&display);
    }
    for (std::thread& thread : threads) thread.join();
    LogSink = nullptr;
    ShownLog = nullptr;
    EndProgress(&display);
}
