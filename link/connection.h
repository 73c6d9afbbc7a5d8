// The connect/disconnect and clear-device buttons.
#ifndef ZELKORVA_CONNECTION_H
#define ZELKORVA_CONNECTION_H

#include "../app/win32.h"

// The connect button's handler: connects when disconnected, disconnects when connected.
void OnConnectToggle(HWND mainWindow);

// The clear-device button's handler.
void OnClearDevice(HWND mainWindow);

#endif
