// FirstInPrecedence, LinkExitCode and PrecedenceText.
#include "exit_codes.h"

#include "../common/result_codes.h"

int FirstInPrecedence(int a, int b)
{
    for (int code : EXIT_PRECEDENCE) {
        if (a == code || b == code) return code;
    }
    return a != EXIT_OK ? a : b;
}

int LinkExitCode(const Failure& failure)
{
    switch (failure.code) {
    case 0: return EXIT_OK;
    case ERR_OPEN_FAILED:
    case ERR_GET_COMM:
    case ERR_SET_COMM:
    case ERR_WRITE_FAILED: return EXIT_PORT;
    case ERR_READ_FAILED: return EXIT_SHORT_TRANSFER;
    case ERR_NO_DATA: return EXIT_NO_DATA;
    default: return EXIT_OTHER;
    }
}

std::string PrecedenceText()
{
    std::string text;
    for (int code : EXIT_PRECEDENCE) text += (text.empty() ? "" : ", ") + std::to_string(code);
    return text;
}
