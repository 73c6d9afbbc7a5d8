// Drives the running program from outside, as a user would: a Win32 console tool run under Wine
// in the same prefix. One action per call:
//   zelkorva-driver wait-window TIMEOUT_MS     wait until the main window is shown
//   zelkorva-driver set-port NAME              type a port name into the port selector
//   zelkorva-driver click BUTTON               click connect|download|save|clear|config (if enabled)
//   zelkorva-driver click-wait BUTTON MS       click and wait until its handler has finished
//   zelkorva-driver wait-text BUTTON TEXT MS   wait until a button shows the text
//   zelkorva-driver box TIMEOUT_MS [ok|cancel] wait for a message box, print caption and text,
//                                              and answer it (ok when not given)
//   zelkorva-driver wait-lines COUNT MS        wait until the dataset list holds COUNT lines
//   zelkorva-driver lines                      print the dataset list's lines
//   zelkorva-driver select-all                 select every line of the list
//   zelkorva-driver rect                       print the main window's rectangle: W H X Y
//   zelkorva-driver preview LINE MS            double-click a line, wait for its preview, print
//                                              the preview's caption
//   zelkorva-driver preview-rect               print the preview's rectangle: W H X Y
//   zelkorva-driver preview-close MS           press Esc in the preview and wait until it is gone
//   zelkorva-driver preview-client             print the size of the preview's client area: W H
//   zelkorva-driver preview-plot               print the first and last column of the plot area
//                                              at the preview's DPI: LEFT RIGHT
//   zelkorva-driver preview-key KEY            press a key in the preview: plus, minus, home,
//                                              delete, left, right, copy (Ctrl+C's copy)
//   zelkorva-driver preview-click X Y [right]  click the left (or right) button at a point of the
//                                              preview's client area
//   zelkorva-driver preview-wheel NOTCHES X Y  turn the wheel at a point of the client area,
//                                              away from the user for a positive number
//   zelkorva-driver preview-strip              print the preview's readings (UTF-8)
//   zelkorva-driver close                      close the main window as its close box would
// Exit code 0 on success, 1 when the action failed, 2 for a usage error.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "../common/control_ids.h"
#include "driver_actions.h"

static int ButtonId(const char* name)
{
    static const struct {
        const char* name;
        int id;
    } buttons[] = {{"connect", ID_CONNECT_BUTTON}, {"download", ID_DOWNLOAD_BUTTON}, {"save", ID_SAVE_BUTTON},
                   {"clear", ID_CLEAR_BUTTON},     {"config", ID_CONFIG_BUTTON}};
    for (const auto& b : buttons)
        if (strcmp(name, b.name) == 0) return b.id;
    return -1;
}

// The keys preview-key names, as the preview gets them.
static int PreviewKeyCode(const char* name)
{
    static const struct {
        const char* name;
        int key;
    } keys[] = {{"plus", VK_ADD},  {"minus", VK_SUBTRACT}, {"home", VK_HOME},
                {"delete", VK_DELETE}, {"left", VK_LEFT},   {"right", VK_RIGHT}};
    for (const auto& k : keys)
        if (strcmp(name, k.name) == 0) return k.key;
    return -1;
}

static int Usage()
{
    fprintf(stderr, "usage: zelkorva-driver wait-window MS | set-port NAME | click BUTTON | click-wait BUTTON MS |\n"
                    "       wait-text BUTTON TEXT MS | box MS [ok|cancel] | wait-lines COUNT MS | lines |\n"
                    "       select-all | rect | preview LINE MS | preview-rect | preview-close MS |\n"
                    "       preview-client | preview-plot | preview-key KEY | preview-click X Y [right] |\n"
                    "       preview-wheel NOTCHES X Y | preview-strip | close\n");
    return 2;
}

static int Fail(const char* what)
{
    fprintf(stderr, "zelkorva-driver: %s\n", what);
    return 1;
}

