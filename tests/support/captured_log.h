// The diagnostics log caught for the portable tests.
#ifndef ZELKORVA_TEST_CAPTURED_LOG_H
#define ZELKORVA_TEST_CAPTURED_LOG_H

#include <stdio.h>

#include <string>

// Points LogFile at a temporary stream for the object's lifetime.
class CapturedLog {
public:
    CapturedLog();
    ~CapturedLog();
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;
    // Everything logged so far.
    std::string Text();

private:
    FILE* stream_;
};

#endif
