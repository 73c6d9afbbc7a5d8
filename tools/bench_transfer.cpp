// Times the real DownloadDump under Wine against a simulated logger, with the main window and
// the progress dialog shown as a user sees them. Usage: bench_transfer PORT
// Prints the bytes received, the elapsed time, the host throughput of the data phase (the time
// after the fixed 3000 ms wake-up pause) and the ratio to the line limit 3 s + N / 11,520 s.
#include <stdio.h>
#include <stdlib.h>

#include "common/win32/message_box.h"
#include "common/win32/win32.h"
#include "link/win32/download_dump.h"
#include "link/win32/program_port.h"
#include "tools/main_window_host.h"

// The closing "Read status" box would wait for a user: answer it at once.
static int WINAPI AnswerAtOnce(HWND, LPCSTR, LPCSTR, UINT)
{
    return IDOK;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: bench_transfer PORT\n");
        return 2;
    }
    MessageBoxShower = AnswerAtOnce;
    HWND window = CreateHostedMainWindow();
    if (window == nullptr) return 1;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);

    if (OpenSerialPort(argv[1], nullptr).code != 0) {
        fprintf(stderr, "bench_transfer: %s does not open\n", argv[1]);
        return 1;
    }
    unsigned char* block = nullptr;
    int32_t count = 0;
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    int32_t result = DownloadDump(window, &block, &count).code;
    QueryPerformanceCounter(&end);
    CloseSerialPort();
    double elapsed = (double)(end.QuadPart - start.QuadPart) / (double)frequency.QuadPart;
    double dataPhase = elapsed - 3.0;
    double lineLimit = 3.0 + count / 11520.0;
    printf("result %d, %d bytes in %.2f s\n", (int)result, (int)count, elapsed);
    printf("host throughput after the wake-up pause: %.0f bytes/s = %.1f x the line rate of 11,520 bytes/s\n",
           dataPhase > 0 ? count / dataPhase : 0.0, dataPhase > 0 ? count / dataPhase / 11520.0 : 0.0);
    printf("elapsed / line limit (3 s + N / 11,520 s = %.2f s): %.4f\n", lineLimit, elapsed / lineLimit);
    free(block);
    DestroyHostedMainWindow(window);
    return result == 0 ? 0 : 1;
}
