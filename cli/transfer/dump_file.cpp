// The dump file: made, appended to as bytes arrive, put in place of an old dump, closed or removed.
#include "dump_file.h"

#include "../../common/result_codes.h"
#include "../../common/steady_clock.h"
#include "../../data/dump_file_name.h"
#include "../system_names.h"

void ClearDumpFile(DumpFile* file)
{
    file->file.stream = nullptr;
    file->path.clear();
    file->replaces.clear();
    file->replaced = false;
    file->written = 0;
    file->failure = NoFailure();
    file->replaceFailure = NoFailure();
    file->lastSync = 0;
}

int32_t CreateDumpFile(DumpFile* file, const std::string& path, bool replace, uint32_t* systemError)
{
    ClearDumpFile(file);
    bool besideOld = replace && PathExists(path.c_str());
    int32_t result = besideOld ? CreateFileBeside(path.c_str(), BINARY_FILE, &file->file, systemError)
                               : CreateNewFile(path.c_str(), BINARY_FILE, &file->file, systemError);
    if (result != 0) return result;
    file->path = file->file.path;
    if (besideOld) file->replaces = path;
    file->lastSync = SteadyMs();
    return 0;
}

std::string DefaultDumpName(const std::string& portName, time_t now, int attempt)
{
    return DumpFileName(portName, (int64_t)now * 1000, attempt);
}

int32_t CreateDefaultDumpFile(DumpFile* file, const std::string& folder, const std::string& portName, time_t now,
                              uint32_t* systemError)
{
    for (int attempt = 1;; ++attempt) {
        std::string path = JoinPath(folder, DefaultDumpName(portName, now, attempt));
        int32_t result = CreateDumpFile(file, path, false, systemError);
        if (result != ERR_ALREADY_EXISTS || attempt == 99) return result;
    }
}

// A failure of the stream, with the number the file module kept for it.
static void Failed(DumpFile* file)
{
    uint32_t error = 0;
    int32_t result = SyncWrittenFile(&file->file, &error);
    file->failure = FileFailure(result != 0 ? result : ERR_FILE_WRITE_FAILED, error);
}

void AppendToDumpFile(DumpFile* file, const unsigned char* bytes, uint32_t count)
{
    file->written += count;
    FILE* stream = file->file.stream;
    if (file->failure.code != 0 || stream == nullptr || count == 0) return;
    if (fwrite(bytes, 1, count, stream) != count || fflush(stream) != 0) {
        Failed(file);
        return;
    }
    // The old dump goes only once the new one holds bytes of its own.
    if (!file->replaces.empty() && !file->replaced && file->replaceFailure.code == 0) {
        uint32_t error = 0;
        int32_t moved = MoveOpenFileInPlace(&file->file, &error);
        file->replaced = moved == 0;
        if (file->replaced) file->path = file->replaces;
        else file->replaceFailure = FileFailure(moved, error);
    }
    int64_t now = SteadyMs();
    if (now - file->lastSync >= DUMP_SYNC_INTERVAL_MS) {
        uint32_t error = 0;
        int32_t synced = SyncWrittenFile(&file->file, &error);
        if (synced != 0) file->failure = FileFailure(synced, error);
        file->lastSync = now;
    }
}

Failure CloseDumpFile(DumpFile* file)
{
    if (file->file.stream == nullptr) return file->failure;
    uint32_t error = 0;
    int32_t result = 0;
    if (file->failure.code == 0) result = SyncWrittenFile(&file->file, &error);
    if (result != 0) file->failure = FileFailure(result, error);
    result = CloseWrittenFile(&file->file, &error);
    if (result != 0 && file->failure.code == 0) file->failure = FileFailure(result, error);
    return file->failure;
}

void RemoveDumpFile(DumpFile* file)
{
    if (file->path.empty()) return;
    RemoveWrittenFile(&file->file);
}
