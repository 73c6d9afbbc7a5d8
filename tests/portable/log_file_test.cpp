// LogWrite: formatted lines into LogFile, nothing while there is no log.
#include "common/log_file.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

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

// The skip is what keeps the process alive: a null stream given to formatted output ends it in
// the platform's runtime. So the write runs in a child process that must go on to its own end.
TEST(LogWrite, IsSkippedWhileThereIsNoLog)
{
    EXPECT_EXIT(
        {
            LogFile = nullptr;
            LogSink = nullptr;
            LogWrite("Registering window class\n");
            LogWrite("Serial port read failed, error: %u\n", 5u);
            fputs("went on", stderr);
            exit(0);
        },
        ::testing::ExitedWithCode(0), "went on");
}

// The command-line tool's --verbose: each entry whole to the sink, and nothing to the file.
TEST(LogWrite, GoesToTheSinkWhileOneIsSet)
{
    static std::string seen;
    seen.clear();
    FILE* stream = tmpfile();
    ASSERT_NE(stream, nullptr);
    LogFile = stream;
    LogSink = [](const char* entry) { seen += std::string("[") + entry + "]"; };
    LogWrite("Read %d bytes in header scan.\n", 3);
    LogWrite("The data chunk size is: %d bytes\n", 120);
    LogSink = nullptr;
    LogFile = nullptr;
    EXPECT_EQ(seen, "[Read 3 bytes in header scan.\n][The data chunk size is: 120 bytes\n]");
    EXPECT_EQ(StreamContent(stream), "");
    fclose(stream);
}

}  // namespace
