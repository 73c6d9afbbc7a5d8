// Error, the notes, Quoted, SystemReason, FileProblem and FlushStandardOutput.
#include "messages.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "../common/files.h"
#include "formatted.h"
#include "terminal.h"

// The first failed write to standard output; no failure while none has failed.
static Failure StandardOutputFailure = {"", 0, 0};
static bool Quiet = false;

int Error(int code, const std::string& message)
{
    WriteToStandardError("zelkorva-cli: " + message + "\n");
    return code;
}

void Say(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormattedList(format, arguments);
    va_end(arguments);
    WriteToStandardError(text);
}

void EndForLackOfMemory()
{
    // Written without a block of its own: there may be none to be had.
    fputs("zelkorva-cli: not enough memory\n", stderr);
    _Exit(1);
}

void SetQuiet(bool quiet)
{
    Quiet = quiet;
}

bool NotesShown()
{
    return !Quiet;
}

void Note(const char* format, ...)
{
    if (Quiet) return;
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormattedList(format, arguments);
    va_end(arguments);
    WriteToStandardError(text);
}

std::string Quoted(const std::string& word)
{
    bool plain = !word.empty();
    bool doubleQuotes = true;
    for (char c : word) {
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letter && (c == '\0' || strchr("-_./,:=+@%\\", c) == nullptr)) plain = false;
        if (c != '\0' && strchr("\"$`!", c) != nullptr) doubleQuotes = false;
    }
    if (plain) return word;
    if (doubleQuotes) return "\"" + word + "\"";
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string SystemReason(uint32_t systemError)
{
    char text[512];
    SystemErrorText(systemError, text, sizeof text);
    return text;
}

std::string FileProblem(const std::string& path, const char* what, uint32_t systemError)
{
    if (IsLackOfMemory(systemError)) EndForLackOfMemory();
    return Quoted(path) + ": " + what + ": " + SystemReason(systemError);
}

Failure FlushStandardOutput()
{
    uint32_t error = 0;
    int32_t result = FlushStream(stdout, &error);
    if (result == 0 || StandardOutputFailure.code != 0) return StandardOutputFailure;
    Say("zelkorva-cli: cannot write to standard output: %s\n", SystemReason(error).c_str());
    StandardOutputFailure = FileFailure(result, error);
    return StandardOutputFailure;
}
