// The serial settings record and its file, "zelkorva.cfg": white-space separated key and value
// words ("baudrate 9600", "parity none", ...), read and written through text streams.
#ifndef ZELKORVA_SERIAL_SETTINGS_H
#define ZELKORVA_SERIAL_SETTINGS_H

#include <stdint.h>
#include <stdio.h>

#include "../common/failure.h"

struct SerialSettings {
    int32_t baudRate;
    int32_t dataBits;
    int32_t parity;       // 0 none, 1 odd, 2 even, 3 mark, 4 space
    int32_t stopBits;
    int32_t flowControl;  // 0 none, 1 hardware, 2 software
};

// Stores the defaults: 9600 baud, 8 data bits, no parity, 1 stop bit, hardware flow control.
// Returns 0, or ERR_INVALID_ARG when settings is null.
int32_t SetDefaultSerialSettings(SerialSettings* settings);

// Reads one token, a run of ASCII letters and digits, skipping white space before it. *size is the
// buffer's capacity on entry; a token holds at most *size - 1 characters.
// Returns the bytes consumed before the byte that ended the token (leading white space included),
// with the token zero-terminated and its length in *size; the end of input also ends a token.
// Returns 0 when no token was read: the input ended first, the capacity is 1 or less, or the run
// reached *size - 1 characters (they are consumed, nothing is terminated, *size is unchanged).
// ERR_BAD_CHAR when a byte is neither white space nor a letter or digit (that byte is consumed);
// ERR_INVALID_ARG when an argument is null.
int32_t ReadToken(FILE* stream, char* token, int32_t* size);

// Updates settings from the file at path, read as the system's text; keys the file does not name
// keep their values, and a repeated key's last value wins. Every key token is logged.
// Returns the failure record (failure.h): the record of a success at the end of the file; "check"
// ERR_INVALID_ARG for a null argument; "open" ERR_OPEN_FAILED, with the system's number, when the
// file cannot be opened (settings untouched); "read" ERR_BAD_CHAR for a forbidden byte, "read"
// ERR_BAD_SETTING for an unknown key or value word (the values stored before it stay).
Failure LoadSerialSettings(SerialSettings* settings, const char* path);

// Writes settings to the file at path as five lines of the system's text: baudrate, databits,
// parity, stopbits, flowcontrol. A code without a word is written as the key and one space. The
// lines go into a temporary file beside path, which is pushed to the disk and then put in path's
// place (CreateFileBeside, PutFileInPlace): a write that fails (a full disk) leaves no file cut
// short, and a file at path keeps its bytes; a write-protected one is kept.
// Returns the failure record: the record of a success; "check" ERR_INVALID_ARG for a null
// argument; otherwise the file module's failure (FileFailure) with the system's number: "open"
// when the file cannot be made, "write" when a write, the push to the disk or the close failed,
// "move" when it cannot take path's place.
Failure SaveSerialSettings(const SerialSettings* settings, const char* path);

#endif