int main(int argc, char** argv)
{
    if (argc < 2) return Usage();
    const char* action = argv[1];
    if (strcmp(action, "wait-window") == 0 && argc == 3)
        return WaitForProgramWindow(0, (DWORD)strtoul(argv[2], nullptr, 10)) ? 0 : Fail("no main window");

    HWND window = WaitForProgramWindow(0, 0);
    if (window == nullptr) return Fail("the program's window is not there");
    if (strcmp(action, "set-port") == 0 && argc == 3)
        return SetControlText(ProgramControl(window, ID_PORT_COMBO), argv[2]) ? 0 : Fail("cannot type the port");
    if (strcmp(action, "click") == 0 && argc == 3)
        return ClickButton(window, ButtonId(argv[2])) ? 0 : Fail("the button is missing or disabled");
    if (strcmp(action, "click-wait") == 0 && argc == 4)
        return ClickButtonAndWait(window, ButtonId(argv[2]), (DWORD)strtoul(argv[3], nullptr, 10))
                   ? 0
                   : Fail("the button is missing or disabled, or its command did not finish");
    if (strcmp(action, "wait-text") == 0 && argc == 5)
        return WaitForControlText(window, ButtonId(argv[2]), argv[3], (DWORD)strtoul(argv[4], nullptr, 10))
                   ? 0
                   : Fail("the text did not appear");
    if (strcmp(action, "box") == 0 && (argc == 3 || argc == 4)) {
        ProgramBox box = WaitForBox(window, (DWORD)strtoul(argv[2], nullptr, 10));
        if (box.window == nullptr) return Fail("no message box");
        printf("%s\n%s\n", box.caption.c_str(), box.text.c_str());
        int button = argc == 4 && strcmp(argv[3], "cancel") == 0 ? IDCANCEL : IDOK;
        return AnswerBox(box, button) ? 0 : Fail("the box did not close");
    }
    if (strcmp(action, "wait-lines") == 0 && argc == 4)
        return WaitForListLines(window, atoi(argv[2]), (DWORD)strtoul(argv[3], nullptr, 10)) ? 0
                                                                                            : Fail("too few lines");
    if (strcmp(action, "lines") == 0 && argc == 2) {
        for (const std::string& line : ListLines(window)) printf("%s\n", line.c_str());
        return 0;
    }
    if (strcmp(action, "select-all") == 0 && argc == 2) return SelectAllLines(window) ? 0 : Fail("nothing to select");
    if ((strcmp(action, "rect") == 0 || strcmp(action, "preview-rect") == 0) && argc == 2) {
        HWND shown = strcmp(action, "rect") == 0 ? window : ProgramPreview();
        RECT r;
        if (shown == nullptr || !GetWindowRect(shown, &r)) return Fail("no such window");
        printf("%ld %ld %ld %ld\n", r.right - r.left, r.bottom - r.top, r.left, r.top);
        return 0;
    }
    if (strcmp(action, "preview") == 0 && argc == 4) {
        HWND preview = OpenPreview(window, atoi(argv[2]), (DWORD)strtoul(argv[3], nullptr, 10));
        if (preview == nullptr) return Fail("no preview");
        char caption[256] = "";
        GetWindowTextA(preview, caption, sizeof caption);
        printf("%s\n", caption);
        return 0;
    }
    if (strcmp(action, "preview-close") == 0 && argc == 3)
        return ClosePreview((DWORD)strtoul(argv[2], nullptr, 10)) ? 0 : Fail("the preview did not close");
    const DWORD PREVIEW_MS = 10000;
    if (strcmp(action, "preview-client") == 0 && argc == 2) {
        RECT client;
        if (ProgramPreview() == nullptr || !GetClientRect(ProgramPreview(), &client)) return Fail("no preview");
        printf("%ld %ld\n", client.right, client.bottom);
        return 0;
    }
    if (strcmp(action, "preview-plot") == 0 && argc == 2) {
        int left = 0, right = 0;
        if (!PreviewPlotColumns(&left, &right)) return Fail("no preview");
        printf("%d %d\n", left, right);
        return 0;
    }
    if (strcmp(action, "preview-key") == 0 && argc == 3) {
        if (strcmp(argv[2], "copy") == 0) {
            DWORD_PTR ignored = 0;
            return ProgramPreview() != nullptr && SendMessageTimeoutA(ProgramPreview(), WM_COPY, 0, 0, SMTO_ABORTIFHUNG,
                                                                      PREVIEW_MS, &ignored)
                       ? 0
                       : Fail("no preview");
        }
        int key = PreviewKeyCode(argv[2]);
        if (key < 0) return Usage();
        return PreviewKey((WPARAM)key, PREVIEW_MS) ? 0 : Fail("the preview did not take the key");
    }
    if (strcmp(action, "preview-click") == 0 && (argc == 4 || (argc == 5 && strcmp(argv[4], "right") == 0)))
        return PreviewClick(atoi(argv[2]), atoi(argv[3]), argc == 5, PREVIEW_MS) ? 0
                                                                                 : Fail("the preview did not take the click");
    if (strcmp(action, "preview-wheel") == 0 && argc == 5)
        return PreviewWheel(atoi(argv[2]), atoi(argv[3]), atoi(argv[4]), PREVIEW_MS) ? 0
                                                                                     : Fail("the preview did not take the wheel");
    if (strcmp(action, "preview-strip") == 0 && argc == 2) {
        std::wstring text = PreviewStripText();
        char utf8[4096] = "";
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
        fwrite(utf8, 1, strlen(utf8), stdout);
        printf("\n");
        return 0;
    }
    if (strcmp(action, "close") == 0 && argc == 2) return PostMessageA(window, WM_CLOSE, 0, 0) ? 0 : Fail("cannot close");
    return Usage();
}
