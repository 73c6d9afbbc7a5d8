// Prints the data modules' figures for a 16 MiB dump of 256 three-axis datasets: decode time, text
// export throughput, and as the physical reference the throughput of fwrite for as many bytes.
// Runs natively and, cross-built, under Wine. Usage: bench_data [OUTPUT_FOLDER]
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <vector>

#include "common/log_file.h"
#include "data/dataset_export.h"
#include "data/dump_decoder.h"

namespace {

typedef std::chrono::steady_clock Clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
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

}  // namespace

int main(int argc, char** argv)
{
    std::string folder = argc > 1 ? std::string(argv[1]) + "/" : "";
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
    std::string logPath = folder + "bench-log.txt";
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

    // The text export of every dataset, and fwrite of as many bytes.
    std::string exportPath = folder + "bench-export.txt";
    std::string referencePath = folder + "bench-fwrite.bin";
    double bestExport = 1e9, bestReference = 1e9;
    long textBytes = 0;
    for (int round = 0; round < 5; ++round) {
        FILE* file = fopen(exportPath.c_str(), "w");
        if (file == nullptr) return 1;
        Clock::time_point start = Clock::now();
        WriteDatasetsText(file, DatasetTable, count);
        fflush(file);
        double t = SecondsSince(start);
        textBytes = ftell(file);
        fclose(file);
        if (t < bestExport) bestExport = t;
    }
    std::vector<char> chunk(64 * 1024, 'x');
    for (int round = 0; round < 5; ++round) {
        FILE* file = fopen(referencePath.c_str(), "wb");
        if (file == nullptr) return 1;
        Clock::time_point start = Clock::now();
        for (long left = textBytes; left > 0; left -= (long)chunk.size())
            fwrite(chunk.data(), 1, left < (long)chunk.size() ? (size_t)left : chunk.size(), file);
        fflush(file);
        double t = SecondsSince(start);
        fclose(file);
        if (t < bestReference) bestReference = t;
    }
    remove(exportPath.c_str());
    remove(referencePath.c_str());

    double megabytes = textBytes / 1e6;
    printf("dump: %zu bytes, %d datasets\n", dump.size(), (int)count);
    printf("decode: %.1f us (%.1f us with the log written to a file)\n", bestDecode * 1e6, bestLoggedDecode * 1e6);
    printf("export: %.1f MB of text in %.3f s = %.0f MB/s\n", megabytes, bestExport, megabytes / bestExport);
    printf("fwrite reference: %.0f MB/s\n", megabytes / bestReference);
    printf("export time / fwrite time: %.2f (goal: at most 4)\n", bestExport / bestReference);
    return 0;
}
