// Connecting, disconnecting and the clear-device confirmation, with their boxes and control states.
#include "connection.h"

#include <string>

#include "../../common/control_ids.h"
#include "../../common/log_file.h"
#include "../../common/win32/find_child.h"
#include "../../common/win32/message_box.h"
#include "last_port.h"
#include "port_help.h"
#include "program_port.h"

int32_t ConnectionState = STATE_DISCONNECTED;
struct SerialSettings SerialSettings;

static const char SETTINGS_FILE[] = "zelkorva.cfg";

static void Warn(HWND owner, const char* text, const char* caption)
{
    ShowMessageBox(owner, text, caption, MB_OK | MB_ICONWARNING);
}

// The controls that follow the link: the device buttons while connected, the port selector and
// the configuration button while not.
static void ShowLinkState(HWND mainWindow, bool connected)
{
    SendMessageA(FindChildById(mainWindow, ID_CONNECT_BUTTON), WM_SETTEXT, 0,
                 (LPARAM)(connected ? "Koppla ner" : "Anslut"));
    EnableWindow(FindChildById(mainWindow, ID_DOWNLOAD_BUTTON), connected);
    EnableWindow(FindChildById(mainWindow, ID_CLEAR_BUTTON), connected);
    EnableWindow(FindChildById(mainWindow, ID_SAVE_BUTTON), connected);
    EnableWindow(FindChildById(mainWindow, ID_CONFIG_BUTTON), !connected);
    EnableWindow(FindChildById(mainWindow, ID_PORT_COMBO), !connected);
}

// A port that did not open: the log gets the system's reason, the user the box with what to do.
static void ReportPortNotOpened(HWND mainWindow, const char* portName, const Failure& failure)
{
    char reason[256];
    SystemErrorText(failure.systemError, reason, sizeof reason);
    LogWrite("Error: the port %s could not be opened: %s (%lu).\n", portName, reason,
             (unsigned long)failure.systemError);
    std::string text = "Den valda serieporten kunde inte öppnas.\nKontrollera att du försöker öppna rätt port.\n\n" +
                       PortHelpLine(failure, ListSystemSerialPorts);
    Warn(mainWindow, text.c_str(), "Serieporten kunde inte öppnas");
}

static void Connect(HWND mainWindow)
{
    char portName[32] = "";
    SendMessageA(FindChildById(mainWindow, ID_PORT_COMBO), WM_GETTEXT, sizeof portName, (LPARAM)portName);

    if (LoadSerialSettings(&SerialSettings, SETTINGS_FILE).code < 0) {
        Warn(mainWindow,
             "Inställningarna för serieporten kunde inte laddas från konfigurationsfilen.\n"
             "Programmet fungerar ändå, men du kanske måste justera en del\nparametrer manuellt.",
             "Inställningar kunde inte läsas");
        SetDefaultSerialSettings(&SerialSettings);
    }
    Failure opened = OpenSerialPort(portName, &SerialSettings);
    if (opened.code < 0) {
        ReportPortNotOpened(mainWindow, portName, opened);
        return;
    }
    RememberLastPort(portName);
    ShowLinkState(mainWindow, true);
    ConnectionState = STATE_CONNECTED;
}

static void Disconnect(HWND mainWindow)
{
    if (CloseSerialPort().code < 0)
        Warn(mainWindow, "Serieporten kunde inte stängas.", "Serieporten kunde inte stängas");
    ShowLinkState(mainWindow, false);
    ConnectionState = STATE_DISCONNECTED;
}

void OnConnectToggle(HWND mainWindow)
{
    // After a confirmed clear the port is still open: the button disconnects it as usual, so it
    // is not held for the rest of the run.
    if (ConnectionState == STATE_DISCONNECTED) Connect(mainWindow);
    else Disconnect(mainWindow);
}

void OnClearDevice(HWND mainWindow)
{
    if (ConnectionState != STATE_CONNECTED) {
        Warn(mainWindow, "Du kan inte tömma enheten om du inte är ansluten.", "Inte ansluten till enheten");
        return;
    }
    // Nothing is sent to the logger: the link is only marked.
    if (ShowMessageBox(mainWindow, "Är du säker på att du vill ta bort all data från enheten?", "Bekräfta tömning",
                       MB_OKCANCEL | MB_ICONQUESTION) == IDOK)
        ConnectionState = STATE_CLEAR_REQUESTED;
}
