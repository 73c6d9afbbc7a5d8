// Result codes shared by every module: 0 is success, each negative value one class of failure.
#ifndef ZELKORVA_RESULT_CODES_H
#define ZELKORVA_RESULT_CODES_H

enum {
    ERR_INVALID_ARG = -1,   // a missing argument, a dialog not created, a block not allocated
    ERR_OPEN_FAILED = -2,   // opening a file or the port failed
    ERR_BAD_CHAR = -3,      // the settings tokenizer met a byte that is not white space, letter or digit
    ERR_BAD_SETTING = -4,   // an unrecognised settings key or value word
    ERR_WRITE_FAILED = -5,  // writing a command byte to the port failed
    ERR_READ_FAILED = -6,   // a read from the port failed
    ERR_CLOSE_FAILED = -7,  // closing the port failed
    ERR_GET_COMM = -8,      // reading the port's state or time-outs failed
    ERR_SET_COMM = -9,      // writing the port's state or time-outs failed
    ERR_NO_DATA = -10,      // fewer than 3 length bytes arrived, or the length was 0
    // The file module's (files.h), each with the system's error number of the call that failed.
    ERR_ALREADY_EXISTS = -11,     // a file or folder of that name is already there
    ERR_FILE_WRITE_FAILED = -12,  // a write, flush or close of a file failed: it lacks bytes
    ERR_MOVE_FAILED = -13,        // a file was not put in place of another (a write-protected one is kept)
    ERR_FOLDER_FAILED = -14,      // a folder could not be made, or its name is taken by something else
    ERR_FILE_READ_FAILED = -15,   // reading a file failed
    ERR_DISK_SPACE_FAILED = -16   // the room left on a disk could not be read
};

#endif
