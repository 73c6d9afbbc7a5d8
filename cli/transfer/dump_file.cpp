// The dump file: made, appended to as bytes arrive, closed or removed.
#include "dump_file.h"

#include "../../common/result_codes.h"
#include "../../common/steady_clock.h"

void ClearDumpFile(DumpFile* file)
{
    file->file.stream = nullptr;
    file->path.clear();
    file->written = 0;
    file->failed = false;
    file->lastSync = 0;
}

int32_t CreateDumpFile(DumpFile* file, const std::string& path, uint32_t* systemError)
{
    ClearDumpFile(file);
    int32_t result = CreateNewFile(path.c_str(), BINARY_FILE, &file->file, systemError);
    if (result != 0) return result;
    file->path = path;
    file->lastSync = SteadyMs();
    return 0;
}

std::string DefaultDumpName(const std::string& portName, time_t now, int attempt)
{
    struct tm utc = *gmtime(&now);
    char stamp[32];
    strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    std::string name = "dump-" + portName + "-" + stamp;
    if (attempt > 1) name += "-" + std::to_string(attempt);
    return name + ".bin";
}

int32_t CreateDefaultDumpFile(DumpFile* file, const std::string& folder, const std::string& portName, time_t now,
                              uint32_t* systemError)
{
    for (int attempt = 1;; ++attempt) {
        int32_t result = CreateDumpFile(file, folder + "/" + DefaultDumpName(portName, now, attempt), systemError);
        if (result != ERR_ALREADY_EXISTS || attempt == 99) return result;
    }
}

void AppendToDumpFile(DumpFile* file, const unsigned char* bytes, uint32_t count)
{
    file->written += count;
    FILE* stream = file->file.stream;
    if (file->failed || stream == nullptr) return;
    if (fwrite(bytes, 1, count, stream) != count || fflush(stream) != 0) {
        file->failed = true;
        return;
    }
    int64_t now = SteadyMs();
    if (now - file->lastSync >= DUMP_SYNC_INTERVAL_MS) {
        if (SyncWrittenFile(&file->file, nullptr) != 0) file->failed = true;
        file->lastSync = now;
    }
}

bool CloseDumpFile(DumpFile* file)
{
    if (file->file.stream == nullptr) return !file->failed;
    if (SyncWrittenFile(&file->file, nullptr) != 0) file->failed = true;
    if (CloseWrittenFile(&file->file, nullptr) != 0) file->failed = true;
    return !file->failed;
}

void RemoveDumpFile(DumpFile* file)
{
    if (file->path.empty()) return;
    RemoveWrittenFile(&file->file);
}
