// Prints the data modules' figures for a 16 MiB dump of 256 three-axis datasets: the decode time,
// and the files as the programs write them against copying those files one by one, as cp -r
// does: SaveDatasetFile for each dataset in turn (the GUI's save), and the command-line tool's
// export path (RunExport, text and CSV). Medians of rounds that take turns. Runs natively and,
// cross-built, under Wine. The export's own messages go to standard error.
// Usage: bench_data [OUTPUT_FOLDER]
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/export_command.h"
#include "common/files.h"
#include "common/log_file.h"
#include "data/dataset_files.h"
#include "data/dump_decoder.h"

namespace {

typedef std::chrono::steady_clock Clock;

const int ROUNDS = 7;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// 256 datasets, each 8,191 records of a counter and three values: 16,776,448 bytes.
std::vector<unsigned char> MakeDump()
{
    const int datasets = 256, records = 8191;
    std::vector<unsigned char> dump;
    dump.reserve((size_t)datasets * (5 + records * 8));
    for (int d = 0; d < datasets; ++d) {
        uint32_t length = records * 8;
        dump.insert(dump.end(), {(unsigned char)d, (unsigned char)(25 + d % 200), (unsigned char)(length >> 16),
                                 (unsigned char)(length >> 8), (unsigned char)length});
        for (int r = 0; r < records; ++r) {
            unsigned counter = (unsigned)r & 0x3FFF;
            unsigned x = (unsigned)(r * 37 + d) & 0xFFF, y = (unsigned)(r * 11) & 0xFFF, z = (unsigned)(4095 - r) & 0xFFF;
            dump.insert(dump.end(), {(unsigned char)(counter >> 8), (unsigned char)counter, (unsigned char)(x >> 8),
                                     (unsigned char)x, (unsigned char)(y >> 8), (unsigned char)y,
                                     (unsigned char)(z >> 8), (unsigned char)z});
        }
    }
    return dump;
}

// The file of the dataset with this id in folder (every id comes once in the dump).
std::string DatasetFile(const std::string& folder, int32_t id, const char* extension)
{
    char name[64];
    FormatDatasetFileName(name, sizeof name, id, 1, extension);
    return folder + "/" + name;
}

void RemoveDatasetFiles(const std::string& folder, int32_t count, const char* extension)
{
    for (int32_t id = 0; id < count; ++id) remove(DatasetFile(folder, id, extension).c_str());
}

// Copies the dataset files of one folder into another, file by file in pieces of 64 KiB; the
// bytes copied.
long long CopyDatasetFiles(const std::string& from, const std::string& to, int32_t count, const char* extension)
{
    static char piece[64 * 1024];
    long long copied = 0;
    for (int32_t id = 0; id < count; ++id) {
        FILE* in = fopen(DatasetFile(from, id, extension).c_str(), "rb");
        FILE* out = fopen(DatasetFile(to, id, extension).c_str(), "wb");
        size_t got = 0;
        while (in != nullptr && out != nullptr && (got = fread(piece, 1, sizeof piece, in)) > 0) {
            fwrite(piece, 1, got, out);
            copied += (long long)got;
        }
        if (in != nullptr) fclose(in);
        if (out != nullptr) fclose(out);
    }
    return copied;
}

struct Pairing {
    std::vector<double> written, copied, ratios;
    long long bytes = 0;
};

// One round: the files written by write(), then copied; both emptied first, untimed.
template <typename Write>
void TimeRound(Pairing* pairing, const std::string& folder, const std::string& copies, int32_t count,
               const char* extension, Write write)
{
    RemoveDatasetFiles(folder, count, extension);
    RemoveDatasetFiles(copies, count, extension);
    Clock::time_point start = Clock::now();
    write();
    double written = SecondsSince(start);
    start = Clock::now();
    pairing->bytes = CopyDatasetFiles(folder, copies, count, extension);
    double copied = SecondsSince(start);
    pairing->written.push_back(written);
    pairing->copied.push_back(copied);
    pairing->ratios.push_back(written / copied);
}

void PrintPairing(const char* what, const Pairing& pairing, const char* goal)
{
    printf("%s: %.1f MB in %.3f s; copying them %.3f s; ratio %.2f%s\n", what, pairing.bytes / 1e6,
           Median(pairing.written), Median(pairing.copied), Median(pairing.ratios), goal);
}

}  // namespace

