// Times the main road through the real zelkorva.exe under Wine, driven from outside: from the
// click on "Ladda ner" to the closing "Read status" box and to the datasets being listed (against
// the line limit 3 s + N / 11,520 s), with the dump kept in the folder's dumps as it arrives, and
// saving every dataset (against fwrite of as many bytes).
// Usage: bench_gui PORT FOLDER   (FOLDER: an empty working folder for the program)
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "../common/control_ids.h"
#include "driver_actions.h"

// Starts the program in the given folder, connects it to the port, and times two stretches of
// work: from the download click to the closing box and the first list line, and from the save
// click to the end of its handler. All steps on the program go through the driver actions and the
// main window's handle. The order matters: lines must be listed before they can be selected, and
// the save must end before the folder is summed, since that sum sets the size of the reference
// write.
static double Seconds()
{
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return (double)now.QuadPart / (double)frequency.QuadPart;
}

// The bytes of the files that match pattern ("id_*.txt") in folder.
static long long FolderBytes(const std::string& folder, const char* pattern)
{
    long long total = 0;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((folder + "\\" + pattern).c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return 0;
    do total += entry.nFileSizeLow; while (FindNextFileA(search, &entry));
    FindClose(search);
    return total;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: bench_gui PORT FOLDER\n");
        return 2;
    }
    std::string folder = argv[2];
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string program = self;
    program = program.substr(0, program.find_last_of('\\') + 1) + "zelkorva.exe";
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    std::string commandLine = "\"" + program + "\"";
    if (!CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                        &process))
        return 1;
    HWND window = WaitForProgramWindow(process.dwProcessId, 30000);
    if (window == nullptr) return 1;
    SetControlText(ProgramControl(window, ID_PORT_COMBO), argv[1]);
    ClickButton(window, ID_CONNECT_BUTTON);
    ProgramBox settingsBox = WaitForBox(window, 2000);  // no zelkorva.cfg in the folder
    if (settingsBox.window != nullptr) AnswerBox(settingsBox, IDOK);
    if (!WaitForControlText(window, ID_CONNECT_BUTTON, "Koppla ner", 10000)) return 1;

    double start = Seconds();
    ClickButton(window, ID_DOWNLOAD_BUTTON);
    ProgramBox status = WaitForBox(window, 600000);
    double boxShown = Seconds();
    AnswerBox(status, IDOK);
    if (!WaitForListLines(window, 1, 30000)) return 1;
    double listed = Seconds();
    size_t lines = ListLines(window).size();
    long long received = 0;
    sscanf(status.text.c_str(), "Received %lld", &received);
    double limit = 3.0 + received / 11520.0;
    printf("download: %lld bytes, %u datasets listed %.2f s after the click (the closing box at %.2f s)\n",
           received, (unsigned)lines, listed - start, boxShown - start);
    printf("download time / line limit (3 s + N / 11,520 s = %.2f s): %.4f\n", limit, (listed - start) / limit);
    printf("click to \"Read status\" / line limit: %.4f\n", (boxShown - start) / limit);
    long long kept = FolderBytes(folder + "\\dumps", "dump-*.bin");
    printf("kept dump: %lld bytes in dumps (%s)\n", kept, kept == received ? "all that arrived" : "not what arrived");

    SelectAllLines(window);
    double saveStart = Seconds();
    ClickButtonAndWait(window, ID_SAVE_BUTTON, 600000);
    double saveTime = Seconds() - saveStart;
    long long textBytes = FolderBytes(folder, "id_*.txt");
    std::vector<char> chunk(65536, 'x');
    std::string reference = folder + "\\fwrite-reference.bin";
    double fwriteStart = Seconds();
    FILE* file = fopen(reference.c_str(), "wb");
    for (long long left = textBytes; file != nullptr && left > 0; left -= (long long)chunk.size())
        fwrite(chunk.data(), 1, left < (long long)chunk.size() ? (size_t)left : chunk.size(), file);
    if (file != nullptr) fclose(file);
    double fwriteTime = Seconds() - fwriteStart;
    remove(reference.c_str());
    printf("save: %lld bytes of text in %.3f s through the GUI; fwrite of as many bytes %.3f s; ratio %.1f\n",
           textBytes, saveTime, fwriteTime, fwriteTime > 0 ? saveTime / fwriteTime : 0.0);

    ClickButton(window, ID_CONNECT_BUTTON);
    PostMessageA(window, WM_CLOSE, 0, 0);
    WaitForSingleObject(process.hProcess, 30000);
    return 0;
}
