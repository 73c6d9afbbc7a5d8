// RunPortTransfers: a thread per port and the display's turns, and the progress hook that writes
// the dump file.
#include "port_transfer.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "../../common/log_file.h"
#include "../../common/steady_clock.h"
#include "../../link/dump_exchange.h"

// The transfers whose dumps may share a disk; the lock makes each length's check of the room and
// its entry into the sum one step, so that of two dumps that do not both fit, one is stopped.
struct DiskRoom {
    std::mutex lock;
    std::vector<PortTransfer*> transfers;
};

namespace {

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
void CheckRoomAndCount(PortTransfer* transfer, uint32_t total)
{
    std::lock_guard<std::mutex> hold(transfer->room->lock);
    transfer->progress.total = total;
    DiskSpace space;
    if (!transfer->knowsDisk || GetDiskSpace(transfer->dumpFile.path.c_str(), &space, nullptr) != 0) return;
    uint64_t needed = total;
    for (PortTransfer* other : transfer->room->transfers) {
        if (other == transfer || !other->knowsDisk || other->disk != transfer->disk || other->halt != NOT_HALTED)
            continue;
        uint32_t otherTotal = other->progress.total, otherDone = other->progress.done;
        if (otherTotal > otherDone) needed += otherTotal - otherDone;
    }
    if (needed <= space.freeBytes) return;
    transfer->halt = HALTED_NO_ROOM;
    transfer->roomNeeded = needed;
    transfer->roomFree = space.freeBytes;
    transfer->watched.halted = true;
}

// The exchange's progress, on the transfer's thread: the bytes that arrived since the last report
// go to the dump file, the counts to the display. The exchange sets the block before its first
// report with bytes in it.
void OnTransferProgress(void* owner, uint32_t done, uint32_t total)
{
    PortTransfer* transfer = (PortTransfer*)owner;
    if (transfer->progress.total == 0) {
        transfer->progress.startMs = SteadyMs();
        CheckRoomAndCount(transfer, total);
    }
    DumpFile* file = &transfer->dumpFile;
    if (transfer->dump != nullptr && done > file->written)
        AppendToDumpFile(file, transfer->dump + file->written, done - file->written);
    transfer->progress.done = done;
    // Bytes that cannot be kept are not worth waiting for.
    if (file->failed && transfer->halt == NOT_HALTED) {
        transfer->halt = HALTED_DUMP_FAILED;
        transfer->watched.halted = true;
    }
}

// Sets up a transfer over its open line and its open dump file.
void PrepareTransfer(PortTransfer* transfer, ProgressDisplay* display, const TransferOptions* options, DiskRoom* room,
                     const std::atomic<bool>* stop)
{
    transfer->options = options;
    DiskSpace space;
    transfer->knowsDisk = GetDiskSpace(transfer->dumpFile.path.c_str(), &space, nullptr) == 0;
    transfer->disk = transfer->knowsDisk ? space.disk : 0;
    transfer->room = room;
    transfer->halt = NOT_HALTED;
    transfer->roomNeeded = transfer->roomFree = 0;
    transfer->display = display;
    transfer->stop = stop;
    transfer->quiet = LINE_QUIET;
    transfer->result = 0;
    transfer->dump = nullptr;
    transfer->received = 0;
    transfer->line.hooks = {transfer, nullptr, OnTransferProgress};
    WatchLine(&transfer->watched, &transfer->line, stop);
}

// The thread's work: waits for the line to be quiet, runs the exchange, closes the line and the
// dump file.
void RunTransfer(PortTransfer* transfer)
{
    ThreadLabel = &transfer->label;
    const TransferOptions* options = transfer->options;
    transfer->quiet = WaitForQuietLine(&transfer->line, *transfer->stop, STILL_SENDING_BOUND_MS);
    if (transfer->quiet == LINE_STILL_SENDING && options->wait) {
        if (!options->quiet)
            ShowMessage(transfer->display, transfer->label + "waiting for the logger to finish an earlier transfer");
        transfer->quiet = WaitForQuietLine(&transfer->line, *transfer->stop, (int64_t)FULL_MEMORY_SECONDS * 1000);
    }
    if (transfer->quiet == LINE_QUIET) {
        if (!options->quiet) ShowMessage(transfer->display, "waking the logger on " + transfer->port);
        DumpPort port = WatchedDumpPort(&transfer->watched);
        transfer->result = RunDumpExchange(&port, &transfer->dump, &transfer->received);
        DumpFile* file = &transfer->dumpFile;
        if (transfer->dump != nullptr && (uint32_t)transfer->received > file->written)
            AppendToDumpFile(file, transfer->dump + file->written, (uint32_t)transfer->received - file->written);
    }
    CloseSerialLine(&transfer->line);
    CloseDumpFile(&transfer->dumpFile);
    transfer->progress.finished = true;
}

}  // namespace

void RunPortTransfers(const std::vector<PortTransfer*>& transfers, const TransferOptions& options,
                      const std::atomic<bool>* stop)
{
    ProgressDisplay display;
    DiskRoom room;
    room.transfers = transfers;
    std::vector<PortProgress*> shown;
    for (PortTransfer* transfer : transfers) {
        PrepareTransfer(transfer, &display, &options, &room, stop);
        shown.push_back(&transfer->progress);
    }
    BeginProgress(&display, options.terminal, options.quiet, shown, stop);
    if (options.verbose) {
        ShownLog = &display;
        LogSink = ShowLogEntry;
    }
    UpdateProgress(&display);
    std::vector<std::thread> threads;
    for (PortTransfer* transfer : transfers) threads.emplace_back(RunTransfer, transfer);
    for (;;) {
        bool running = false;
        for (PortTransfer* transfer : transfers) {
            if (!transfer->progress.finished) running = true;
        }
        if (!running) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(DISPLAY_TURN_MS));
        UpdateProgress(&display);
    }
    for (std::thread& thread : threads) thread.join();
    LogSink = nullptr;
    ShownLog = nullptr;
    EndProgress(&display);
}
