// The dump file: made, appended to as bytes arrive, closed or removed.
#include "dump_file.h"

#include "download_platform.h"
#include "steady_clock.h"

// Keeps a dump on disk while its bytes are still arriving. Both create functions take only a new
// file and set the state through StartDumpFile; each append then flushes the stream, with a sync
// to disk at intervals, and closing syncs the rest. The first failure sets failed, which stops
// further writing and makes the close return false.
static void StartDumpFile(DumpFile* file, FILE* stream, const std::string& path)
{
    file->stream = stream;
    file->path = path;
    file->written = 0;
    file->failed = false;
    file->lastSync = SteadyMs();
}

bool CreateDumpFile(DumpFile* file, const std::string& path, uint32_t* error)
{
    bool exists = false;
    FILE* stream = CreateNewFile(path.c_str(), error, &exists);
    if (stream == nullptr) return false;
    StartDumpFile(file, stream, path);
    return true;
}

std::string DefaultDumpName(const std::string& portName, time_t now, int attempt)
{
    struct tm utc = *gmtime(&now);
    char stamp[32];
    strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    std::string name = "dump-" + portName + "-" + stamp;
    // The first attempt has no number; the second ends in -2.bin.
    if (attempt > 1) name += "-" + std::to_string(attempt);
    return name + ".bin";
}

bool CreateDefaultDumpFile(DumpFile* file, const std::string& folder, const std::string& portName, time_t now,
                           uint32_t* error)
{
    for (int attempt = 1;; ++attempt) {
        std::string path = folder + "/" + DefaultDumpName(portName, now, attempt);
        bool exists = false;
        FILE* stream = CreateNewFile(path.c_str(), error, &exists);
        if (stream != nullptr) {
            StartDumpFile(file, stream, path);
            return true;
        }
        // Only a taken name leads to another try; other errors, or a taken 99th name, end the
        // search with *error set.
        if (!exists || attempt == 99) return false;
    }
}

void AppendToDumpFile(DumpFile* file, const unsigned char* bytes, uint32_t count)
{
    // Counted before the failure test, so after a failure written can exceed what the file holds.
    file->written += count;
    if (file->failed || file->stream == nullptr) return;
    if (fwrite(bytes, 1, count, file->stream) != count || fflush(file->stream) != 0) {
        file->failed = true;
        return;
    }
    int64_t now = SteadyMs();
    if (now - file->lastSync >= DUMP_SYNC_INTERVAL_MS) {
        if (!SyncToDisk(file->stream)) file->failed = true;
        file->lastSync = now;
    }
}

bool CloseDumpFile(DumpFile* file)
{
    if (file->stream == nullptr) return !file->failed;
    if (!SyncToDisk(file->stream)) file->failed = true;
    // Runs even after a failed sync, so the stream is released either way.
    if (fclose(file->stream) != 0) file->failed = true;
    file->stream = nullptr;
    return !file->failed;
}

void RemoveDumpFile(DumpFile* file)
{
    if (file->stream != nullptr) {
        fclose(file->stream);
        file->stream = nullptr;
    }
    // Done after the close, because Windows does not remove a file this stream holds open.
    if (!file->path.empty()) remove(file->path.c_str());
}
