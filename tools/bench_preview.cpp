// Times the dataset preview under Wine on the largest dataset a dump can hold (2,097,150 records of
// three values, 16 MiB), in the real main window: opening it (the copy and the thinning), its
// first paint, a paint after a resize (thinned anew), and a paint at the same width. Plain figures.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "app/dataset_preview.h"
#include "common/control_ids.h"
#include "common/log_file.h"
#include "common/win32/find_child.h"
#include "common/win32/list_box.h"
#include "common/win32/win32.h"
#include "data/dataset_list_line.h"
#include "data/win32/download_button.h"
#include "data/dump_decoder.h"
#include "tools/main_window_host.h"

static double Milliseconds()
{
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return 1000.0 * (double)now.QuadPart / (double)frequency.QuadPart;
}

// The largest dump of one dataset: a header announcing 16,777,200 payload bytes and the records,
// three slow waves with a little noise.
static unsigned char* LargestDump(int32_t* size)
{
    const int32_t records = 2097150, length = records * 8;
    *size = RECORD_HEADER_SIZE + length;
    unsigned char* dump = (unsigned char*)malloc((size_t)*size);
    if (dump == nullptr) return nullptr;
    unsigned char header[RECORD_HEADER_SIZE] = {1, 100, (unsigned char)(length >> 16), (unsigned char)(length >> 8),
                                                (unsigned char)length};
    memcpy(dump, header, sizeof header);
    unsigned char* at = dump + RECORD_HEADER_SIZE;
    uint32_t noise = 1;
    for (int32_t i = 0; i < records; ++i) {
        *at++ = (unsigned char)((i >> 8) & 0x3F);
        *at++ = (unsigned char)i;
        for (int v = 0; v < 3; ++v) {
            noise = noise * 1103515245u + 12345u;
            int value = (int)((i / (500 + 300 * v)) % 2000) - 1000 + (int)((noise >> 16) % 64);
            unsigned pattern = (unsigned)value & 0xFFF;
            *at++ = (unsigned char)(pattern >> 8);
            *at++ = (unsigned char)pattern;
        }
    }
    return dump;
}

static void PaintNow(HWND window)
{
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    GdiFlush();
}

int main()
{
    HWND window = CreateHostedMainWindow();
    if (window == nullptr) return 1;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);

    int32_t size = 0;
    DumpBuffer = LargestDump(&size);
    DatasetCount = DATASET_TABLE_CAPACITY;
    if (DumpBuffer == nullptr || DecodeDump(DumpBuffer, size, DatasetTable, &DatasetCount) != 0) return 1;
    char line[DATASET_LIST_LINE_SIZE];
    FormatDatasetListLine(line, sizeof line, DatasetTable[0]);
    AddListLine(FindChildById(window, ID_DATASET_LIST), line);

    double start = Milliseconds();
    ShowDatasetPreview(window, 0);
    double opened = Milliseconds();
    HWND preview = FindWindowA(DATASET_PREVIEW_CLASS, nullptr);
    if (preview == nullptr) return 1;
    PaintNow(preview);
    double painted = Milliseconds();
    SetWindowPos(preview, nullptr, 0, 0, 1200, 700, SWP_NOMOVE | SWP_NOZORDER);
    double resizeStart = Milliseconds();
    PaintNow(preview);
    double resized = Milliseconds();
    PaintNow(preview);
    double repainted = Milliseconds();
    printf("preview of %d payload bytes (%d records): opened (copy and thinning) in %.1f ms, first paint %.1f ms; "
           "after a resize thinned anew and painted in %.1f ms; painted again at that width in %.1f ms\n",
           (int)DatasetTable[0].length, (int)(DatasetTable[0].length / 8), opened - start, painted - opened,
           resized - resizeStart, repainted - resized);
    CloseDatasetPreview();
    DestroyHostedMainWindow(window);
    return 0;
}
