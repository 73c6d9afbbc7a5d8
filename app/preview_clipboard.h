// Text put on the clipboard in both of its text formats.
#ifndef ZELKORVA_PREVIEW_CLIPBOARD_H
#define ZELKORVA_PREVIEW_CLIPBOARD_H

#include <string>

#include "../common/failure.h"
#include "../common/win32/win32.h"

// Replaces the clipboard's contents with text (UTF-8) as CF_UNICODETEXT and as CF_TEXT in the
// ANSI code page, owner being the clipboard's owner. The failure record: "allocate" when the
// memory for the text was not had, "open clipboard" when another window holds the clipboard open,
// "set clipboard" when it did not take a format (ERR_INVALID_ARG, ERR_OPEN_FAILED and
// ERR_FILE_WRITE_FAILED, with GetLastError's number); the clipboard is then left empty or as it
// was.
Failure PutTextOnClipboard(HWND owner, const std::string& text);

// The text (ANSI code page) as UTF-16, and UTF-8 text as UTF-16.
std::wstring WideFromAnsi(const char* text);
std::wstring WideFromUtf8(const std::string& text);

#endif
