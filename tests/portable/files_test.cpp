// The file module: files made only where none is, in CR LF text or as written; files put in place
// of their target whole; folders made with their parents; the system's numbers of what failed.
#include "common/files.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/result_codes.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"

namespace {

void WriteText(FILE* stream, const void* text)
{
    fputs((const char*)text, stream);
}

TEST(Files, ANewFileStoresTextWithCrLfAndBinaryAsWritten)
{
    ScratchFolder folder("new-files");
    struct KindCase {
        const char* name;
        FileKind kind;
        const char* bytes;
    } cases[] = {
        // A Ctrl-Z ends a text stream's input on Windows, but a text stream writes it as it is.
        {"text.txt", CRLF_TEXT_FILE, "one\r\ntwo\r\n\r\n\x1A three4\r\n"},
        {"binary.bin", BINARY_FILE, "one\ntwo\n\n\x1A three4\n"},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        WrittenFile file;
        uint32_t error = 0;
        ASSERT_EQ(CreateNewFile((folder / c.name).c_str(), c.kind, &file, &error), 0);
        fputs("one\ntwo\n\n\x1A three", file.stream);
        fprintf(file.stream, "%d\n", 4);
        EXPECT_EQ(CloseWrittenFile(&file, &error), 0);
        EXPECT_EQ(CloseWrittenFile(&file, &error), 0) << "a second close does nothing";
        EXPECT_EQ(ReadBytes(folder / c.name), c.bytes);
    }
}

TEST(Files, AFileThatExistsIsNeverOpenedAndTheNumberSaysWhy)
{
    ScratchFolder folder("taken");
    WriteBytes(folder / "taken.txt", "someone else's");
    WrittenFile file;
    uint32_t error = 0;
    EXPECT_EQ(CreateNewFile((folder / "taken.txt").c_str(), CRLF_TEXT_FILE, &file, &error), ERR_ALREADY_EXISTS);
    EXPECT_EQ(error, FILE_EXISTS_ERROR);
    EXPECT_EQ(ReadBytes(folder / "taken.txt"), "someone else's");

    error = 0;
    EXPECT_EQ(CreateNewFile((folder / "no-such-folder/x.txt").c_str(), BINARY_FILE, &file, &error), ERR_OPEN_FAILED);
    EXPECT_EQ(error, NO_SUCH_PATH_ERROR);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"taken.txt"});
}

TEST(Files, AFileWrittenBesideItsTargetReplacesItWhole)
{
    ScratchFolder folder("beside");
    std::string target = folder / "id_7.txt";
    WriteBytes(target, "an older file, longer than the new one" + std::string(200, '.'));
    // The temporary name a write would take first is someone else's file.
    WriteBytes(target + ".1.tmp", "not ours");
    WrittenFile file;
    ASSERT_EQ(CreateFileBeside(target.c_str(), CRLF_TEXT_FILE, &file, nullptr), 0);
    EXPECT_EQ(std::string(file.path), target + ".2.tmp");
    fputs("new\n", file.stream);
    EXPECT_EQ(ReadBytes(target).substr(0, 8), "an older") << "the target is untouched until the end";
    EXPECT_EQ(PutFileInPlace(&file, nullptr), 0);
    EXPECT_EQ(ReadBytes(target), "new\r\n");
    EXPECT_EQ(ReadBytes(target + ".1.tmp"), "not ours");
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"id_7.txt", "id_7.txt.1.tmp"}));

    // A folder in the way of the move: the bytes are written, the move fails, nothing is left.
    ASSERT_TRUE(CreateFolder(folder / "blocked"));
    uint32_t error = 0;
    EXPECT_EQ(WriteFileBeside((folder / "blocked").c_str(), BINARY_FILE, WriteText, "bytes", &error),
              ERR_MOVE_FAILED);
    EXPECT_NE(error, 0u);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"blocked", "id_7.txt", "id_7.txt.1.tmp"}));
}

