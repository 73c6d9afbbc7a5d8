// The exchange with the logger that moves its dump into memory, written once over a small port
// interface so every front end and every platform runs the same code:
// wake-up byte 0x77, a 3000 ms pause, request byte 0x72, a 3-byte big-endian length N, N bytes.
#ifndef ZELKORVA_DUMP_EXCHANGE_H
#define ZELKORVA_DUMP_EXCHANGE_H

#include <stdint.h>

#include "../common/failure.h"

enum {
    CMD_WAKE_UP = 0x77,
    CMD_REQUEST = 0x72,
    WAKE_UP_PAUSE_MS = 3000,
    // While the exchange waits or reads, the front end's idle hook runs about this often.
    IDLE_INTERVAL_MS = 100,
    // Progress reports come at most this often while bytes arrive (about 20 a second).
    PROGRESS_INTERVAL_MS = 50
};

// What the exchange needs of a serial port. Functions that can fail return 0 or the ERR_* code
// of their failure and leave the system's error number of the call that failed in *systemError.
struct DumpPort {
    void* context;
    // Sends one byte; *written is the count the port reported. ERR_WRITE_FAILED.
    int32_t (*writeByte)(void* context, unsigned char byte, uint32_t* written, uint32_t* systemError);
    // Reads up to wanted bytes; a read that times out succeeds with fewer, possibly none.
    // ERR_READ_FAILED.
    int32_t (*read)(void* context, unsigned char* into, uint32_t wanted, uint32_t* delivered, uint32_t* systemError);
    // Throws away whatever the port has received and not yet read.
    void (*purgeInput)(void* context);
    // Waits at least the given time, which is never more than IDLE_INTERVAL_MS.
    void (*wait)(void* context, uint32_t milliseconds);
    // A steady clock in milliseconds: any origin, never set back, allowed to wrap around.
    uint32_t (*milliseconds)(void* context);
    // The front end's turn while the exchange runs (null for none): called after each command
    // write, after each slice of the wake-up pause and, while bytes arrive, whenever
    // IDLE_INTERVAL_MS have passed.
    void (*idle)(void* context);
    // The transfer's progress: once with done 0 when the length is known, then whenever
    // PROGRESS_INTERVAL_MS have passed as bytes arrive, and once at the end with the final count.
    void (*progress)(void* context, uint32_t done, uint32_t total);
};

// What an exchange brought.
struct DumpTransfer {
    unsigned char* buffer;  // the dump's block (DumpAllocate), null until it is allocated
    int32_t received;       // the dump bytes that arrived
    uint32_t headerBytes;   // the length bytes that arrived, 0 to 3
    uint32_t announced;     // the length N the header gave; 0 until all three bytes arrived
};

// Runs the exchange and logs every step, with the system's number of a write or read that fails.
// *transfer is emptied first and filled as the exchange goes, so the port's progress hook may read
// the block (set before the first report with bytes in it): on success buffer holds a new block of
// exactly N bytes, which the caller owns and releases with DumpRelease (also after a failure, once
// it is allocated), and received the bytes that arrived, which may be fewer than N when the logger
// falls silent: the data loop ends at the first read that delivers nothing.
// Returns the failure record (failure.h): "write" ERR_WRITE_FAILED when a command byte is not sent,
// with the port's number, or with SYSTEM_ERROR_TIMED_OUT for a write that reports success with no
// byte written; "read" ERR_READ_FAILED when a read fails, with the port's number (received: the
// dump bytes that arrived before, 0 for the header); "header" ERR_NO_DATA when fewer than 3 header
// bytes arrive or N is 0; "allocate" ERR_INVALID_ARG when the block cannot be allocated; "check"
// ERR_INVALID_ARG when an argument is null.
Failure RunDumpExchange(const DumpPort* port, DumpTransfer* transfer);

#endif
