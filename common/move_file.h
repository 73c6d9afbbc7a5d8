// Putting a finished file in place of an older one in the same folder.
#ifndef ZELKORVA_MOVE_FILE_H
#define ZELKORVA_MOVE_FILE_H

// Gives the file at from the name to, replacing a file of that name, in one step: to is either
// the old file or the new one, never a mix. A write-protected file at to is not replaced, as on
// Windows. False, with both left as they were, when the move failed.
bool MoveFileOver(const char* from, const char* to);

#endif
