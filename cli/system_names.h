// Names as the system gives and takes them: paths joined with its separator, the folder a path
// names its file in, a name said in UTF-8 for JSON, and the one port that a port's name stands
// for. The POSIX half is system_names_posix.cpp, the Windows half system_names_win32.cpp; the
// build picks one.
#ifndef ZELKORVA_CLI_SYSTEM_NAMES_H
#define ZELKORVA_CLI_SYSTEM_NAMES_H

#include <string>

// The path of name in folder, joined with the system's separator ('/'; '\' on Windows); none is
// added when folder ends in one (or, on Windows, in a drive's colon), and name alone comes back for
// an empty folder.
std::string JoinPath(const std::string& folder, const std::string& name);

// The folder part of a path, everything before its last separator ("a/b" of "a/b/c.bin", "/" of
// "/c.bin"); empty when the path names a file in the current folder.
std::string FolderOfPath(const std::string& path);

// A name as the system gives it (a path, a port) said in UTF-8 into *utf8: on Windows the ANSI
// code page's text converted; on POSIX systems, where a name is bytes, the name itself when those
// bytes are UTF-8. False when it cannot be said in UTF-8 (bytes that are no UTF-8, or not text of
// the code page).
bool NameAsUtf8(const std::string& name, std::string* utf8);

// What the system takes a port's name to mean, for telling whether two names are one port: on
// POSIX systems the path with its symbolic links resolved (the name itself when it resolves to
// nothing); on Windows the device's name without "\\.\" in front, in capitals, as Windows compares
// device names regardless of case.
std::string PortIdentity(const std::string& port);

#endif
