// Reading and writing the last port in the user's part of the registry.
#include "last_port.h"

#include <string.h>

#include "../../common/files.h"
#include "../../common/log_file.h"
#include "../../common/win32/win32.h"

#define LAST_PORT_PATH "HKCU\\" LAST_PORT_KEY "\\" LAST_PORT_VALUE

static void LogRegistryError(const char* what, LONG error)
{
    char text[256];
    SystemErrorText((uint32_t)error, text, sizeof text);
    LogWrite("Error: the last port could not be %s " LAST_PORT_PATH ": %s (%lu).\n", what, text, (unsigned long)error);
}

// What the port selector can have held when a port opened: a device name has no spaces, and the
// program's texts are ASCII.
static bool IsPortName(const char* name, size_t length)
{
    if (length == 0 || length >= LAST_PORT_CAPACITY) return false;
    for (size_t i = 0; i < length; ++i)
        if ((unsigned char)name[i] <= 0x20 || (unsigned char)name[i] >= 0x7F) return false;
    return true;
}

bool ReadLastPort(char* name, size_t capacity)
{
    if (name == nullptr || capacity == 0) return false;
    name[0] = '\0';
    HKEY key = nullptr;
    LONG error = RegOpenKeyExA(HKEY_CURRENT_USER, LAST_PORT_KEY, 0, KEY_QUERY_VALUE, &key);
    if (error == ERROR_FILE_NOT_FOUND) return false;
    if (error != ERROR_SUCCESS) {
        LogRegistryError("read from", error);
        return false;
    }
    // One byte more than a name can take, so that a longer one does not fit either.
    char value[LAST_PORT_CAPACITY + 1] = "";
    DWORD type = REG_NONE, size = sizeof value - 1;
    error = RegQueryValueExA(key, LAST_PORT_VALUE, nullptr, &type, (BYTE*)value, &size);
    RegCloseKey(key);
    if (error == ERROR_FILE_NOT_FOUND) return false;
    if (error != ERROR_SUCCESS && error != ERROR_MORE_DATA) {
        LogRegistryError("read from", error);
        return false;
    }
    // A REG_SZ need not end in its zero; the ones it has are not part of the name.
    while (size > 0 && value[size - 1] == '\0') --size;
    if (error == ERROR_MORE_DATA || type != REG_SZ || !IsPortName(value, size) || size >= capacity) {
        LogWrite("Notice: " LAST_PORT_PATH " holds no port name; it is not used.\n");
        return false;
    }
    memcpy(name, value, size);
    name[size] = '\0';
    return true;
}

void RememberLastPort(const char* name)
{
    if (name == nullptr) return;
    HKEY key = nullptr;
    LONG error = RegCreateKeyExA(HKEY_CURRENT_USER, LAST_PORT_KEY, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                                 nullptr, &key, nullptr);
    if (error == ERROR_SUCCESS) {
        error = RegSetValueExA(key, LAST_PORT_VALUE, 0, REG_SZ, (const BYTE*)name, (DWORD)strlen(name) + 1);
        RegCloseKey(key);
    }
    if (error != ERROR_SUCCESS) LogRegistryError("saved in", error);
}
