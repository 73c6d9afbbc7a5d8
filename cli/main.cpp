// zelkorva-cli: the logger download from a terminal, and the same listing, export and a plot from a
// saved dump; a front end over the same exchange, decoder and writers as the program. main reads
// the command line and hands the command to the function its row names.
#include <stdio.h>
#include <stdlib.h>

#include <exception>
#include <new>
#include <system_error>

#include "command_line.h"
#include "exit_codes.h"
#include "messages.h"
#include "process_start.h"

namespace {

// A failed allocation ends the tool by EndForLackOfMemory, and so does a thread that could not be
// started for want of memory for its stack; any other exception that nothing handles is a fault
// of the tool, and aborts as it would without this.
std::terminate_handler DefaultTermination = nullptr;

[[noreturn]] void OnTermination()
{
    try {
        if (std::current_exception() != nullptr) std::rethrow_exception(std::current_exception());
    } catch (const std::bad_alloc&) {
        EndForLackOfMemory();
    } catch (const std::system_error& error) {
        if (error.code() == std::errc::resource_unavailable_try_again || error.code() == std::errc::not_enough_memory)
            EndForLackOfMemory();
    } catch (...) {
    }
    if (DefaultTermination != nullptr) DefaultTermination();
    abort();
}

}  // namespace

int main(int argc, char** argv)
{
    std::set_new_handler(EndForLackOfMemory);
    DefaultTermination = std::set_terminate(OnTermination);
    PrepareProcess();
    CommandLine line;
    switch (ParseCommandLine(argc, argv, &line)) {
    case LINE_TO_RUN: break;
    case LINE_ANSWERED: return EXIT_OK;
    case LINE_USAGE_ERROR: return EXIT_USAGE;
    case LINE_FAILED: return EXIT_OTHER;
    }
    SetQuiet(line.options.quiet);
    return line.command->run(line.options);
}
