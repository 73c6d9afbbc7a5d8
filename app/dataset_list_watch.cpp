// The dataset list's subclass: the preview's double-click, Enter, and its close when the list is
// emptied (the download's first step, before the dump goes).
#include "dataset_list_watch.h"

#include "dataset_preview.h"

static const UINT_PTR WATCH_ID = 1;

static LRESULT CALLBACK WatchListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    switch (message) {
    case WM_LBUTTONDBLCLK: {
        LRESULT answer = DefSubclassProc(list, message, wParam, lParam);
        // The high word is 1 when the point lies on no line (below the last one).
        LRESULT hit = SendMessageA(list, LB_ITEMFROMPOINT, 0, lParam);
        if (HIWORD(hit) == 0) ShowDatasetPreview(GetParent(list), LOWORD(hit));
        return answer;
    }
    case WM_KEYDOWN:
        if (wParam != VK_RETURN) break;
        ShowDatasetPreview(GetParent(list), (int)SendMessageA(list, LB_GETCARETINDEX, 0, 0));
        return 0;
    case LB_RESETCONTENT:
        CloseDatasetPreview();
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(list, WatchListProc, WATCH_ID);
        break;
    }
    return DefSubclassProc(list, message, wParam, lParam);
}

bool WatchDatasetList(HWND list)
{
    return SetWindowSubclass(list, WatchListProc, WATCH_ID, 0) != FALSE;
}
