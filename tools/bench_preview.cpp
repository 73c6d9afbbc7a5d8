// Times the dataset preview under Wine on the largest dataset a dump can hold (2,097,150 records of
// three values, 16 MiB), in the real main window: opening it (the copy, the pyramid and the
// thinning), its first paint, a paint after a resize (thinned anew), and a paint at the same
// width; then at every zoom level from the whole dataset down to 10 records, a zoom step, a pan
// step and a cursor moved, each with its paint. Plain figures, and the slowest of each kind.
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

// The time a message to the preview takes with the paint it asks for, in milliseconds.
static double Step(HWND preview, UINT message, WPARAM wParam, LPARAM lParam)
{
    double start = Milliseconds();
    SendMessageA(preview, message, wParam, lParam);
    UpdateWindow(preview);
    GdiFlush();
    return Milliseconds() - start;
}

static double Larger(double a, double b)
{
    return a > b ? a : b;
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
    printf("preview of %d payload bytes (%d records): opened (copy, pyramid and thinning) in %.1f ms, first paint %.1f ms; "
           "after a resize thinned anew and painted in %.1f ms; painted again at that width in %.1f ms\n",
           (int)DatasetTable[0].length, (int)(DatasetTable[0].length / 8), opened - start, painted - opened,
           resized - resizeStart, repainted - resized);

    // From the whole dataset down to 10 records by halves, and at each level a pan to the right
    // and back and a cursor put a little further along each time; then back out by doubles.
    RECT client;
    GetClientRect(preview, &client);
    int y = client.bottom / 2;
    double slowestZoom = 0, slowestPan = 0, slowestCursor = 0;
    printf("records shown: zoom in step, pan step, cursor move, in ms\n");
    long shown = (long)(DatasetTable[0].length / 8);
    for (int level = 0;; ++level) {
        double zoom = level == 0 ? 0 : Step(preview, WM_KEYDOWN, VK_ADD, 1);
        double pan = Larger(Step(preview, WM_KEYDOWN, VK_RIGHT, 1), Step(preview, WM_KEYDOWN, VK_LEFT, 1));
        int x = 100 + level * 20;
        double cursor = Step(preview, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        cursor += Step(preview, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        printf("  %ld: %.1f, %.1f, %.1f\n", shown, zoom, pan, cursor);
        slowestZoom = Larger(slowestZoom, zoom), slowestPan = Larger(slowestPan, pan);
        slowestCursor = Larger(slowestCursor, cursor);
        if (shown <= 10) break;
        shown = (shown + 1) / 2 < 10 ? 10 : (shown + 1) / 2;
    }
    double slowestOut = 0;
    for (int level = 0; level < 18; ++level) slowestOut = Larger(slowestOut, Step(preview, WM_KEYDOWN, VK_SUBTRACT, 1));
    printf("slowest at any zoom level: zoom in step in %.1f ms, zoom out step in %.1f ms, pan step in %.1f ms, "
           "cursor move in %.1f ms\n",
           slowestZoom, slowestOut, slowestPan, slowestCursor);
    CloseDatasetPreview();
    DestroyHostedMainWindow(window);
    return 0;
}
