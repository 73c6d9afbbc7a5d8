// Scratch files and folders for the tests that run natively and under Wine: unique to the test
// process, in the working directory, removed at the end.
#ifndef ZELKORVA_TEST_SCRATCH_FOLDER_H
#define ZELKORVA_TEST_SCRATCH_FOLDER_H

#include <string>
#include <vector>

// A file name unique to this test process in the working directory; safe to call from threads.
std::string ScratchFileName(const char* stem);

// Makes one folder; false when it could not be made.
bool CreateFolder(const std::string& path);

// A fresh, empty folder unique to this test process in the working directory, removed with
// everything in it (write-protected files and folders too) at the end of the object's lifetime.
// Its path is relative to the working directory, which stays as it is.
class ScratchFolder {
public:
    explicit ScratchFolder(const char* stem = "test");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return path_; }
    // A path in the folder.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    // The names in the folder, sorted.
    std::vector<std::string> Entries() const;

protected:
    std::string path_;
};

// A scratch folder made the working directory for the object's lifetime, for the tests of the
// program, which keeps its files in the working directory (a program the test starts begins in
// it too). Its path is absolute; the working directory before it is put back at the end.
class ScratchWorkingFolder : public ScratchFolder {
public:
    explicit ScratchWorkingFolder(const char* stem = "test");
    ~ScratchWorkingFolder();

private:
    std::string previous_;
};

#endif
