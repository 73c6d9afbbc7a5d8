// The port selector: the fixed COM1 to COM20, the system's further ports, the last port.
#include "port_combo.h"

#include <stdint.h>
#include <stdlib.h>

#include <vector>

#include "../common/format_bounded.h"
#include "../common/log_file.h"
#include "../link/serial_ports.h"
#include "../link/win32/last_port.h"

static const int FIXED_PORT_COUNT = 20;

// A USB adapter is often given a number past COM20, which the fixed entries do not reach. The
// listing gives COM names only, in the order of their numbers.
static void AddListedPortsPastTheFixedOnes(HWND combo)
{
    std::vector<SerialPortInfo> ports;
    Failure listed = ListSystemSerialPorts(&ports);
    if (listed.code != 0) {
        LogWrite("Notice: the serial ports past COM%d could not be listed (%lu).\n", FIXED_PORT_COUNT,
                 (unsigned long)listed.systemError);
        return;
    }
    for (const SerialPortInfo& port : ports)
        if (port.kind == "com" && strtol(port.name.c_str() + 3, nullptr, 10) > FIXED_PORT_COUNT)
            SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)port.name.c_str());
}

static void ShowLastPort(HWND combo)
{
    char name[LAST_PORT_CAPACITY];
    if (!ReadLastPort(name, sizeof name)) return;
    LRESULT entry = SendMessageA(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)name);
    SendMessageA(combo, CB_SETCURSEL, (WPARAM)entry, 0);
    // A name that is no entry (a typed one) is shown with no entry selected.
    if (entry == CB_ERR) SetWindowTextA(combo, name);
}

void FillPortCombo(HWND combo)
{
    for (int n = 1; n <= FIXED_PORT_COUNT; ++n) {
        char name[8];
        FormatBounded(name, sizeof name, "COM%d", n);
        SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)name);
    }
    AddListedPortsPastTheFixedOnes(combo);
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    ShowLastPort(combo);
}
