// The dataset snapshot: a copy of a decoded dataset that outlives its dump, what its header
// announced for a dataset the dump's end cut off, and a copy that cannot be allocated.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "common/dump_memory.h"
#include "data/dataset_snapshot.h"
#include "support/captured_log.h"
#include "support/dump_records.h"

namespace {

// Decodes the dump, keeping it in a block of its own so that it can be overwritten afterwards.
struct Decoded {
    explicit Decoded(const std::string& bytes) : dump((unsigned char*)malloc(bytes.size()))
    {
        memcpy(dump, bytes.data(), bytes.size());
        CapturedLog log;
        EXPECT_EQ(DecodeDump(dump, (int32_t)bytes.size(), table, &count), 0);
    }
    ~Decoded() { free(dump); }
    unsigned char* dump;
    DatasetEntry table[8];
    int32_t count = 8;
};

TEST(DatasetSnapshot, CopiesThePayloadAndWhatItsHeaderAnnounced)
{
    std::string first = CounterWithValues(1, 2, 3, 4) + CounterAlone(5);
    // The second record announces 12 bytes; the dump ends after 7 of them.
    std::string bytes = DumpRecord(7, 25, first) + DumpRecord(9, 10, std::string(12, '\x81'), 12).substr(0, 5 + 7);
    Decoded decoded(bytes);
    ASSERT_EQ(decoded.count, 2);
    const struct {
        int index;
        int32_t id, frequency, length, announced;
        std::string payload;
    } cases[] = {{0, 7, 25, 10, 10, first}, {1, 9, 10, 7, 12, std::string(7, '\x81')}};
    DatasetSnapshot snapshots[2];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        DatasetSnapshot& snapshot = snapshots[c.index];
        ASSERT_TRUE(TakeDatasetSnapshot(decoded.table[c.index], &snapshot));
        EXPECT_EQ(snapshot.id, c.id);
        EXPECT_EQ(snapshot.frequency, c.frequency);
        EXPECT_EQ(snapshot.length, c.length);
        EXPECT_EQ(snapshot.announced, c.announced);
    }
    // The dump goes; the copies stay as they were.
    memset(decoded.dump, 0xDD, bytes.size());
    for (const auto& c : cases) {
        DatasetEntry entry = SnapshotEntry(snapshots[c.index]);
        EXPECT_EQ(std::string((const char*)entry.data, (size_t)entry.length), c.payload) << c.index;
        EXPECT_EQ(entry.id, c.id);
        ReleaseDatasetSnapshot(&snapshots[c.index]);
        EXPECT_EQ(snapshots[c.index].payload, nullptr);
        ReleaseDatasetSnapshot(&snapshots[c.index]);  // a second time does nothing
    }
}

void* RefuseEverything(size_t)
{
    return nullptr;
}

TEST(DatasetSnapshot, AnEmptyPayloadNeedsNoBlockAndARefusedBlockLeavesTheSnapshotEmpty)
{
    Decoded decoded(DumpRecord(3, 50, "") + DumpRecord(4, 50, CounterAlone(1)));
    ASSERT_EQ(decoded.count, 2);
    void* (*allocate)(size_t) = DumpAllocate;
    DumpAllocate = RefuseEverything;
    DatasetSnapshot empty, refused;
    bool emptyTaken = TakeDatasetSnapshot(decoded.table[0], &empty);
    bool refusedTaken = TakeDatasetSnapshot(decoded.table[1], &refused);
    DumpAllocate = allocate;
    EXPECT_TRUE(emptyTaken);
    EXPECT_EQ(empty.id, 3);
    EXPECT_EQ(empty.length, 0);
    EXPECT_EQ(empty.announced, 0);
    EXPECT_EQ(empty.payload, nullptr);
    EXPECT_FALSE(refusedTaken);
    EXPECT_EQ(refused.id, 0);
    EXPECT_EQ(refused.length, 0);
    EXPECT_EQ(refused.payload, nullptr);
}

}  // namespace
