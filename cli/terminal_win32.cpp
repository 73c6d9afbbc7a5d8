// The terminal on Windows, the console: _isatty, the console's screen buffer, and WriteConsoleW,
// since a console shows the bytes written to it in its own code page (the OEM one, 850 or 437),
// not in the ANSI code page that the tool's names and texts are in.
#include "terminal.h"

#include <io.h>
#include <stdio.h>

#include <vector>

#include "../common/win32/win32.h"

bool StderrIsTerminal()
{
    return _isatty(_fileno(stderr)) != 0;
}

int TerminalColumns()
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

void WriteToStandardError(const std::string& text)
{
    HANDLE console = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    int wideLength = text.empty() || !GetConsoleMode(console, &mode)
                         ? 0
                         : MultiByteToWideChar(CP_ACP, 0, text.data(), (int)text.size(), nullptr, 0);
    if (wideLength <= 0) {
        fwrite(text.data(), 1, text.size(), stderr);
        return;
    }
    std::vector<wchar_t> wide((size_t)wideLength);
    MultiByteToWideChar(CP_ACP, 0, text.data(), (int)text.size(), wide.data(), wideLength);
    // Whatever the C runtime holds for the console goes first, so the lines keep their order.
    fflush(stderr);
    DWORD written = 0;
    WriteConsoleW(console, wide.data(), (DWORD)wideLength, &written, nullptr);
}
