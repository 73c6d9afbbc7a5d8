// CapturedLog over tmpfile().
#include "captured_log.h"

#include "common/log_file.h"
#include "test_files.h"

CapturedLog::CapturedLog() : stream_(tmpfile())
{
    LogFile = stream_;
}

CapturedLog::~CapturedLog()
{
    LogFile = nullptr;
    if (stream_ != nullptr) fclose(stream_);
}

std::string CapturedLog::Text()
{
    return stream_ != nullptr ? StreamContent(stream_) : "<no log>";
}
