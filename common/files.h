// Files and folders, the same on every system: files made only where none is, files written under
// a temporary name beside their target and put in its place whole, folders made with their missing
// parents, bytes pushed to the disk, files read, and the system's text for what went wrong.
//
// One result model for every function here, the program's (failure.h): 0 is success, a negative
// ERR_* code (result_codes.h) says which step failed, and the system's error number of the call
// that failed is stored in *systemError (which may be null), at that call. FileFailure makes the
// failure record of such a result. The POSIX half is files_posix.cpp, the Windows half
// files_win32.cpp; the build picks one.
#ifndef ZELKORVA_FILES_H
#define ZELKORVA_FILES_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "failure.h"

// How the bytes of a file being written are stored.
enum FileKind {
    BINARY_FILE,     // as written
    CRLF_TEXT_FILE,  // every "\n" written is stored as CR LF, on every system
    SYSTEM_TEXT_FILE // the system's own text: "\n" as CR LF on Windows, as written elsewhere
};

// The longest path handled here, its terminating zero included: room for the longest path a
// system takes and a temporary name's ending after it.
enum { FILE_PATH_CAPACITY = 4096 + 16 };

// A file open for writing. Write to stream; end with CloseWrittenFile, PutFileInPlace or
// RemoveWrittenFile, which tell whether every byte got into the file.
struct WrittenFile {
    FILE* stream;                     // null once closed
    char path[FILE_PATH_CAPACITY];    // the file being written
    char target[FILE_PATH_CAPACITY];  // where a file made by CreateFileBeside goes; empty otherwise
    void* half;                       // what the system's half keeps to tell a failed write
};

// Makes a new file at path and opens it for writing; a file that exists is never opened, so
// nothing in it is lost. ERR_ALREADY_EXISTS when a file or folder of that name is there;
// ERR_OPEN_FAILED when it cannot be made.
int32_t CreateNewFile(const char* path, FileKind kind, WrittenFile* file, uint32_t* systemError);

// Opens the file at path for writing, made, or emptied when it exists. ERR_OPEN_FAILED when it
// cannot be opened.
int32_t OpenFileForWriting(const char* path, FileKind kind, WrittenFile* file, uint32_t* systemError);

// Makes a temporary file beside target, to be put in its place by PutFileInPlace: the one place
// that names temporary files, "<target>.<n>.tmp" with the lowest n from 1 to 99 whose name is
// free. Beside the target, so that the move is a rename within one folder; made only where no file
// is, so that nothing of anyone else's is emptied or later removed; ending in ".tmp", so that a
// leftover of a write cut short is not taken for the target. ERR_ALREADY_EXISTS when all 99 names
// are taken; ERR_OPEN_FAILED when it cannot be made (also when the temporary name is longer than
// the system takes).
int32_t CreateFileBeside(const char* target, FileKind kind, WrittenFile* file, uint32_t* systemError);

// Pushes what has been written through the system's cache to the disk (fsync, FlushFileBuffers).
// ERR_FILE_WRITE_FAILED when that, or an earlier write, failed.
int32_t SyncWrittenFile(WrittenFile* file, uint32_t* systemError);

// Closes the file; safe to call on one that is closed. ERR_FILE_WRITE_FAILED when a write, the
// last flush or the close failed: the file does not hold every byte written.
int32_t CloseWrittenFile(WrittenFile* file, uint32_t* systemError);

// Closes a file made by CreateFileBeside and moves it over its target (MoveFileOver). On any
// failure the temporary file is removed and a file at the target keeps its bytes:
// ERR_FILE_WRITE_FAILED as CloseWrittenFile, or MoveFileOver's result.
int32_t PutFileInPlace(WrittenFile* file, uint32_t* systemError);

// Closes the file when it is open and removes it.
void RemoveWrittenFile(WrittenFile* file);

// Moves a file made by CreateFileBeside over its target while it stays open: the writes go on into
// the file under its new name (path becomes the target's, and target empty), so a file that
// receives its bytes over minutes replaces the old one only once it holds some. MoveFileOver's
// results; on a failure the file stays open under its temporary name and the target keeps its
// bytes.
int32_t MoveOpenFileInPlace(WrittenFile* file, uint32_t* systemError);

// The whole road for one file: CreateFileBeside, write(stream, context), PutFileInPlace. Returns
// the first failure's result.
int32_t WriteFileBeside(const char* target, FileKind kind, void (*write)(FILE* stream, const void* context),
                        const void* context, uint32_t* systemError);

