// OnConfigure: the port-configuration notice.
#include "configure_command.h"

#include "../common/win32/message_box.h"

void OnConfigure(HWND)
{
    ShowMessageBox(nullptr,
                   "Portkonfigurationen är ännu ej implementerad i mjukvaran.\n"
                   "Tills vidare används 115200 baud, 8N1-format som standard.",
                   "Portkonfiguration ej implementerad.", MB_OK);
}
