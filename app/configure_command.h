// The "Konfiguration" button: port configuration is not available, so it says what is used instead.
#ifndef ZELKORVA_CONFIGURE_COMMAND_H
#define ZELKORVA_CONFIGURE_COMMAND_H

#include "../common/win32/win32.h"

// Shows the notice that the port configuration is not implemented. The box has no owner, so the
// main window stays usable while it is open.
void OnConfigure(HWND mainWindow);

#endif
