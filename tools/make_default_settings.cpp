// Writes the zelkorva.cfg that a release ships, through the program's own settings writer, so the
// shipped file always has the form the program reads: the line it really uses, 115200 baud, 8 data
// bits, no parity, 1 stop bit, no flow control. A file that cannot be written whole is no file at
// all, and the exit code says so, which stops the release that asked for it.
//
// Usage: make_default_settings OUTPUT_PATH
#include <stdio.h>

#include "settings/serial_settings.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: make_default_settings OUTPUT_PATH\n");
        return 2;
    }
    const SerialSettings line = {115200, 8, 0, 1, 0};
    Failure saved = SaveSerialSettings(&line, argv[1]);
    if (saved.code != 0) {
        char reason[256];
        SystemErrorText(saved.systemError, reason, sizeof reason);
        fprintf(stderr, "make_default_settings: cannot write %s: %s failed: %s\n", argv[1], saved.step, reason);
        return 1;
    }
    return 0;
}
