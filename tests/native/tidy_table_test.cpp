// The tidy table written by several threads is the same, byte for byte, as written by one, also
// when the stream takes the bytes faster than the threads format them, so that a piece could be
// written before it is ready.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "data/dataset_csv.h"

namespace {

// The table of the datasets as written with the given threads, through a stream in memory.
std::string TableWith(const std::vector<TidyDataset>& datasets, unsigned threads)
{
    char* bytes = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&bytes, &size);
    if (stream == nullptr) return "<no stream>";
    WriteTidyCsv(stream, datasets, threads);
    fclose(stream);
    std::string table(bytes, size);
    free(bytes);
    return table;
}

TEST(TidyTable, IsTheSameWhetherOneThreadOrSeveralFormatIt)
{
    // 300,000 records of three values and a counter alone now and then: many pieces of the table.
    std::string payload;
    for (uint32_t i = 0; i < 300000; ++i) {
        unsigned counter = i & 0x3FFF;
        if (i % 7 == 3) {
            payload += {(char)(0x80 | (counter >> 8)), (char)counter};
            continue;
        }
        payload += {(char)(counter >> 8), (char)counter, (char)(i % 16), (char)i, (char)(i / 16 % 16), (char)(i >> 3),
                    (char)0x08, (char)(i >> 5)};
    }
    DatasetEntry first = {7, 3, (int32_t)payload.size(), (const unsigned char*)payload.data()};
    DatasetEntry second = {7, 0, 999, (const unsigned char*)payload.data() + 8};
    std::vector<TidyDataset> datasets = {{first, 1}, {second, 2}};
    std::string alone = TableWith(datasets, 1);
    ASSERT_GT(alone.size(), 10000000u);
    for (unsigned threads : {2u, 4u, 8u}) {
        SCOPED_TRACE(threads);
        EXPECT_TRUE(TableWith(datasets, threads) == alone) << "the tables differ";
    }
}

}  // namespace
