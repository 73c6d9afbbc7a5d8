// The listing of a dump as one JSON object, for tools to read.
#ifndef ZELKORVA_DUMP_JSON_H
#define ZELKORVA_DUMP_JSON_H

#include <stdio.h>

#include "dump_survey.h"

// Writes {"bytes": N, "complete": B, "datasets": [{"id": I, "frequency": F, "bytes": L,
// "records": R, "complete": B, "seconds": S}, ...]} and a line end. bytes is the dump's size, and
// per dataset its payload bytes that arrived; records counts its sample records; seconds is
// records / frequency, null for a frequency of 0; complete is false for the dataset the dump's
// end cuts short, and then for the dump, which is also incomplete when it ends inside a header.
void WriteDumpJson(FILE* out, const DumpSurvey& survey);

#endif
