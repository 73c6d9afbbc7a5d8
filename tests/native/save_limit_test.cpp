// Saving a dataset file when the writes fail after the file opened: a child process under a file
// size cap saves, and tells through its exit status what SaveDatasetFile returned.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "data/dataset_files.h"
#include "data/dump_decoder.h"
#include "file_size_limit.h"
#include "portable/test_files.h"

namespace {

enum { CHILD_SAVED = 0, CHILD_NOT_SAVED = 1, CHILD_NO_LIMIT = 2 };

// The exit status of a child that saves the entry to path with every file capped at limit bytes.
int SaveUnderLimit(const std::string& path, const DatasetEntry& entry, rlim_t limit)
{
    pid_t pid = fork();
    if (pid == 0) {
        if (!LimitFileSize(limit)) _exit(CHILD_NO_LIMIT);
        _exit(SaveDatasetFile(path.c_str(), entry) ? CHILD_SAVED : CHILD_NOT_SAVED);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(SaveDatasetFile, FailsWhenTheDatasetDoesNotFitOnTheDisk)
{
    std::string dump = Fixture("logger.bin");
    DatasetEntry table[4];
    int32_t count = 4;
    ASSERT_EQ(DecodeDump((const unsigned char*)dump.data(), (int32_t)dump.size(), table, &count), 0);
    ASSERT_EQ(count, 4);
    const std::string golden = Fixture("logger/id_7.txt");
    const rlim_t fileSize = golden.size();

    // Counters alone, 20000 lines: the writes fail while the text is still being handed over,
    // long before the file is closed.
    std::string counters;
    for (int i = 0; i < 20000; ++i) counters += "\x80\x01";
    DatasetEntry large = {9, 10, (int32_t)counters.size(), (const unsigned char*)counters.data()};

    struct LimitCase {
        const char* what;
        const DatasetEntry& entry;
        rlim_t limit;
        int status;
    } cases[] = {
        {"exactly room for the file", table[0], fileSize, CHILD_SAVED},
        {"one byte short", table[0], fileSize - 1, CHILD_NOT_SAVED},
        {"no room at all", table[0], 0, CHILD_NOT_SAVED},
        {"a large dataset cut after 4 KiB", large, 4096, CHILD_NOT_SAVED},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = ScratchFileName("limited");
        EXPECT_EQ(SaveUnderLimit(path, c.entry, c.limit), c.status);
        if (c.status == CHILD_SAVED) {
            EXPECT_EQ(ReadBytes(path), golden);
        }
        remove(path.c_str());
    }
}

}  // namespace
