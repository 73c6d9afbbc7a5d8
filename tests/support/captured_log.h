// The diagnostics log caught for the tests, natively and under Wine.
#ifndef ZELKORVA_TEST_CAPTURED_LOG_H
#define ZELKORVA_TEST_CAPTURED_LOG_H

#include <stdio.h>

#include <string>

// Points LogFile at a log of the test's own for the object's lifetime: a file in the working
// directory, opened in text mode as the program opens its "logfile.txt", so that on Windows every
// "\n" logged becomes CR LF on disk. The file is named fileName (null: a name unique to this test
// process) and removed at the end.
class CapturedLog {
public:
    explicit CapturedLog(const char* fileName = nullptr);
    ~CapturedLog();
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;
    // Everything logged so far, as the bytes on disk.
    std::string Text();

private:
    std::string path_;
    FILE* stream_;
};

#endif
