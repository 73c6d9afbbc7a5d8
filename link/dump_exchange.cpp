// RunDumpExchange: the command bytes, the pause, the length header and the data loop.
#include "dump_exchange.h"

#include "../common/dump_memory.h"
#include "../common/format_bounded.h"
#include "../common/log_file.h"
#include "../common/result_codes.h"

static void Idle(const DumpPort* port)
{
    if (port->idle != nullptr) port->idle(port->context);
}

// A write that returns with no byte sent (the write bound ran out, for example under hardware
// flow control with the logger off) is a failed write: the logger never saw the command. The port
// gave no number for it; it is told as the system tells a time-out.
static Failure SendCommand(const DumpPort* port, unsigned char command)
{
    unsigned char commandBuffer[8];
    ZeroBuffer(commandBuffer, sizeof commandBuffer);
    commandBuffer[0] = command;
    uint32_t written = 0, error = 0;
    int32_t result = port->writeByte(port->context, commandBuffer[0], &written, &error);
    // A write can take up to its bound; the front end gets its turn after each one.
    Idle(port);
    if (result == 0 && written != 1) {
        result = ERR_WRITE_FAILED;
        error = SYSTEM_ERROR_TIMED_OUT;
    }
    if (result != 0) {
        LogWrite("Serial port write failed, error: %u\n", (unsigned)error);
        return FailureOf("write", result, error);
    }
    LogWrite("Wrote %d bytes to serial port.\n", (int)written);
    return NoFailure();
}

// A read that failed: logged with the port's number.
static Failure ReadFailed(int32_t result, uint32_t error)
{
    LogWrite("Serial port read failed, error: %u\n", (unsigned)error);
    return FailureOf("read", result, error);
}

// How late the first slice of the pause is taken to end: a timer tick on Windows (15.6 ms).
static const uint32_t FIRST_SLICE_LATENESS_MS = 16;

// The logger needs its time to wake up: WAKE_UP_PAUSE_MS on the port's clock from the pause's
// start, so that the slices' lateness (a sleep ends up to a timer tick late) does not add up; the
// front end gets its turn after each slice. A slice is shortened by the lateness of the one
// before, so the turns stay at most IDLE_INTERVAL_MS apart. A wait lasts at least the time asked
// for, so the slices also tell how long the pause has lasted where the clock has not moved as far
// (a clock coarser than a slice, or a test's recorder in place of the sleep).
static void WakeUpPause(const DumpPort* port)
{
    uint32_t start = port->milliseconds(port->context);
    uint32_t asked = 0;
    uint32_t late = FIRST_SLICE_LATENESS_MS;
    for (;;) {
        uint32_t before = port->milliseconds(port->context);
        uint32_t passed = before - start;
        if (passed < asked) passed = asked;
        if (passed >= WAKE_UP_PAUSE_MS) return;
        uint32_t slice = IDLE_INTERVAL_MS - late;
        if (slice > WAKE_UP_PAUSE_MS - passed) slice = WAKE_UP_PAUSE_MS - passed;
        port->wait(port->context, slice);
        asked += slice;
        uint32_t took = port->milliseconds(port->context) - before;
        late = took > slice ? took - slice : 0;
        if (late > IDLE_INTERVAL_MS / 2) late = IDLE_INTERVAL_MS / 2;
        Idle(port);
    }
}

Failure RunDumpExchange(const DumpPort* port, DumpTransfer* transfer)
{
    if (port == nullptr || transfer == nullptr) return FailureOf("check", ERR_INVALID_ARG, 0);
    *transfer = {nullptr, 0, 0, 0};

    LogWrite("Issuing wake-up call.\n");
    // A byte left over from an earlier, short transfer would become the first header byte.
    port->purgeInput(port->context);
    Failure sent = SendCommand(port, CMD_WAKE_UP);
    if (sent.code != 0) return sent;
    WakeUpPause(port);
    LogWrite("Issuing request call.\n");
    sent = SendCommand(port, CMD_REQUEST);
    if (sent.code != 0) return sent;

    unsigned char header[8];
    ZeroBuffer(header, sizeof header);
    uint32_t delivered = 0, error = 0;
    int32_t result = port->read(port->context, header, 3, &delivered, &error);
    if (result != 0) return ReadFailed(result, error);
    transfer->headerBytes = delivered;
    LogWrite("Read %d bytes in header scan.\n", (int)delivered);
    if (delivered != 3) return FailureOf("header", ERR_NO_DATA, 0);
    uint32_t total = ((uint32_t)header[0] << 16) | ((uint32_t)header[1] << 8) | header[2];
    transfer->announced = total;
    if (total == 0) return FailureOf("header", ERR_NO_DATA, 0);

    port->progress(port->context, 0, total);
    LogWrite("The data chunk size is: %d bytes\n", (int)total);
    unsigned char* block = (unsigned char*)DumpAllocate(total);
    transfer->buffer = block;
    if (block == nullptr) return FailureOf("allocate", ERR_INVALID_ARG, 0);

    // Progress and the idle hook go by the clock, not by the count: a repaint costs the same for
    // a small dump as for a large one, and a slow line still shows movement every second.
    uint32_t lastReport = port->milliseconds(port->context);
    uint32_t lastIdle = lastReport;
    uint32_t got = 0;
    Failure outcome = NoFailure();
    while (got < total) {
        uint32_t one = 0;
        result = port->read(port->context, block + got, 1, &one, &error);
        if (result != 0) {
            outcome = ReadFailed(result, error);
            break;
        }
        // The logger fell silent for a whole read bound: waiting on would cost one bound per
        // missing byte, so the transfer ends here, short.
        if (one == 0) break;
        ++got;
        uint32_t now = port->milliseconds(port->context);
        if (now - lastIdle >= IDLE_INTERVAL_MS) {
            Idle(port);
            lastIdle = now;
        }
        if (now - lastReport >= PROGRESS_INTERVAL_MS && got < total) {
            port->progress(port->context, got, total);
            lastReport = now;
        }
    }
    port->progress(port->context, got, total);
    if (outcome.code == 0 && got < total) LogWrite("Expected %d bytes, only got %d\n", (int)total, (int)got);
    transfer->received = (int32_t)got;
    return outcome;
}
