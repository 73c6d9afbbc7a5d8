// The collection's folders: a download's folder named after its start in UTC, the next one in the
// same second with "-2" and so on, and an empty one removed with its day when that is empty too.
#include "cli/collection_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/files.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"

namespace {

TEST(CollectionLayout, EachDownloadOfALoggerGetsAFolderOfItsOwnAfterItsStart)
{
    ScratchFolder folder("layout");
    std::string logger = LoggerFolder(folder.Path(), "north", "L1");
    EXPECT_EQ(logger, folder / "site=north/logger=L1");
    // 2027-01-02T23:59:59.900Z: the day is the start's, not the one a moment later.
    const int64_t started = 1798934399900;
    std::vector<std::string> made;
    for (int i = 0; i < 3; ++i) {
        std::string one;
        uint32_t error = 0;
        ASSERT_EQ(MakeDownloadFolder(logger, started, &one, &error), 0) << error;
        made.push_back(one);
    }
    EXPECT_EQ(made, (std::vector<std::string>{logger + "/date=2027-01-02/20270102T235959Z",
                                              logger + "/date=2027-01-02/20270102T235959Z-2",
                                              logger + "/date=2027-01-02/20270102T235959Z-3"}));

    // An empty one goes; its day stays while the others are in it, and goes with the last.
    WriteBytes(made[1] + "/dump-x.bin", "x");
    RemoveEmptyDownloadFolder(made[0]);
    RemoveEmptyDownloadFolder(made[1]);
    EXPECT_EQ(FolderEntries(logger + "/date=2027-01-02"),
              (std::vector<std::string>{"20270102T235959Z-2", "20270102T235959Z-3"}));
    RemoveEmptyDownloadFolder(made[2]);
    ASSERT_EQ(remove((made[1] + "/dump-x.bin").c_str()), 0);
    RemoveEmptyDownloadFolder(made[1]);
    EXPECT_EQ(FolderEntries(logger), std::vector<std::string>{});

    // A name taken by a file is no folder to make.
    WriteBytes(logger + "/date=2027-01-02", "a file");
    std::string refused;
    uint32_t error = 0;
    EXPECT_NE(MakeDownloadFolder(logger, started, &refused, &error), 0);
    EXPECT_EQ(refused, logger + "/date=2027-01-02");
}

}  // namespace