// Gives the file at from the name to, replacing a file of that name, in one step: to is either the
// old file or the new one, never a mix. A write-protected file at to is not replaced, on every
// system (Windows refuses it, Wine and POSIX renames would not): ERR_MOVE_FAILED with the system's
// number for a denied access (EACCES, ERROR_ACCESS_DENIED). ERR_MOVE_FAILED when the move fails,
// with both left as they were.
int32_t MoveFileOver(const char* from, const char* to, uint32_t* systemError);

// Makes the folder at path and every missing folder above it; 0 also when it is there already.
// ERR_FOLDER_FAILED when one cannot be made, or the name is taken by something that is no folder.
int32_t MakeFolder(const char* path, uint32_t* systemError);

// Makes the one folder at path, which must not be there yet, in a folder that is: so that two
// makers of one name never share it. ERR_ALREADY_EXISTS when something of that name is there;
// ERR_FOLDER_FAILED when it cannot be made.
int32_t MakeNewFolder(const char* path, uint32_t* systemError);

// Removes the folder at path if it is empty; one that holds anything stays as it is.
// ERR_FOLDER_FAILED when it is not removed (the number says why: not empty, missing, ...).
int32_t RemoveEmptyFolder(const char* path, uint32_t* systemError);

// Calls each(context, name, isFolder) for every entry of the folder at path but "." and "..", in
// the order the system gives them; isFolder is true for a folder itself, false for a link to one,
// so that a walk over the tree never goes round a loop. ERR_OPEN_FAILED when the folder cannot
// be read.
int32_t ListFolder(const char* path, void (*each)(void* context, const char* name, bool isFolder), void* context,
                   uint32_t* systemError);

// Whether new files can be made in the folder: a temporary file made there and removed again.
// CreateFileBeside's results.
int32_t CheckFolderTakesFiles(const char* folder, uint32_t* systemError);

// The room on the disk that holds a file or folder.
struct DiskSpace {
    uint64_t freeBytes;  // what this user may still write there (without what only root may use)
    uint64_t disk;       // the same for every path on one disk, so files on one disk count together
};

// The room on the disk that holds path, a file or a folder that exists (statvfs and stat;
// GetDiskFreeSpaceExA and the volume's serial number). ERR_DISK_SPACE_FAILED when the system
// cannot tell.
int32_t GetDiskSpace(const char* path, DiskSpace* space, uint32_t* systemError);

// True when something (a file, a folder) has this name.
bool PathExists(const char* path);

// True when path names a folder.
bool IsFolder(const char* path);

// True when the system takes the name (a file or folder name without a path) for a device: on
// Windows CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9; no name on POSIX systems.
bool IsDeviceName(const char* name);

// Flushes a stream that the program did not open itself (standard output).
// ERR_FILE_WRITE_FAILED when the flush or an earlier write to it failed: the number is the C
// runtime's for its last failed call, which was that write when nothing has failed since.
int32_t FlushStream(FILE* stream, uint32_t* systemError);

// Opens the file at path for reading its bytes. ERR_OPEN_FAILED when it cannot be opened.
int32_t OpenFileForReading(const char* path, FILE** stream, uint32_t* systemError);

// Opens the file at path for reading as the system's text: on Windows CR LF arrives as "\n" and a
// Ctrl-Z byte ends the input; elsewhere the bytes come as they are. ERR_OPEN_FAILED when it
// cannot be opened.
int32_t OpenTextFileForReading(const char* path, FILE** stream, uint32_t* systemError);

// The size of a file opened by OpenFileForReading, when the system knows it before it is read: a
// file on a disk, not a pipe or a device, whose end comes only as it is read. False otherwise.
bool SizeOfFileBeingRead(FILE* stream, uint64_t* bytes);

// Reads at most capacity bytes of the stream into into and stores how many in *got, 0 at the
// file's end. ERR_FILE_READ_FAILED when the read failed.
int32_t ReadFromFile(FILE* stream, void* into, size_t capacity, size_t* got, uint32_t* systemError);

// The failure record of one of this module's results (0 gives NoFailure), its step named by the
// code: "open" (ERR_OPEN_FAILED, ERR_ALREADY_EXISTS), "write", "move", "make folder", "read",
// "disk space"; "check" for ERR_INVALID_ARG.
Failure FileFailure(int32_t result, uint32_t systemError);

#endif
