// RunPortTransfers: a thread per port and the display's turns, and the progress hook that writes
// the dump file.
#include "port_transfer.h"

#include <chrono>
#include <thread>

#include "../../common/steady_clock.h"
#include "../../link/dump_exchange.h"

namespace {

// How often the waiting thread brings the progress display up to date.
const int DISPLAY_TURN_MS = 50;

// The exchange's progress, on the transfer's thread: the bytes that arrived since the last report
// go to the dump file, the counts to the display. The exchange sets the block before its first
// report with bytes in it.
void OnTransferProgress(void* owner, uint32_t done, uint32_t total)
{
    PortTransfer* transfer = (PortTransfer*)owner;
    if (transfer->progress.total == 0) {
        transfer->progress.startMs = SteadyMs();
        transfer->progress.total = total;
    }
    DumpFile* file = &transfer->dumpFile;
    if (transfer->dump != nullptr && done > file->written)
        AppendToDumpFile(file, transfer->dump + file->written, done - file->written);
    transfer->progress.done = done;
}

// Sets up a transfer over its open line and its open dump file.
void PrepareTransfer(PortTransfer* transfer, ProgressDisplay* display, const std::atomic<bool>* stop)
{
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
    transfer->quiet = WaitForQuietLine(&transfer->line, *transfer->stop);
    if (transfer->quiet == LINE_QUIET) {
        ShowMessage(transfer->display, "waking the logger on " + transfer->port);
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

void RunPortTransfers(const std::vector<PortTransfer*>& transfers, bool terminal, const std::atomic<bool>* stop)
{
    ProgressDisplay display;
    std::vector<PortProgress*> shown;
    for (PortTransfer* transfer : transfers) {
        PrepareTransfer(transfer, &display, stop);
        shown.push_back(&transfer->progress);
    }
    BeginProgress(&display, terminal, shown);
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
    EndProgress(&display);
}
