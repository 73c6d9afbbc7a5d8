// AddListLine.
#include "list_box.h"

// Adds a line with LB_ADDSTRING, which puts it last only when the list box lacks LBS_SORT.
LRESULT AddListLine(HWND listBox, const char* text)
{
    return SendMessageA(listBox, LB_ADDSTRING, 0, (LPARAM)text);
}
