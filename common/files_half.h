// What the portable part of the file module (files.cpp) asks of the system's half.
#ifndef ZELKORVA_FILES_HALF_H
#define ZELKORVA_FILES_HALF_H

#include <stdint.h>

#include "files.h"

// Stores error in *systemError unless systemError is null: how every function of the module keeps
// the number of the call that failed.
void KeepSystemError(uint32_t* systemError, uint32_t error);

// Opens path for writing, a new file only (createNew) or one made or emptied, and sets the
// stream and the half's own of file; ERR_ALREADY_EXISTS (createNew) or ERR_OPEN_FAILED.
int32_t OpenWriteStream(const char* path, bool createNew, FileKind kind, WrittenFile* file, uint32_t* systemError);

// Pushes what the open file's stream holds to the disk: 0, or the error number of what failed
// (also of an earlier write).
uint32_t SyncStream(WrittenFile* file);

// Closes the open file's stream and leaves it null: 0, or the error number of the first write,
// flush or close that failed.
uint32_t CloseStream(WrittenFile* file);

// One step of MakeFolder.
enum FolderStep {
    FOLDER_MADE,            // made now, or a folder of that name was there
    FOLDER_PARENT_MISSING,  // the folder above it is missing
    FOLDER_REFUSED          // cannot be made, or the name is taken by something else; see the number
};

// Makes the one folder at path, its parent being there.
FolderStep MakeOneFolder(const char* path, uint32_t* systemError);

// The room on the disk that holds the folder; 0 or ERR_DISK_SPACE_FAILED.
int32_t QueryDiskSpace(const char* folder, DiskSpace* space, uint32_t* systemError);

// True for the characters that end a folder's name in a path ('/', and '\\' on Windows).
bool IsPathSeparator(char c);

#endif
