// LogWrite: formatted lines into LogFile, nothing while there is no log.
#include "common/log_file.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <string>

#include "support/test_files.h"

namespace {

TEST(LogWrite, WritesFormattedTextToTheLog)
{
    FILE* stream = tmpfile();
    ASSERT_NE(stream, nullptr);
    LogFile = stream;
    LogWrite("Read %d bytes in header scan.\n", 3);
    LogWrite("Notice: Unhandled WM_COMMAND message for %u\n.", 4294967295U);
    LogFile = nullptr;
    EXPECT_EQ(StreamContent(stream),
              "Read 3 bytes in header scan.\nNotice: Unhandled WM_COMMAND message for 4294967295\n.");
    fclose(stream);
}

TEST(LogWrite, IsSkippedWhileThereIsNoLog)
{
    LogFile = nullptr;
    LogWrite("Registering window class\n");
    EXPECT_EQ(LogFile, nullptr);
}

}  // namespace
