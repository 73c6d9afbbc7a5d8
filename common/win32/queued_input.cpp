// DropQueuedInput: PeekMessageA with PM_REMOVE over the keyboard and the mouse ranges.
#include "queued_input.h"

void DropQueuedInput()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {}
    while (PeekMessageA(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {}
}
