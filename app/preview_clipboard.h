// Text put on the clipboard in both of its text formats.
#ifndef ZELKORVA_PREVIEW_CLIPBOARD_H
#define ZELKORVA_PREVIEW_CLIPBOARD_H

#include <string>

#include "../common/win32/win32.h"

// Replaces the clipboard's contents with text (UTF-8) as CF_UNICODETEXT and as CF_TEXT in the
// ANSI code page, owner being the clipboard's owner. False when the clipboard could not be opened
// or the memory for the text not had; the clipboard is then left empty or as it was.
bool PutTextOnClipboard(HWND owner, const std::string& text);

// The text (ANSI code page) as UTF-16, and UTF-8 text as UTF-16.
std::wstring WideFromAnsi(const char* text);
std::wstring WideFromUtf8(const std::string& text);

#endif
