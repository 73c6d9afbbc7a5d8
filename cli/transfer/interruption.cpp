// The dump files a second interruption leaves: each registered before the transfers, its message
// made then, so that the handler only writes and removes.
#include "interruption.h"

#include <stdlib.h>
#include <string.h>

#include "../messages.h"
#include "interruption_half.h"

namespace {

struct WatchedDumpFile {
    char* emptyPath;
    char* keptMessage;  // "zelkorva-cli: interrupted again: the dump so far is kept in PATH\n"
    const std::atomic<uint32_t>* arrived;
};

// Enough for every port a download takes at once.
const int WATCHED_FILES = 256;
WatchedDumpFile Watched[WATCHED_FILES];
std::atomic<int> WatchedCount(0);

char* Copy(const std::string& text)
{
    char* copy = (char*)malloc(text.size() + 1);
    if (copy != nullptr) memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

}  // namespace

void WatchDumpFile(const std::string& emptyPath, const std::string& fullPath, const std::atomic<uint32_t>* arrived)
{
    int count = WatchedCount;
    if (count >= WATCHED_FILES) return;
    WatchedDumpFile* file = &Watched[count];
    file->emptyPath = Copy(emptyPath);
    file->keptMessage = Copy("zelkorva-cli: interrupted again: the dump so far is kept in " + Quoted(fullPath) + "\n");
    file->arrived = arrived;
    if (file->emptyPath != nullptr && file->keptMessage != nullptr) WatchedCount = count + 1;
}

void LeaveDumpFiles()
{
    int count = WatchedCount;
    for (int i = 0; i < count; ++i) {
        const WatchedDumpFile& file = Watched[i];
        if (*file.arrived > 0) WriteToStandardErrorAtOnce(file.keptMessage, strlen(file.keptMessage));
        else RemoveFileAtOnce(file.emptyPath);
    }
}

void ForgetDumpFiles()
{
    int count = WatchedCount.exchange(0);
    // The handler reads the count first: once it is 0 the entries are the caller's to release.
    for (int i = 0; i < count; ++i) {
        free(Watched[i].emptyPath);
        free(Watched[i].keptMessage);
        Watched[i].emptyPath = Watched[i].keptMessage = nullptr;
    }
}
