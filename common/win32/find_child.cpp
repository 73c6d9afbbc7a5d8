// FindChildById: a walk over all descendants with EnumChildWindows.
#include "find_child.h"

// Passes descendants to a callback that leaves the first match in FoundChild, where FindChildById
// picks it up.
static HWND FoundChild = nullptr;

BOOL CALLBACK FindChildEnumProc(HWND child, LPARAM id)
{
    if (GetWindowLongA(child, GWL_ID) == (LONG)id) {
        FoundChild = child;
        return FALSE;
    }
    return TRUE;
}

HWND FindChildById(HWND parent, int id)
{
    // Without this reset a search that finds nothing would return the previous search's window.
    FoundChild = nullptr;
    EnumChildWindows(parent, FindChildEnumProc, (LPARAM)id);
    return FoundChild;
}
