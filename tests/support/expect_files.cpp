// ExpectFiles: each file's bytes against its golden file's, reported at the caller's line.
#include "expect_files.h"

#include <gtest/gtest.h>

#include "test_files.h"

void ExpectFiles(const std::string& folder, const char* goldenFolder, const std::vector<const char*>& names,
                 const char* file, int line)
{
    for (const char* name : names) {
        std::string written = ReadBytes(folder + "/" + name);
        std::string golden = Fixture(std::string(goldenFolder) + "/" + name);
        if (written != golden)
            ADD_FAILURE_AT(file, line) << folder << "/" << name << " is not " << goldenFolder << "/" << name
                                       << "\n  written: " << ::testing::PrintToString(written)
                                       << "\n  golden:  " << ::testing::PrintToString(golden);
    }
}
