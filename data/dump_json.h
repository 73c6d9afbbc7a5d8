// The listing of a dump as one JSON object, for tools to read.
#ifndef ZELKORVA_DUMP_JSON_H
#define ZELKORVA_DUMP_JSON_H

#include <stdio.h>

#include <string>

#include "dump_survey.h"

// Writes {"bytes": N, "complete": B, "datasets": [{"id": I, "frequency": F, "bytes": L,
// "records": R, "complete": B, "seconds": S}, ...]} and a line end. bytes is the dump's size, and
// per dataset its payload bytes that arrived; records counts its sample records; seconds is
// records / frequency, null for a frequency of 0; complete is false for the dataset the dump's
// end cuts short, and then for the dump, which is also incomplete when it ends inside a header.
// Written a dataset at a time, so the text is never held whole.
void WriteDumpJson(FILE* out, const DumpSurvey& survey);

// The "datasets" array of that object alone, "[{...}, ...]", for a listing that holds it.
void WriteDumpDatasetsJson(FILE* out, const DumpSurvey& survey);

// A UTF-8 text as a JSON string, in its quotes; bytes that are no UTF-8 become U+FFFD (a front
// end that hands a name of the system's converts it to UTF-8 first).
std::string JsonString(const std::string& text);

#endif
