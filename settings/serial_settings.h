// The serial settings record and its file, "zelkorva.cfg": white-space separated key and value
// words ("baudrate 9600", "parity none", ...), read and written through text streams.
#ifndef ZELKORVA_SERIAL_SETTINGS_H
#define ZELKORVA_SERIAL_SETTINGS_H

#include <stdint.h>
#include <stdio.h>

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

// Updates settings from the file at path; keys the file does not name keep their values, and a
// repeated key's last value wins. Every key token is logged.
// Returns 0 at the end of the file; ERR_INVALID_ARG for a null argument; ERR_OPEN_FAILED when the
// file cannot be opened (settings untouched); ERR_BAD_CHAR for a forbidden byte; ERR_BAD_SETTING
// for an unknown key or value word (the values stored before it stay).
int32_t LoadSerialSettings(SerialSettings* settings, const char* path);

// Writes settings to the file at path as five lines: baudrate, databits, parity, stopbits,
// flowcontrol. A code without a word is written as the key and one space.
// Returns 0; ERR_INVALID_ARG for a null argument; ERR_OPEN_FAILED when the file cannot be opened.
int32_t SaveSerialSettings(const SerialSettings* settings, const char* path);

#endif