TEST(Files, AnOpenFileTakesItsTargetsPlaceAndTheWritesGoOnIntoIt)
{
    ScratchFolder folder("moved");
    std::string target = folder / "dump.bin";
    WriteBytes(target, "an older dump");
    WrittenFile file;
    ASSERT_EQ(CreateFileBeside(target.c_str(), BINARY_FILE, &file, nullptr), 0);
    fputs("first ", file.stream);
    EXPECT_EQ(ReadBytes(target), "an older dump") << "the target is untouched until the move";
    uint32_t error = 0;
    ASSERT_EQ(MoveOpenFileInPlace(&file, &error), 0) << error;
    EXPECT_EQ(std::string(file.path), target);
    EXPECT_EQ(ReadBytes(target), "first ") << "what was written before the move is in it";
    fputs("and later", file.stream);
    EXPECT_EQ(CloseWrittenFile(&file, nullptr), 0);
    EXPECT_EQ(ReadBytes(target), "first and later");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"dump.bin"});

    // A folder in the way: the file stays open under its temporary name and keeps its bytes.
    ASSERT_TRUE(CreateFolder(folder / "blocked"));
    ASSERT_EQ(CreateFileBeside((folder / "blocked").c_str(), BINARY_FILE, &file, nullptr), 0);
    fputs("kept", file.stream);
    EXPECT_EQ(MoveOpenFileInPlace(&file, &error), ERR_MOVE_FAILED);
    EXPECT_EQ(std::string(file.path), folder / "blocked.1.tmp");
    fputs(" on", file.stream);
    EXPECT_EQ(CloseWrittenFile(&file, nullptr), 0);
    EXPECT_EQ(ReadBytes(folder / "blocked.1.tmp"), "kept on");
    EXPECT_EQ(FolderEntries(folder / "blocked"), std::vector<std::string>{});
}

TEST(Files, TheRoomOnADiskIsToldForAFileAndItsFolderAlike)
{
    ScratchFolder folder("room");
    WriteBytes(folder / "file.bin", "bytes");
    DiskSpace ofFolder = {0, 0}, ofFile = {0, 0}, ofNewName = {0, 0};
    ASSERT_EQ(GetDiskSpace(folder.Path().c_str(), &ofFolder, nullptr), 0);
    ASSERT_EQ(GetDiskSpace((folder / "file.bin").c_str(), &ofFile, nullptr), 0);
    // A name not taken yet is asked of the folder it would go in.
    ASSERT_EQ(GetDiskSpace((folder / "not-yet.bin").c_str(), &ofNewName, nullptr), 0);
    EXPECT_GT(ofFolder.freeBytes, 0u);
    EXPECT_EQ(ofFile.disk, ofFolder.disk);
    EXPECT_EQ(ofNewName.disk, ofFolder.disk);
    DiskSpace missing = {0, 0};
    uint32_t error = 0;
    EXPECT_EQ(GetDiskSpace((folder / "no-such-folder/x.bin").c_str(), &missing, &error), ERR_DISK_SPACE_FAILED);
    EXPECT_NE(error, 0u);
}

TEST(Files, FoldersAreMadeWithTheirParents)
{
    ScratchFolder folder("folders");
    struct FolderCase {
        std::string path;
        int32_t result;
        uint32_t error;  // when result is not 0
    } cases[] = {
        {folder / "a/b/c", 0, 0},
        {folder / "a/b/c/", 0, 0},  // there already, named with a separator at its end
        {folder / "a", 0, 0},
        {folder / "file", ERR_FOLDER_FAILED, FOLDER_EXISTS_ERROR},
    };
    WriteBytes(folder / "file", "a file");
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.path);
        uint32_t error = 0;
        EXPECT_EQ(MakeFolder(c.path.c_str(), &error), c.result);
        if (c.result != 0) {
            EXPECT_EQ(error, c.error);
        }
    }
    EXPECT_EQ(FolderEntries(folder / "a/b"), std::vector<std::string>{"c"});
    EXPECT_EQ(ReadBytes(folder / "file"), "a file");

    // The check that a folder takes files leaves nothing in it.
    EXPECT_EQ(CheckFolderTakesFiles((folder / "a").c_str(), nullptr), 0);
    EXPECT_EQ(FolderEntries(folder / "a"), std::vector<std::string>{"b"});
    uint32_t error = 0;
    EXPECT_EQ(CheckFolderTakesFiles((folder / "missing").c_str(), &error), ERR_OPEN_FAILED);
    EXPECT_EQ(error, NO_SUCH_PATH_ERROR);
}

