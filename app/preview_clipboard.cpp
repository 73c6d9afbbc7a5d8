// The clipboard's two text formats, each a moveable global block ending in a zero.
#include "preview_clipboard.h"

#include <string.h>

#include "../common/result_codes.h"

namespace {

std::wstring Wide(UINT codePage, const char* text, int length)
{
    if (length == 0) return std::wstring();
    int count = MultiByteToWideChar(codePage, 0, text, length, nullptr, 0);
    if (count <= 0) return std::wstring();
    std::wstring wide((size_t)count, L'\0');
    MultiByteToWideChar(codePage, 0, text, length, &wide[0], count);
    return wide;
}

// A global block holding bytes bytes from data and a zero character of zeroBytes after them.
HGLOBAL Block(const void* data, size_t bytes, size_t zeroBytes)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes + zeroBytes);
    if (block == nullptr) return nullptr;
    char* target = (char*)GlobalLock(block);
    if (target == nullptr) {
        GlobalFree(block);
        return nullptr;
    }
    memcpy(target, data, bytes);
    memset(target + bytes, 0, zeroBytes);
    GlobalUnlock(block);
    return block;
}

}  // namespace

std::wstring WideFromAnsi(const char* text)
{
    return Wide(CP_ACP, text, (int)strlen(text));
}

std::wstring WideFromUtf8(const std::string& text)
{
    return Wide(CP_UTF8, text.data(), (int)text.size());
}

Failure PutTextOnClipboard(HWND owner, const std::string& text)
{
    std::wstring wide = WideFromUtf8(text);
    std::string ansi;
    int ansiBytes = wide.empty() ? 0
                                 : WideCharToMultiByte(CP_ACP, 0, wide.data(), (int)wide.size(), nullptr, 0, nullptr,
                                                       nullptr);
    if (ansiBytes > 0) {
        ansi.resize((size_t)ansiBytes);
        WideCharToMultiByte(CP_ACP, 0, wide.data(), (int)wide.size(), &ansi[0], ansiBytes, nullptr, nullptr);
    }
    Failure failure = NoFailure();
    HGLOBAL unicodeBlock = Block(wide.data(), wide.size() * sizeof(wchar_t), sizeof(wchar_t));
    HGLOBAL ansiBlock = unicodeBlock != nullptr ? Block(ansi.data(), ansi.size(), 1) : nullptr;
    if (unicodeBlock == nullptr || ansiBlock == nullptr) {
        failure = FailureOf("allocate", ERR_INVALID_ARG, GetLastError());
    } else if (!OpenClipboard(owner)) {
        failure = FailureOf("open clipboard", ERR_OPEN_FAILED, GetLastError());
    } else {
        EmptyClipboard();
        // Once set, a block is the clipboard's.
        if (SetClipboardData(CF_UNICODETEXT, unicodeBlock) != nullptr) unicodeBlock = nullptr;
        if (unicodeBlock != nullptr) failure = FailureOf("set clipboard", ERR_FILE_WRITE_FAILED, GetLastError());
        if (SetClipboardData(CF_TEXT, ansiBlock) != nullptr) ansiBlock = nullptr;
        if (ansiBlock != nullptr && failure.code == 0)
            failure = FailureOf("set clipboard", ERR_FILE_WRITE_FAILED, GetLastError());
        CloseClipboard();
    }
    if (unicodeBlock != nullptr) GlobalFree(unicodeBlock);
    if (ansiBlock != nullptr) GlobalFree(ansiBlock);
    return failure;
}
