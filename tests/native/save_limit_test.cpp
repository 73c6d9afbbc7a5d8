// Saves of a dataset file that fail on POSIX, each run in a child process that tells through its
// exit status what SaveDatasetFile returned: writes that fail after the file opened (a file size
// cap, as on a full disk), and a write-protected file in a folder that lets it be replaced.
#include <grp.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "data/dataset_files.h"
#include "data/dump_decoder.h"
#include "support/process.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"

namespace {

enum { CHILD_SAVED = 0, CHILD_NOT_SAVED = 1, CHILD_NO_LIMIT = 2, CHILD_NO_USER = 3 };

// The exit status of a child that runs prepare, then saves the entry to path; -1 when it did not
// end by itself.
template <typename Prepare>
int SaveInChild(const std::string& path, const DatasetEntry& entry, Prepare prepare)
{
    pid_t pid = fork();
    if (pid == 0) {
        int failed = prepare();
        if (failed != 0) _exit(failed);
        _exit(SaveDatasetFile(path.c_str(), entry, nullptr) == 0 ? CHILD_SAVED : CHILD_NOT_SAVED);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A save with every file capped at limit bytes. The program's portable code leaves SIGXFSZ to the
// program it runs in, so the child ignores it, as the command-line tool does, and the write fails.
int SaveUnderLimit(const std::string& path, const DatasetEntry& entry, rlim_t limit)
{
    return SaveInChild(path, entry, [limit] {
        return signal(SIGXFSZ, SIG_IGN) != SIG_ERR && LimitFileSize(limit) ? 0 : (int)CHILD_NO_LIMIT;
    });
}

// A save as a user that is not root (nobody, when the tests run as root), whom the permission bits
// bind.
int SaveAsOrdinaryUser(const std::string& path, const DatasetEntry& entry)
{
    return SaveInChild(path, entry, [] {
        if (geteuid() != 0) return 0;
        const uid_t nobody = 65534;
        return setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0 ? 0 : (int)CHILD_NO_USER;
    });
}

const char OLDER_SAVE[] = "Dataset 7, sample frequency 25 Hz, 1 samples\r\n0,\t\t1\r\n";

TEST(SaveDatasetFile, FailsWhenTheDatasetDoesNotFitOnTheDiskAndLeavesNoHalfFile)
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
        for (bool older : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (older ? ", over an older file" : ", no file before"));
            ScratchFolder folder("limited");
            std::string path = folder / "id_7.txt";
            if (older) WriteBytes(path, OLDER_SAVE);
            EXPECT_EQ(SaveUnderLimit(path, c.entry, c.limit), c.status);
            if (c.status == CHILD_SAVED) EXPECT_EQ(ReadBytes(path), golden);
            else EXPECT_EQ(ReadBytes(path), older ? OLDER_SAVE : "<missing>");
            // Nothing else is left in the folder: no temporary file.
            std::vector<std::string> left;
            if (c.status == CHILD_SAVED || older) left.push_back("id_7.txt");
            EXPECT_EQ(folder.Entries(), left);
        }
    }
}

TEST(SaveDatasetFile, DoesNotReplaceAWriteProtectedFile)
{
    const unsigned char payload[] = {0x81, 0x02};
    DatasetEntry entry = {7, 25, 2, payload};
    // A folder anyone may write in: rename alone would replace any file in it.
    ScratchFolder folder("protected");
    ASSERT_EQ(chmod(folder.Path().c_str(), 0777), 0);
    struct ModeCase {
        mode_t mode;
        int status;
        const char* bytes;
    } cases[] = {
        {0444, CHILD_NOT_SAVED, OLDER_SAVE},
        {0666, CHILD_SAVED, "Dataset 7, sample frequency 25 Hz, 1 samples\r\n0,\t\t258\r\n"},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.mode);
        std::string path = folder / "id_7.txt";
        WriteBytes(path, OLDER_SAVE);
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        EXPECT_EQ(SaveAsOrdinaryUser(path, entry), c.status);
        EXPECT_EQ(ReadBytes(path), c.bytes);
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"id_7.txt"});
        remove(path.c_str());
    }
}

}  // namespace
