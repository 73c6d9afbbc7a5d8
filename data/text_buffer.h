// Text built in a buffer of its own and handed to a stream in large writes, and the decimal
// numbers of the dataset writers (the text files and the CSV files), which spend most of their
// time on numbers.
#ifndef ZELKORVA_TEXT_BUFFER_H
#define ZELKORVA_TEXT_BUFFER_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

enum {
    TEXT_BUFFER_SIZE = 64 * 1024,
    // The most that one ReserveText may ask for.
    LONGEST_TEXT_PIECE = 256
};

// Takes count bytes of text, in place of a stream.
typedef void (*TextPut)(void* context, const char* bytes, size_t count);

// A buffer for one writer's call: its block is on the heap (the writers run on a GUI thread's
// stack, and on several threads at once), or, when none can be had, a small one of its own, which
// only costs more writes.
struct TextBuffer {
    FILE* stream;
    TextPut put;  // null: the text goes to stream
    void* context;
    char* bytes;
    size_t capacity;
    size_t used;
    char* block;  // what StartTextBuffer allocated, or null
    char spare[2 * LONGEST_TEXT_PIECE];
};

// Starts an empty buffer for stream.
void StartTextBuffer(TextBuffer* text, FILE* stream);

// Starts an empty buffer whose text goes to put (with context) instead of a stream.
void StartTextBufferTo(TextBuffer* text, TextPut put, void* context);

// Hands what the buffer holds to the stream (or to put), in one write, and empties it.
void FlushTextBuffer(TextBuffer* text);

// Flushes the buffer and releases its block.
void EndTextBuffer(TextBuffer* text);

// Room for n (at most LONGEST_TEXT_PIECE) more bytes at the end of the text: what the buffer
// holds is written out first when they would not fit. Put the bytes there and pass their end to
// EndTextPiece.
inline char* ReserveText(TextBuffer* text, size_t n)
{
    if (text->used + n > text->capacity) FlushTextBuffer(text);
    return text->bytes + text->used;
}

inline void EndTextPiece(TextBuffer* text, const char* end)
{
    text->used = (size_t)(end - text->bytes);
}

// Writes value in decimal at out and returns the end.
char* PutUnsigned(char* out, uint32_t value);

// "00" to "99".
extern const char DIGIT_PAIRS[201];

// PutUnsigned for a value below 100,000 (a record's 14-bit counter), without a loop.
inline char* PutFiveDigitsAtMost(char* out, uint32_t value)
{
    if (value < 100) {
        if (value < 10) {
            *out = (char)('0' + value);
            return out + 1;
        }
        memcpy(out, DIGIT_PAIRS + 2 * value, 2);
        return out + 2;
    }
    uint32_t high = value / 100;
    const char* low = DIGIT_PAIRS + 2 * (value % 100);
    if (high < 10) {
        *out = (char)('0' + high);
        memcpy(out + 1, low, 2);
        return out + 3;
    }
    if (high < 100) {
        memcpy(out, DIGIT_PAIRS + 2 * high, 2);
        memcpy(out + 2, low, 2);
        return out + 4;
    }
    *out = (char)('0' + high / 100);
    memcpy(out + 1, DIGIT_PAIRS + 2 * (high % 100), 2);
    memcpy(out + 3, low, 2);
    return out + 5;
}

// The decimal text of each sample value (a 12-bit two's-complement number), by its 12-bit
// pattern: 8 bytes each, the text (at most 5 characters) first and its length in the last.
struct SampleValueTexts {
    char text[4096][8];
};
extern const SampleValueTexts SAMPLE_VALUE_TEXTS;

// Writes the decimal text of a sample value, -2048 to 2047 (or its 12-bit pattern), at out and
// returns the end. Up to 8 bytes at out are overwritten.
inline char* PutSampleValue(char* out, int32_t value)
{
    const char* text = SAMPLE_VALUE_TEXTS.text[value & 0xFFF];
    memcpy(out, text, 8);
    return out + text[7];
}

// A record index written as it counts up: one digit changes in most steps, so no division is
// needed.
struct DecimalCount {
    char digits[16];  // the decimal text from digits[0]
    int length;
};

// Starts at 0.
void StartDecimalCount(DecimalCount* count);

// Starts at value.
void StartDecimalCountAt(DecimalCount* count, uint64_t value);

// CountUp where the last digit is a 9.
void CarryCountUp(DecimalCount* count);

// Adds 1; the count holds up to 16 digits.
inline void CountUp(DecimalCount* count)
{
    char* last = count->digits + count->length - 1;
    if (*last != '9') ++*last;
    else CarryCountUp(count);
}

// Writes the count at out and returns the end. Up to 16 bytes at out are overwritten.
inline char* PutDecimalCount(char* out, const DecimalCount* count)
{
    memcpy(out, count->digits, sizeof count->digits);
    return out + count->length;
}

#endif
