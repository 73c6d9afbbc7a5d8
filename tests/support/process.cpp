// What both systems' RunningProgram share: the first line, the bounded wait, RunProgram.
#include "process.h"

#include "wait.h"

unsigned long RunningProgram::Id() const
{
    return id_;
}

std::string RunningProgram::OutSoFar()
{
    std::lock_guard<std::mutex> hold(lock_);
    return out_;
}

std::string RunningProgram::ErrSoFar()
{
    std::lock_guard<std::mutex> hold(lock_);
    return err_;
}

std::string RunningProgram::FirstLine(int64_t boundMs)
{
    WaitFor([this] { return OutSoFar().find('\n') != std::string::npos || HasEnded(); }, boundMs);
    std::string out = OutSoFar();
    size_t end = out.find('\n');
    return end == std::string::npos ? std::string() : out.substr(0, end);
}

ProgramRun RunningProgram::Wait(int64_t boundMs)
{
    bool ended = WaitFor([this] { return HasEnded(); }, boundMs);
    if (!ended) End();
    ProgramRun run = Wait();
    if (!ended) run.exitCode = -1;
    return run;
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args, uint64_t fileSizeLimit)
{
    RunningProgram running(program, args, fileSizeLimit);
    return running.Wait();
}
