// Prints what a shell shortcut (.lnk) holds, as Windows reads it: one "name=value" line each for
// the target, the working folder, the icon and the description. For the installer test, which checks the
// Start-menu shortcut the MSI made. Usage: read_shortcut FILE.lnk
#include <objbase.h>
#include <shlobj.h>
#include <stdio.h>

static int Fail(const char* what, HRESULT result)
{
    fprintf(stderr, "read_shortcut: %s (0x%08lx)\n", what, (unsigned long)result);
    return 1;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: read_shortcut FILE.lnk\n");
        return 2;
    }
    HRESULT result = CoInitialize(nullptr);
    if (FAILED(result)) return Fail("no COM", result);
    IShellLinkA* link = nullptr;
    result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, (void**)&link);
    if (FAILED(result)) return Fail("no shell link object", result);
    IPersistFile* file = nullptr;
    result = link->QueryInterface(IID_IPersistFile, (void**)&file);
    if (FAILED(result)) return Fail("no IPersistFile", result);
    WCHAR path[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, argv[1], -1, path, MAX_PATH);
    result = file->Load(path, STGM_READ);
    if (FAILED(result)) return Fail("cannot load the shortcut", result);

    char target[MAX_PATH] = "";
    char folder[MAX_PATH] = "";
    char icon[MAX_PATH] = "";
    int iconIndex = -1;
    char description[INFOTIPSIZE] = "";
    // SLGP_RAWPATH: the target as stored, without resolving it against the file system.
    link->GetPath(target, sizeof target, nullptr, SLGP_RAWPATH);
    link->GetWorkingDirectory(folder, sizeof folder);
    link->GetIconLocation(icon, sizeof icon, &iconIndex);
    link->GetDescription(description, sizeof description);
    printf("target=%s\nfolder=%s\nicon=%s\nicon-index=%d\ndescription=%s\n", target, folder, icon, iconIndex,
           description);
    file->Release();
    link->Release();
    CoUninitialize();
    return 0;
}
