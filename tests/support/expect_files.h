// The files a save wrote, held against the golden ones under tests/fixtures.
#ifndef ZELKORVA_TEST_EXPECT_FILES_H
#define ZELKORVA_TEST_EXPECT_FILES_H

#include <string>
#include <vector>

// Checks the named files in folder against the golden files of the same names under
// tests/fixtures/goldenFolder; a failure names the file and points at the caller's line.
void ExpectFiles(const std::string& folder, const char* goldenFolder, const std::vector<const char*>& names,
                 const char* file = __builtin_FILE(), int line = __builtin_LINE());

#endif
