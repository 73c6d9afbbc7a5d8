// Writes the zelkorva.cfg that a release ships, through the program's own settings writer, so the
// shipped file always has the form the program reads: the line it really uses, 115200 baud, 8 data
// bits, no parity, 1 stop bit, no flow control.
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
    if (SaveSerialSettings(&line, argv[1]) != 0) {
        fprintf(stderr, "make_default_settings: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
