// DecodeDump: the record walk, its bounds, its argument checks and its log lines.
#include "data/dump_decoder.h"

#include <gtest/gtest.h>
#include <inttypes.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "common/result_codes.h"
#include "support/captured_log.h"
#include "support/dump_records.h"
#include "support/test_files.h"

namespace {

// Runs DecodeDump over dumps built in memory and checks the table it fills, the count it returns
// and the text it logs. Record and Join put the dumps together: a record is a five-byte header
// (id, frequency, three length bytes) and then its payload. The count goes in as the table's
// capacity and comes out as the number of entries stored, so it is set afresh before each call.
// Damaged or oversized dumps still return 0 and are told of by a notice in the log, while bad
// arguments return ERR_INVALID_ARG and change nothing.
typedef std::vector<unsigned char> Bytes;

// A record announcing announced payload bytes, of which payloadBytes follow.
Bytes Record(unsigned id, unsigned frequency, uint32_t announced, size_t payloadBytes)
{
    std::string payload;
    // Neighbouring bytes differ (1, 8, 15, ...), so the payload is not one repeated value.
    for (size_t i = 0; i < payloadBytes; ++i) payload += (char)(i * 7 + 1);
    std::string record = DumpRecord((int)id, (int)frequency, payload, (long)announced);
    return Bytes(record.begin(), record.end());
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::string Address(const void* p)
{
    char text[32];
    // Spelled out through uintptr_t because the form %p prints is left to each C library, and the
    // log text is compared character by character.
    snprintf(text, sizeof text, "0x%" PRIxPTR, (uintptr_t)p);
    return text;
}

TEST(DecodeDump, WorkedExampleGivesTwoEntriesAndTenLogLines)
{
    Bytes dump = Join({Record(7, 0x19, 10, 10), Record(8, 0x32, 0, 0)});
    // Five header bytes and ten of payload, then a header alone: 15 + 5.
    ASSERT_EQ(dump.size(), 20u);
    CapturedLog log;
    DatasetEntry table[4] = {};
    int32_t count = 4;
    ASSERT_EQ(DecodeDump(dump.data(), (int32_t)dump.size(), table, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(table[0].id, 7);
    EXPECT_EQ(table[0].frequency, 25);
    EXPECT_EQ(table[0].length, 10);
    // Entries point into the dump rather than at a copy, so the dump must outlive the table.
    EXPECT_EQ(table[0].data, dump.data() + 5);
    EXPECT_EQ(table[1].id, 8);
    EXPECT_EQ(table[1].frequency, 50);
    EXPECT_EQ(table[1].length, 0);
    // The empty payload of the last record starts where the dump ends, 15 + 5 = 20. The pointer
    // may be compared but not read through.
    EXPECT_EQ(table[1].data, dump.data() + 20);
    // The whole log is compared, five lines a record, so an unexpected notice would fail here too.
    EXPECT_EQ(log.Text(), OnDisk("Header decoded:\n   id: 7\n   frequency: 25\n   data: " + Address(dump.data() + 5) +
                                 "\n   data length: 10\n"
                                 "Header decoded:\n   id: 8\n   frequency: 50\n   data: " + Address(dump.data() + 20) +
                                 "\n   data length: 0\n"));
}

struct FieldCase {
    Bytes header;
    int32_t id, frequency, length;
};

TEST(DecodeDump, ReadsEveryHeaderByteAsUnsigned)
{
    // The length is three bytes, highest first: 01 00 00 is 65536 and 00 01 02 is 258. Read as
    // signed char, an id of 0xC8 would become -56 instead of 200.
    const FieldCase cases[] = {
        {{0xC8, 0xFA, 0x00, 0x00, 0x00}, 200, 250, 0},
        {{0xFF, 0x00, 0x01, 0x00, 0x00}, 255, 0, 65536},
        {{0x00, 0xFF, 0x00, 0x01, 0x02}, 0, 255, 258},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE("id " + std::to_string(c.id) + ", frequency " + std::to_string(c.frequency) + ", length " +
                     std::to_string(c.length));
        Bytes dump = c.header;
        // The dump must hold the full announced payload, or the decoder would shorten the length
        // to what is there.
        dump.resize(5 + (size_t)c.length, 0x55);
        DatasetEntry entry = {};
        int32_t count = 1;
        ASSERT_EQ(DecodeDump(dump.data(), (int32_t)dump.size(), &entry, &count), 0);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(entry.id, c.id);
        EXPECT_EQ(entry.frequency, c.frequency);
        EXPECT_EQ(entry.length, c.length);
    }
}

TEST(DecodeDump, EmptyDumpGivesNoEntriesAndNoLog)
{
    CapturedLog log;
    // An empty dump still needs a valid pointer: a null one is refused as a bad argument.
    unsigned char nothing = 0;
    DatasetEntry table[1] = {{9, 9, 9, nullptr}};
    int32_t count = 1;
    EXPECT_EQ(DecodeDump(&nothing, 0, table, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(table[0].id, 9);
    EXPECT_EQ(log.Text(), "");
}

TEST(DecodeDump, StoresExactlyTheCapacityAndNoticesTheRest)
{
    Bytes dump;
    // Each record takes 5 + 2 = 7 bytes. The last one is there only to overflow the table, so its
    // id, too large for one byte, is not checked.
    for (int i = 0; i < 257; ++i) {
        Bytes r = Record((unsigned)i, 1, 2, 2);
        dump.insert(dump.end(), r.begin(), r.end());
    }
    // One slot more than the capacity passed in, so that a write past the end lands in memory the
    // test owns and shows as a changed id.
    std::vector<DatasetEntry> table(257, DatasetEntry{-1, -1, -1, nullptr});
    {
        // Exactly 256 records all fit.
        int32_t count = 256;
        ASSERT_EQ(DecodeDump(dump.data(), 256 * 7, table.data(), &count), 0);
        EXPECT_EQ(count, 256);
        EXPECT_EQ(table[255].id, 255);
    }
    CapturedLog log;
    int32_t count = 256;
    // A full table is not an error: the call returns 0 with the first 256 entries, and the 1799 -
    // 1792 = 7 bytes left over appear only in the notice.
    ASSERT_EQ(DecodeDump(dump.data(), (int32_t)dump.size(), table.data(), &count), 0);
    EXPECT_EQ(count, 256);
    EXPECT_EQ(table[256].id, -1) << "wrote past the capacity";
    EXPECT_NE(log.Text().find(OnDisk("Notice: the dump holds more datasets than the 256 that can be listed; "
                                     "the remaining 7 bytes were not listed.\n")),
              std::string::npos);
}

TEST(DecodeDump, KeepsWhatArrivedOfATruncatedPayload)
{
    // The second record announces the largest length three bytes can hold, but only six bytes
    // follow.
    Bytes dump = Join({Record(3, 10, 4, 4), Record(4, 20, 0xFFFFFF, 6)});
    CapturedLog log;
    DatasetEntry table[4] = {};
    int32_t count = 4;
    ASSERT_EQ(DecodeDump(dump.data(), (int32_t)dump.size(), table, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(table[1].id, 4);
    EXPECT_EQ(table[1].length, 6);
    // The shortened entry must end exactly at the end of the dump, so a caller that trusts length
    // never reads beyond it.
    EXPECT_EQ(table[1].data + table[1].length, dump.data() + dump.size());
    EXPECT_NE(log.Text().find(OnDisk("   data length: 6\nNotice: dataset 4 announces 16777215 payload bytes, but the "
                                     "dump ends after 6 of them; those are kept.\n")),
              std::string::npos)
        << log.Text();
}

TEST(DecodeDump, DropsAHeaderCutShort)
{
    // One to four bytes cannot make up a header; a fifth would complete it.
    for (size_t tail = 1; tail <= 4; ++tail) {
        SCOPED_TRACE("tail " + std::to_string(tail));
        Bytes dump = Record(1, 2, 3, 3);
        for (size_t i = 0; i < tail; ++i) dump.push_back(0x09);
        CapturedLog log;
        DatasetEntry table[4] = {};
        int32_t count = 4;
        ASSERT_EQ(DecodeDump(dump.data(), (int32_t)dump.size(), table, &count), 0);
        EXPECT_EQ(count, 1);
        EXPECT_NE(log.Text().find(OnDisk("Notice: the dump ends inside a dataset header; its last " +
                                         std::to_string(tail) + " bytes were dropped.\n")),
                  std::string::npos)
            << log.Text();
    }
}

TEST(DecodeDump, RejectsBadArgumentsInOrderWithoutAnyEffect)
{
    // A complete record with no payload, so the dump itself gives no reason for a refusal.
    unsigned char dump[5] = {1, 2, 0, 0, 0};
    struct Case {
        const unsigned char* dump;
        int32_t size;
        // These say whether a real pointer or null is passed for the table and the count.
        bool table, count;
        int32_t capacity;
    } cases[] = {
        {nullptr, 5, true, true, 4}, {dump, -1, true, true, 4}, {dump, 5, false, true, 4},
        {dump, 5, true, false, 4},   {dump, 5, true, true, 0},  {dump, 5, true, true, -3},
        {nullptr, -1, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dump != nullptr ? "a dump" : "no dump") + ", size " + std::to_string(c.size) +
                     (c.table ? ", a table" : ", no table") + (c.count ? ", a count" : ", no count") + ", capacity " +
                     std::to_string(c.capacity));
        CapturedLog log;
        DatasetEntry table[1] = {{77, 77, 77, nullptr}};
        int32_t count = c.capacity;
        EXPECT_EQ(DecodeDump(c.dump, c.size, c.table ? table : nullptr, c.count ? &count : nullptr), ERR_INVALID_ARG);
        // The caller's capacity and table entry must survive a refused call, and nothing may be
        // logged.
        EXPECT_EQ(count, c.capacity);
        EXPECT_EQ(table[0].id, 77);
        EXPECT_EQ(log.Text(), "");
    }
}

}  // namespace
