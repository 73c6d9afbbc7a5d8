// The replaceable message-box call.
#include "message_box.h"

// Shows boxes through a replaceable pointer, which must not be null because ShowMessageBox calls
// it unchecked.
MessageBoxFunction MessageBoxShower = MessageBoxA;

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    return MessageBoxShower(owner, text, caption, type);
}
