// FirstInPrecedence and PrecedenceText.
#include "exit_codes.h"

int FirstInPrecedence(int a, int b)
{
    for (int code : EXIT_PRECEDENCE) {
        if (a == code || b == code) return code;
    }
    return a != EXIT_OK ? a : b;
}

std::string PrecedenceText()
{
    std::string text;
    for (int code : EXIT_PRECEDENCE) text += (text.empty() ? "" : ", ") + std::to_string(code);
    return text;
}
