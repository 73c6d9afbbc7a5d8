// The text buffer's writes, and the decimal numbers of the dataset writers.
#include "text_buffer.h"

#include <stdlib.h>

// Two digits per division.
extern const char DIGIT_PAIRS[201] =
    "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
    "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";

namespace {

// The table of sample value texts, made by the compiler.
constexpr SampleValueTexts MakeSampleValueTexts()
{
    SampleValueTexts texts = {};
    for (int pattern = 0; pattern < 4096; ++pattern) {
        int value = (pattern & 0x800) ? pattern - 4096 : pattern;
        char* text = texts.text[pattern];
        int n = 0;
        if (value < 0) {
            text[n++] = '-';
            value = -value;
        }
        char reversed[4] = {};
        int digits = 0;
        do {
            reversed[digits++] = (char)('0' + value % 10);
            value /= 10;
        } while (value > 0);
        while (digits > 0) text[n++] = reversed[--digits];
        text[7] = (char)n;
    }
    return texts;
}

}  // namespace

// A constant expression: the table is in the program's data, complete before any code runs.
extern const SampleValueTexts SAMPLE_VALUE_TEXTS = MakeSampleValueTexts();

void StartTextBuffer(TextBuffer* text, FILE* stream)
{
    text->stream = stream;
    text->put = nullptr;
    text->context = nullptr;
    text->used = 0;
    text->block = (char*)malloc(TEXT_BUFFER_SIZE);
    text->bytes = text->block != nullptr ? text->block : text->spare;
    text->capacity = text->block != nullptr ? (size_t)TEXT_BUFFER_SIZE : sizeof text->spare;
}

void StartTextBufferTo(TextBuffer* text, TextPut put, void* context)
{
    StartTextBuffer(text, nullptr);
    text->put = put;
    text->context = context;
}

void EndTextBuffer(TextBuffer* text)
{
    FlushTextBuffer(text);
    free(text->block);
    text->block = nullptr;
}

void FlushTextBuffer(TextBuffer* text)
{
    if (text->used > 0 && text->put != nullptr) text->put(text->context, text->bytes, text->used);
    else if (text->used > 0) fwrite(text->bytes, 1, text->used, text->stream);
    text->used = 0;
}

char* PutUnsigned(char* out, uint32_t value)
{
    // The digits go straight to their places, from the last: a copy of a varying length would
    // cost a library call per number.
    int length = 1;
    for (uint64_t limit = 10; value >= limit; limit *= 10) ++length;
    char* end = out + length;
    char* at = end;
    while (value >= 100) {
        const char* pair = DIGIT_PAIRS + 2 * (value % 100);
        value /= 100;
        at -= 2;
        at[0] = pair[0];
        at[1] = pair[1];
    }
    if (value >= 10) {
        at[-2] = DIGIT_PAIRS[2 * value];
        at[-1] = DIGIT_PAIRS[2 * value + 1];
    } else {
        at[-1] = (char)('0' + value);
    }
    return end;
}

void StartDecimalCount(DecimalCount* count)
{
    memset(count->digits, 0, sizeof count->digits);
    count->digits[0] = '0';
    count->length = 1;
}

void StartDecimalCountAt(DecimalCount* count, uint64_t value)
{
    StartDecimalCount(count);
    char reversed[sizeof count->digits];
    int length = 0;
    do {
        reversed[length++] = (char)('0' + value % 10);
        value /= 10;
    } while (value > 0 && length < (int)sizeof count->digits);
    for (int i = 0; i < length; ++i) count->digits[i] = reversed[length - 1 - i];
    count->length = length;
}

void CarryCountUp(DecimalCount* count)
{
    int at = count->length - 1;
    while (at >= 0 && count->digits[at] == '9') count->digits[at--] = '0';
    if (at >= 0) {
        ++count->digits[at];
        return;
    }
    // 9...9 becomes 10...0: one digit more.
    if (count->length == (int)sizeof count->digits) return;
    count->digits[count->length++] = '0';
    count->digits[0] = '1';
}
