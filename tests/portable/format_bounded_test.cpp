// FormatBounded's results and cuts, and ZeroBuffer.
#include "common/format_bounded.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>

namespace {

struct FormatCase {
    size_t capacity;
    int value;
    int32_t expectedResult;
    const char* expectedText;
};

TEST(FormatBounded, KeepsAtMostCapacityLessOneCharacters)
{
    // "id_1234.txt" has 11 characters.
    const FormatCase cases[] = {
        {256, 1234, 0, "id_1234.txt"},
        {12, 1234, 0, "id_1234.txt"},
        {11, 1234, FORMAT_INSUFFICIENT_BUFFER, "id_1234.tx"},
        {2, 1234, FORMAT_INSUFFICIENT_BUFFER, "i"},
        {1, 1234, FORMAT_INSUFFICIENT_BUFFER, ""},
        {2147483647, 7, 0, "id_7.txt"},
    };
    for (const FormatCase& c : cases) {
        char buffer[64];
        memset(buffer, 'x', sizeof buffer);
        int32_t result = FormatBounded(buffer, c.capacity, "id_%d.txt", c.value);
        EXPECT_EQ(result, c.expectedResult) << "capacity " << c.capacity;
        EXPECT_STREQ(buffer, c.expectedText) << "capacity " << c.capacity;
        size_t used = strlen(c.expectedText) + 1;
        EXPECT_EQ(buffer[used], 'x') << "wrote past the terminator, capacity " << c.capacity;
    }
}

TEST(FormatBounded, RejectsCapacityZeroAndAboveIntMaxWithoutTouchingTheBuffer)
{
    for (size_t capacity : {(size_t)0, (size_t)2147483648U, (size_t)-1}) {
        char buffer[8] = "keep";
        EXPECT_EQ(FormatBounded(buffer, capacity, "%d", 5), FORMAT_INVALID_ARG) << capacity;
        EXPECT_STREQ(buffer, "keep") << capacity;
    }
}

TEST(FormatBounded, EmptyTextFitsInOneByte)
{
    char buffer[1] = {'x'};
    EXPECT_EQ(FormatBounded(buffer, sizeof buffer, "%s", ""), 0);
    EXPECT_EQ(buffer[0], '\0');
}

TEST(FormatBounded, FormatsSignedAndUnsignedExtremes)
{
    char buffer[160];
    EXPECT_EQ(FormatBounded(buffer, sizeof buffer, "%d bytes, %u samples", -2147483647 - 1, 4294967295U), 0);
    EXPECT_STREQ(buffer, "-2147483648 bytes, 4294967295 samples");
}

TEST(FormatBounded, ResultCodesCarryTheWindowsValues)
{
    EXPECT_EQ((uint32_t)FORMAT_INSUFFICIENT_BUFFER, 0x8007007AU);
    EXPECT_EQ((uint32_t)FORMAT_INVALID_ARG, 0x80070057U);
}

TEST(ZeroBuffer, ZeroesExactlyTheCountAndReturnsTheBlock)
{
    unsigned char block[16];
    for (size_t count : {(size_t)0, (size_t)1, (size_t)15}) {
        memset(block, 0xAB, sizeof block);
        EXPECT_EQ(ZeroBuffer(block, count), (void*)block);
        for (size_t i = 0; i < sizeof block; ++i)
            EXPECT_EQ(block[i], i < count ? 0 : 0xAB) << "count " << count << ", byte " << i;
    }
}

}  // namespace