TEST(Files, AFileIsReadInPiecesToItsEnd)
{
    ScratchFolder folder("read");
    WriteBytes(folder / "data.bin", std::string("\x00\x01\n\x1a\r\nrest", 9));
    FILE* stream = nullptr;
    ASSERT_EQ(OpenFileForReading((folder / "data.bin").c_str(), &stream, nullptr), 0);
    std::string bytes;
    char piece[4];
    size_t got = 0;
    while (ReadFromFile(stream, piece, sizeof piece, &got, nullptr) == 0 && got > 0) bytes.append(piece, got);
    fclose(stream);
    EXPECT_EQ(bytes, std::string("\x00\x01\n\x1a\r\nrest", 9)) << "binary: no line end or Ctrl-Z is read as text";

    uint32_t error = 0;
    EXPECT_EQ(OpenFileForReading((folder / "missing.bin").c_str(), &stream, &error), ERR_OPEN_FAILED);
    EXPECT_NE(error, 0u);
}

TEST(Files, TheSizeOfAFileIsKnownBeforeItIsReadButNotADevices)
{
    ScratchFolder folder("size");
    WriteBytes(folder / "data.bin", std::string(70000, 'x'));
    FILE* stream = nullptr;
    ASSERT_EQ(OpenFileForReading((folder / "data.bin").c_str(), &stream, nullptr), 0);
    uint64_t bytes = 0;
    EXPECT_TRUE(SizeOfFileBeingRead(stream, &bytes));
    EXPECT_EQ(bytes, 70000u);
    fclose(stream);
#ifdef _WIN32
    const char* device = "NUL";
#else
    const char* device = "/dev/zero";
#endif
    ASSERT_EQ(OpenFileForReading(device, &stream, nullptr), 0);
    EXPECT_FALSE(SizeOfFileBeingRead(stream, &bytes)) << "a device has no size to go by";
    fclose(stream);
}

TEST(Files, TheSystemsTextEndsWithoutAFullStop)
{
    char text[256];
    SystemErrorText(NO_SUCH_PATH_ERROR, text, sizeof text);
#ifndef _WIN32
    EXPECT_STREQ(text, "No such file or directory");
#endif
    size_t length = strlen(text);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(strchr(".\r\n ", text[length - 1]), nullptr) << text;
    EXPECT_EQ(std::string(text).find("system error"), std::string::npos) << text;
}

void ListEntry(void* context, const char* name, bool isFolder)
{
    ((std::vector<std::string>*)context)->push_back(std::string(isFolder ? "folder " : "file ") + name);
}

// A folder made only where none is, removed only when empty, and listed with the kind of each entry.
TEST(Files, AFolderIsMadeOnlyWhereNoneIsAndRemovedOnlyWhenEmpty)
{
    ScratchFolder folder("folders");
    std::string made = folder / "made";
    uint32_t error = 0;
    ASSERT_EQ(MakeNewFolder(made.c_str(), &error), 0);
    EXPECT_EQ(MakeNewFolder(made.c_str(), &error), ERR_ALREADY_EXISTS) << "a folder that is there is not made again";
    EXPECT_EQ(error, FOLDER_EXISTS_ERROR);
    WriteBytes(folder / "file", "a file");
    EXPECT_EQ(MakeNewFolder((folder / "file").c_str(), &error), ERR_ALREADY_EXISTS);
    EXPECT_EQ(MakeNewFolder((folder / "missing/below").c_str(), &error), ERR_FOLDER_FAILED);
    EXPECT_EQ(error, NO_SUCH_PATH_ERROR);

    WriteBytes(made + "/inside.txt", "kept");
    ASSERT_TRUE(CreateFolder(made + "/below"));
    std::vector<std::string> listed;
    ASSERT_EQ(ListFolder(made.c_str(), ListEntry, &listed, &error), 0);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"file inside.txt", "folder below"}));
    EXPECT_EQ(ListFolder((folder / "missing").c_str(), ListEntry, &listed, &error), ERR_OPEN_FAILED);

    EXPECT_EQ(RemoveEmptyFolder(made.c_str(), &error), ERR_FOLDER_FAILED) << "a folder that holds files stays";
    EXPECT_EQ(ReadBytes(made + "/inside.txt"), "kept");
    EXPECT_EQ(RemoveEmptyFolder((made + "/below").c_str(), &error), 0);
    EXPECT_EQ(FolderEntries(made), std::vector<std::string>{"inside.txt"});
}

}  // namespace
