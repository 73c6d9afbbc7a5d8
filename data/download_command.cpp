// The download button. There is no transfer in this build yet, so it does nothing.
#include "download_command.h"

void OnDownload(HWND)
{
}
