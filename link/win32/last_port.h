// The port of the last successful connect, kept for the next start of the program in the
// registry: HKEY_CURRENT_USER\Software\Zelkorva, value LastPort (REG_SZ).
#ifndef ZELKORVA_LAST_PORT_H
#define ZELKORVA_LAST_PORT_H

#include <stddef.h>

#define LAST_PORT_KEY "Software\\Zelkorva"
#define LAST_PORT_VALUE "LastPort"

// The longest port name kept, its terminating zero included (the port selector's limit).
enum { LAST_PORT_CAPACITY = 32 };

// Copies the remembered port's name into name (capacity bytes) and returns true when there is one
// and it is a port name: a REG_SZ of 1 to 31 characters, each a printable ASCII character other
// than the space. Otherwise name is empty and the result false. A value or key that is missing
// (a first start) logs nothing; a value of another kind logs a notice, and a failure to read it
// an error with the system's text and number.
bool ReadLastPort(char* name, size_t capacity);

// Keeps name as the last port; a failure to write it is logged and changes nothing else.
void RememberLastPort(const char* name);

#endif
