// The front end's hooks as the exchange's idle and progress functions, for both halves of the
// serial line: context is the SerialLine.
#ifndef ZELKORVA_SERIAL_LINE_HOOKS_H
#define ZELKORVA_SERIAL_LINE_HOOKS_H

#include <stdint.h>

void RunLineIdleHook(void* line);
void RunLineProgressHook(void* line, uint32_t done, uint32_t total);

#endif
