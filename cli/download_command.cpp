// The download command: the exchange with the logger on a serial line, then the listing, the
// saved files and the kept dump.
#include <stdio.h>

#include <chrono>
#include <string>

#include "../common/dump_memory.h"
#include "../common/format_bounded.h"
#include "../common/result_codes.h"
#include "../link/dump_exchange.h"
#include "../link/serial_line.h"
#include "cli_common.h"
#include "cli_platform.h"

namespace {

// The download's progress on standard error: a bar on a terminal, plain lines otherwise.
struct ProgressView {
    bool terminal;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point lastDrawn;
    uint32_t total;
};

void ShowProgress(void* owner, uint32_t done, uint32_t total)
{
    ProgressView* view = (ProgressView*)owner;
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    if (done == 0) {
        view->start = now;
        view->total = total;
        if (!view->terminal) fprintf(stderr, "downloading %u bytes\n", (unsigned)total);
    }
    if (!view->terminal) return;
    if (done != 0 && done < total && now - view->lastDrawn < std::chrono::milliseconds(100)) return;
    view->lastDrawn = now;
    double seconds = std::chrono::duration<double>(now - view->start).count();
    double rate = seconds > 0 ? done / seconds : 0;
    double left = rate > 0 ? (total - done) / rate : 0;
    int width = 30, filled = total > 0 ? (int)((double)done * width / total) : 0;
    char bar[32];
    for (int i = 0; i < width; ++i) bar[i] = i < filled ? '#' : '.';
    bar[width] = '\0';
    fprintf(stderr, "\r[%s] %3u%% %u/%u bytes %.1f kB/s %d:%02d left ", bar,
            total > 0 ? (unsigned)((double)done * 100 / total) : 0, (unsigned)done, (unsigned)total, rate / 1000,
            (int)left / 60, (int)left % 60);
    fflush(stderr);
}

// "PORT: reason", the same sentences on every system.
void DescribeOpenFailure(const char* port, SerialOpenFailure failure, uint32_t systemError, char* message,
                         size_t capacity)
{
    char systemText[256];
    const char* reason;
    switch (failure) {
    case SERIAL_NO_SUCH_PORT: reason = "no such serial port"; break;
    case SERIAL_BUSY: reason = "the port is busy: another program holds it"; break;
    case SERIAL_BUSY_OR_DENIED: reason = "the port is busy or access to it is denied"; break;
    case SERIAL_PERMISSION_DENIED: reason = "permission denied"; break;
    case SERIAL_NOT_A_PORT: reason = "not a serial port"; break;
    default:
        SystemErrorText(systemError, systemText, sizeof systemText);
        reason = systemText;
        break;
    }
    FormatBounded(message, capacity, "%s: %s", port, reason);
}

}  // namespace

int RunDownload(const CliOptions& o)
{
    ProgressView view = {StderrIsTerminal(), {}, {}, 0};
    const char* portName = o.ports[0].c_str();
    SerialLine line = ClosedSerialLine();
    SerialOpenFailure failure = SERIAL_OPENED;
    uint32_t systemError = 0;
    if (OpenSerialLine(&line, portName, &failure, &systemError) != 0) {
        char message[512];
        DescribeOpenFailure(portName, failure, systemError, message, sizeof message);
        return Error(EXIT_PORT, message);
    }
    line.hooks = {&view, nullptr, ShowProgress};
    DumpPort port = SerialLineDumpPort(&line);
    fprintf(stderr, "waking the logger on %s\n", portName);
    unsigned char* dump = nullptr;
    int32_t received = 0;
    int32_t result = RunDumpExchange(&port, &dump, &received);
    CloseSerialLine(&line);
    if (view.terminal && view.total > 0) fputc('\n', stderr);

    int code = EXIT_OK;
    switch (result) {
    case 0:
        if ((uint32_t)received < view.total) {
            fprintf(stderr, "zelkorva-cli: the logger fell silent: %d of %u bytes arrived\n", (int)received,
                    (unsigned)view.total);
            code = EXIT_SHORT_TRANSFER;
        } else {
            fprintf(stderr, "received %d bytes\n", (int)received);
        }
        break;
    case ERR_READ_FAILED:
        fprintf(stderr, "zelkorva-cli: reading from the port failed after %d bytes\n", (int)received);
        code = EXIT_SHORT_TRANSFER;
        break;
    case ERR_WRITE_FAILED: return Error(EXIT_PORT, "the commands could not be sent to the logger");
    case ERR_NO_DATA: return Error(EXIT_NO_DATA, "no data on the logger (it did not answer, or its memory is empty)");
    default: return Error(EXIT_OTHER, "not enough memory for the dump");
    }

    bool filesOk = true;
    if (!o.keepDump.empty()) {
        FILE* file = fopen(o.keepDump.c_str(), "wb");
        bool written = file != nullptr && fwrite(dump, 1, (size_t)received, file) == (size_t)received;
        if (file != nullptr && fclose(file) != 0) written = false;
        if (written) fprintf(stderr, "kept the raw dump in %s\n", o.keepDump.c_str());
        else fprintf(stderr, "zelkorva-cli: %s: cannot write the dump\n", o.keepDump.c_str());
        filesOk = written;
    }
    DecodeAndList(dump, received);
    if (o.all || o.haveIds) filesOk = SaveSelected(o, o.all) && filesOk;
    DumpRelease(dump);
    if (code == EXIT_OK && !filesOk) code = EXIT_FILE;
    return code;
}
