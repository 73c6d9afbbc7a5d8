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
// everything in it at the end of the object's lifetime. The working directory stays as it is.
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

private:
    std::string path_;
};

#endif
