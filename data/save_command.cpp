// The save button. There are no datasets in this build yet, so it does nothing.
#include "save_command.h"

void OnSaveData(HWND)
{
}
