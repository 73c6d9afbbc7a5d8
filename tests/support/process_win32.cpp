// RunningProgram on Windows: CreateProcessA with the standard handles on the null device and two
// pipes, each pipe drained on a thread of its own so a program that fills one cannot stall.
#include "process.h"

#include "common/win32/win32.h"

namespace {

// Appends everything that arrives on a pipe to text, under lock, until every writer has closed
// it; closes it.
void GatherUntilClosed(HANDLE pipe, std::mutex* lock, std::string* text)
{
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(pipe, chunk, sizeof chunk, &got, nullptr) && got > 0) {
        std::lock_guard<std::mutex> hold(*lock);
        text->append(chunk, got);
    }
    CloseHandle(pipe);
}

// One word of a command line as the C runtime splits it again: in quotes when it is empty or holds
// a blank or a quote, a quote escaped by a backslash, the backslashes before a quote doubled.
std::string CommandWord(const std::string& word)
{
    if (!word.empty() && word.find_first_of(" \t\"") == std::string::npos) return word;
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

// A pipe whose write end the child inherits; the read end stays here. False when none was made.
bool ChildOutputPipe(HANDLE* read, HANDLE* write)
{
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    if (!CreatePipe(read, write, &inherit, 0)) return false;
    SetHandleInformation(*read, HANDLE_FLAG_INHERIT, 0);
    return true;
}

}  // namespace

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& args,
                               uint64_t fileSizeLimit)
{
    if (fileSizeLimit != NO_FILE_SIZE_LIMIT) {
        err_ = "<not started: Windows caps no file's size>";
        return;
    }
    std::string commandLine = CommandWord(program);
    for (const std::string& arg : args) commandLine += " " + CommandWord(arg);
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE in = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                            nullptr);
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    if (in == INVALID_HANDLE_VALUE || !ChildOutputPipe(&outRead, &outWrite)) {
        if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
        err_ = "<no pipe>";
        return;
    }
    if (!ChildOutputPipe(&errRead, &errWrite)) {
        CloseHandle(in);
        CloseHandle(outRead);
        CloseHandle(outWrite);
        err_ = "<no pipe>";
        return;
    }
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process;
    BOOL started = CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                  &startup, &process);
    DWORD error = GetLastError();
    // The child holds its own copies; with these closed, a pipe ends when the child's end does.
    CloseHandle(in);
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (!started) {
        CloseHandle(outRead);
        CloseHandle(errRead);
        err_ = "<not started: error " + std::to_string(error) + ">";
        return;
    }
    CloseHandle(process.hThread);
    process_ = process.hProcess;
    id_ = process.dwProcessId;
    outReader_ = std::thread(GatherUntilClosed, outRead, &lock_, &out_);
    errReader_ = std::thread(GatherUntilClosed, errRead, &lock_, &err_);
}

RunningProgram::~RunningProgram()
{
    End();
    Wait();
}

void RunningProgram::End()
{
    // The exit code reads as -1, as for a program a signal ended.
    if (!HasEnded()) TerminateProcess(process_, (UINT)-1);
}

bool RunningProgram::HasEnded()
{
    return process_ == nullptr || WaitForSingleObject(process_, 0) != WAIT_TIMEOUT;
}

ProgramRun RunningProgram::Wait()
{
    if (outReader_.joinable()) outReader_.join();
    if (errReader_.joinable()) errReader_.join();
    int code = -1;
    if (process_ != nullptr) {
        DWORD exitCode = 0;
        if (WaitForSingleObject(process_, INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(process_, &exitCode))
            code = (int)exitCode;
        CloseHandle(process_);
        process_ = nullptr;
    }
    id_ = 0;
    std::lock_guard<std::mutex> hold(lock_);
    return {code, out_, err_};
}
