// The connection state and the two buttons that change the link: connect/disconnect and clear.
#ifndef ZELKORVA_CONNECTION_H
#define ZELKORVA_CONNECTION_H

#include <stdint.h>

#include "../../common/win32/win32.h"
#include "../../settings/serial_settings.h"

enum {
    STATE_DISCONNECTED = 0,
    STATE_CONNECTED = 1,
    STATE_CLEAR_REQUESTED = 3  // the user confirmed "Töm enhet"; no device command runs
};

// Written only here; read by the download command.
extern int32_t ConnectionState;

// The settings read from "zelkorva.cfg" at each connect (defaults when that fails). They are kept,
// not applied to the port. The variable hides the type's name: write "struct SerialSettings".
extern struct SerialSettings SerialSettings;

// The connect button: connects in STATE_DISCONNECTED, disconnects in the other two states.
void OnConnectToggle(HWND mainWindow);

// The clear button: asks for confirmation while connected and then marks the link.
void OnClearDevice(HWND mainWindow);

#endif
