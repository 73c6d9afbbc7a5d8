// The kept dump: its folder and file made before the transfer, fed as the bytes arrive, ended with
// its record, and a file that cannot be made or written logged once and given up.
#include "kept_dump.h"

#include "../../common/log_file.h"
#include "../../common/result_codes.h"
#include "../download_record.h"
#include "../dump_file_name.h"
#include "zelkorva_version.h"

static const char DUMP_FOLDER[] = "dumps";

// The same name rule as zelkorva-cli's, which also counts on to a free name.
enum { DUMP_NAME_TRIES = 99 };

// The time now, in milliseconds since 1970 (UTC).
static int64_t UtcNowMs()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    uint64_t ticks = ((uint64_t)now.dwHighDateTime << 32) | now.dwLowDateTime;  // 100 ns since 1601
    return (int64_t)(ticks / 10000) - 11644473600000LL;
}

// The program's single-byte text as UTF-8, which the record is written in.
static std::string Utf8Of(const std::string& text)
{
    if (text.empty()) return text;
    int wide = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring unicode((size_t)(wide > 0 ? wide : 1), L'\0');
    if (wide <= 0 || MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &unicode[0], wide) <= 0) return text;
    int bytes = WideCharToMultiByte(CP_UTF8, 0, unicode.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8((size_t)(bytes > 0 ? bytes : 1), '\0');
    if (bytes <= 0 || WideCharToMultiByte(CP_UTF8, 0, unicode.c_str(), -1, &utf8[0], bytes, nullptr, nullptr) <= 0)
        return text;
    utf8.resize((size_t)bytes - 1);
    return utf8;
}

// One line, with the system's reason; the download goes on as without the file.
static void LogNotKept(const char* what, const std::string& path, uint32_t error)
{
    char reason[256];
    SystemErrorText(error, reason, sizeof reason);
    LogWrite("Notice: %s is not kept: %s: %s (%lu).\n", what, path.c_str(), reason, (unsigned long)error);
}

// A write or the close failed: the file does not hold what arrived, so it goes.
static void GiveUp(KeptDump* kept, uint32_t error)
{
    LogNotKept("the dump", kept->path, error);
    RemoveWrittenFile(&kept->file);
    kept->path.clear();
}

void StartKeepingDump(KeptDump* kept, const char* port)
{
    kept->file.stream = nullptr;
    kept->path.clear();
    kept->port = port != nullptr ? port : "";
    kept->startedMs = UtcNowMs();
    kept->written = 0;
    kept->block = nullptr;
    kept->ended = false;
    std::string first = std::string(DUMP_FOLDER) + "\\" + DumpFileName(kept->port, kept->startedMs, 1);
    uint32_t error = 0;
    if (MakeFolder(DUMP_FOLDER, &error) != 0) {
        LogNotKept("the dump", first, error);
        return;
    }
    // A name taken (a download in the same second) gives the next one.
    int32_t result = ERR_ALREADY_EXISTS;
    for (int attempt = 1; result == ERR_ALREADY_EXISTS && attempt <= DUMP_NAME_TRIES; ++attempt) {
        std::string path = std::string(DUMP_FOLDER) + "\\" + DumpFileName(kept->port, kept->startedMs, attempt);
        result = CreateNewFile(path.c_str(), BINARY_FILE, &kept->file, &error);
        if (result == 0) kept->path = path;
    }
    if (result != 0) LogNotKept("the dump", first, error);
}

static void Arrived(void* context, const unsigned char* block, uint32_t arrived)
{
    KeptDump* kept = (KeptDump*)context;
    kept->block = block;
    if (kept->file.stream == nullptr || arrived <= kept->written) return;
    size_t count = arrived - kept->written;
    // Flushed at once, so that the bytes are the system's if the program is ended.
    bool stored = fwrite(block + kept->written, 1, count, kept->file.stream) == count && fflush(kept->file.stream) == 0;
    kept->written = arrived;
    if (stored) return;
    uint32_t error = 0;
    CloseWrittenFile(&kept->file, &error);
    GiveUp(kept, error);
}

static void Ended(void* context, uint32_t announced)
{
    EndKeepingDump((KeptDump*)context, announced);
}

DumpReceiver KeptDumpReceiver(KeptDump* kept)
{
    DumpReceiver receiver = {kept, Arrived, Ended};
    return receiver;
}

// The record of the download beside its dump, in the fields both programs write.
static void WriteRecord(const KeptDump& kept, uint32_t announced)
{
    DownloadRecord record;
    record.program = "zelkorva";
    record.version = ZELKORVA_VERSION_TEXT;
    record.port = Utf8Of(kept.port);
    record.startedMs = kept.startedMs;
    record.endedMs = UtcNowMs();
    record.announced = announced > 0 ? (int64_t)announced : (int64_t)RECORD_UNKNOWN;
    record.received = kept.written;
    DescribeDump(&record, kept.block, (int32_t)kept.written);
    std::string path = RecordPathForDump(kept.path);
    uint32_t error = 0;
    if (WriteDownloadRecord(path, record, &error) != 0) LogNotKept("the dump's record", path, error);
}

void EndKeepingDump(KeptDump* kept, uint32_t announced)
{
    if (kept->ended) return;
    kept->ended = true;
    if (kept->file.stream == nullptr) return;
    if (kept->written == 0) {
        // Nothing of the dump arrived: no file stands for it.
        RemoveWrittenFile(&kept->file);
        kept->path.clear();
        return;
    }
    uint32_t error = 0;
    int32_t result = SyncWrittenFile(&kept->file, &error);
    if (result == 0) result = CloseWrittenFile(&kept->file, &error);
    if (result != 0) {
        GiveUp(kept, error);
        return;
    }
    WriteRecord(*kept, announced);
}

const std::string& KeptDumpPath(const KeptDump& kept)
{
    return kept.path;
}
