// The link buttons. The serial port does not exist yet in this build, so both do nothing.
#include "connection.h"

void OnConnectToggle(HWND)
{
}

void OnClearDevice(HWND)
{
}