int main(int argc, char** argv)
{
    std::string folder = argc > 1 ? argv[1] : ".";
    std::vector<unsigned char> dump = MakeDump();

    // Decoding, without and with the per-record log lines going to a real file.
    double bestDecode = 1e9, bestLoggedDecode = 1e9;
    int32_t count = 0;
    for (int round = 0; round < 200; ++round) {
        count = DATASET_TABLE_CAPACITY;
        Clock::time_point start = Clock::now();
        DecodeDump(dump.data(), (int32_t)dump.size(), DatasetTable, &count);
        double t = SecondsSince(start);
        if (t < bestDecode) bestDecode = t;
    }
    std::string logPath = folder + "/bench-log.txt";
    LogFile = fopen(logPath.c_str(), "w");
    for (int round = 0; round < 20 && LogFile != nullptr; ++round) {
        int32_t logged = DATASET_TABLE_CAPACITY;
        Clock::time_point start = Clock::now();
        DecodeDump(dump.data(), (int32_t)dump.size(), DatasetTable, &logged);
        double t = SecondsSince(start);
        if (t < bestLoggedDecode) bestLoggedDecode = t;
    }
    if (LogFile != nullptr) fclose(LogFile);
    LogFile = nullptr;
    remove(logPath.c_str());

    // The dump as the export reads it, and a folder for each writer and for the copies.
    std::string dumpPath = folder + "/bench-dump.bin";
    FILE* dumpFile = fopen(dumpPath.c_str(), "wb");
    if (dumpFile == nullptr || fwrite(dump.data(), 1, dump.size(), dumpFile) != dump.size() || fclose(dumpFile) != 0)
        return 1;
    std::string saved = folder + "/bench-save", exported = folder + "/bench-export", copies = folder + "/bench-copy";
    for (const std::string& made : {saved, exported, copies}) {
        if (MakeFolder(made.c_str(), nullptr) != 0) return 1;
    }
    CliOptions text;
    text.sourceDump = dumpPath;
    text.outputFolder = exported;
    CliOptions csv = text;
    csv.format = "csv";

    Pairing saves, textExports, csvExports;
    for (int round = 0; round < ROUNDS; ++round) {
        TimeRound(&saves, saved, copies, count, "txt", [&] {
            for (int32_t i = 0; i < count; ++i)
                SaveDatasetFile(DatasetFile(saved, DatasetTable[i].id, "txt").c_str(), DatasetTable[i], nullptr);
        });
        TimeRound(&textExports, exported, copies, count, "txt", [&] { RunExport(text); });
        TimeRound(&csvExports, exported, copies, count, "csv", [&] { RunExport(csv); });
    }
    for (const std::string& used : {saved, exported, copies}) {
        RemoveDatasetFiles(used, count, "txt");
        RemoveDatasetFiles(used, count, "csv");
    }
    remove(dumpPath.c_str());

    printf("dump: %zu bytes, %d datasets\n", dump.size(), (int)count);
    printf("decode: %.1f us (%.1f us with the log written to a file)\n", bestDecode * 1e6, bestLoggedDecode * 1e6);
    PrintPairing("SaveDatasetFile, one dataset after another (the GUI's save)", saves, "");
    PrintPairing("export, text (the command-line tool's export)", textExports, " (goal: at most 1.5)");
    PrintPairing("export, CSV", csvExports, " (goal: at most 2.5)");
    return 0;
}
