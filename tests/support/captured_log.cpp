// CapturedLog over a text-mode file, read back as its bytes.
#include "captured_log.h"

#include "common/log_file.h"
#include "scratch_folder.h"
#include "test_files.h"

CapturedLog::CapturedLog(const char* fileName)
    : path_(fileName != nullptr ? fileName : ScratchFileName("log")), stream_(fopen(path_.c_str(), "w"))
{
    LogFile = stream_;
}

CapturedLog::~CapturedLog()
{
    LogFile = nullptr;
    if (stream_ != nullptr) fclose(stream_);
    remove(path_.c_str());
}

std::string CapturedLog::Text()
{
    if (stream_ == nullptr) return "<no log>";
    fflush(stream_);
    return ReadBytes(path_);
}
