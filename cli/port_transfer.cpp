// RunPortTransfer and the progress hook that writes the dump file.
#include "port_transfer.h"

#include "../link/dump_exchange.h"
#include "steady_clock.h"

// The exchange's progress, on the transfer's thread: the bytes that arrived since the last report
// go to the dump file, the counts to the display. The exchange sets the block before its first
// report with bytes in it.
static void OnTransferProgress(void* owner, uint32_t done, uint32_t total)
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

void StartPortTransfer(PortTransfer* transfer, ProgressDisplay* display, const std::atomic<bool>* stop)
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

void RunPortTransfer(PortTransfer* transfer)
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
