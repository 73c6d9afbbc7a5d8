// The settings tokenizer, reader and writer.
#include "serial_settings.h"

#include <string.h>

#include "../common/files.h"
#include "../common/log_file.h"
#include "../common/result_codes.h"

enum { TOKEN_BUFFER_SIZE = 32 };

// Character classes of the "C" locale, spelt out so no locale can change them.
static bool IsSpace(int byte)
{
    return byte == ' ' || (byte >= 0x09 && byte <= 0x0D);
}

static bool IsLetterOrDigit(int byte)
{
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

int32_t SetDefaultSerialSettings(SerialSettings* settings)
{
    if (settings == nullptr) return ERR_INVALID_ARG;
    settings->baudRate = 9600;
    settings->dataBits = 8;
    settings->parity = 0;
    settings->stopBits = 1;
    settings->flowControl = 1;
    return 0;
}

int32_t ReadToken(FILE* stream, char* token, int32_t* size)
{
    if (stream == nullptr || token == nullptr || size == nullptr) return ERR_INVALID_ARG;
    int32_t limit = *size - 1;
    int32_t stored = 0;
    int32_t consumed = 0;
    while (stored < limit) {
        int byte = fgetc(stream);
        // The end of input ends a token as white space would, so a last value without a line
        // break after it still counts.
        if (byte == EOF || IsSpace(byte)) {
            if (stored == 0) {
                if (byte == EOF) return 0;
                ++consumed;
                continue;
            }
            token[stored] = '\0';
            *size = stored;
            return consumed;
        }
        if (!IsLetterOrDigit(byte)) return ERR_BAD_CHAR;
        token[stored++] = (char)byte;
        ++consumed;
    }
    return 0;
}

// The leading digits of text as a number, saturating at 2147483647; 0 without leading digits.
static int32_t DecimalValue(const char* text)
{
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > 2147483647) return 2147483647;
    }
    return (int32_t)value;
}

struct WordCode {
    const char* word;
    size_t compared;  // bytes compared; a token that begins with the word matches
    int32_t code;
};

// "odd" is compared over four bytes, its terminator included, so only "odd" itself matches it.
static const WordCode PARITY_WORDS[] = {
    {"none", 4, 0}, {"odd", 4, 1}, {"even", 4, 2}, {"mark", 4, 3}, {"space", 5, 4},
};
static const WordCode FLOW_WORDS[] = {
    {"hardware", 8, 1}, {"software", 8, 2}, {"none", 4, 0},
};

enum ValueKind { VALUE_NUMBER, VALUE_PARITY, VALUE_FLOW };

struct SettingKey {
    const char* word;
    size_t compared;
    int32_t SerialSettings::*field;
    ValueKind kind;
};

static const SettingKey KEYS[] = {
    {"baudrate", 8, &SerialSettings::baudRate, VALUE_NUMBER},
    {"stopbits", 8, &SerialSettings::stopBits, VALUE_NUMBER},
    {"flowcontrol", 11, &SerialSettings::flowControl, VALUE_FLOW},
    {"parity", 6, &SerialSettings::parity, VALUE_PARITY},
    {"databits", 8, &SerialSettings::dataBits, VALUE_NUMBER},
};

static const SettingKey* FindKey(const char* token)
{
    for (const SettingKey& key : KEYS)
        if (strncmp(token, key.word, key.compared) == 0) return &key;
    return nullptr;
}

template <size_t N> static const WordCode* FindWord(const WordCode (&words)[N], const char* token)
{
    for (const WordCode& word : words)
        if (strncmp(token, word.word, word.compared) == 0) return &word;
    return nullptr;
}

// Reads key and value pairs to the end of the stream.
static int32_t ReadSettings(FILE* file, SerialSettings* settings)
{
    char token[TOKEN_BUFFER_SIZE];
    for (;;) {
        int32_t size = TOKEN_BUFFER_SIZE;
        int32_t result = ReadToken(file, token, &size);
        if (result <= 0) return result;
        LogWrite("token: \"%s\"\n", token);
        const SettingKey* key = FindKey(token);
        if (key == nullptr) return ERR_BAD_SETTING;

        size = TOKEN_BUFFER_SIZE;
        result = ReadToken(file, token, &size);
        if (result < 0) return result;
        if (result == 0) continue;
        if (key->kind == VALUE_NUMBER) {
            settings->*key->field = DecimalValue(token);
            continue;
        }
        const WordCode* word = key->kind == VALUE_PARITY ? FindWord(PARITY_WORDS, token) : FindWord(FLOW_WORDS, token);
        if (word == nullptr) return ERR_BAD_SETTING;
        settings->*key->field = word->code;
    }
}

Failure LoadSerialSettings(SerialSettings* settings, const char* path)
{
    if (settings == nullptr || path == nullptr) return FailureOf("check", ERR_INVALID_ARG, 0);
    FILE* file = nullptr;
    uint32_t error = 0;
    int32_t opened = OpenTextFileForReading(path, &file, &error);
    if (opened != 0) return FailureOf("open", opened, error);
    int32_t result = ReadSettings(file, settings);
    fclose(file);
    return result == 0 ? NoFailure() : FailureOf("read", result, 0);
}

template <size_t N> static const char* WordFor(const WordCode (&words)[N], int32_t code)
{
    for (const WordCode& word : words)
        if (word.code == code) return word.word;
    return "";
}

// The five lines; 0, or ERR_FILE_WRITE_FAILED at the first that did not go into the stream.
static int32_t WriteSettingsLines(FILE* stream, const SerialSettings* settings)
{
    if (fprintf(stream, "baudrate %d\n", settings->baudRate) < 0 ||
        fprintf(stream, "databits %d\n", settings->dataBits) < 0 ||
        fprintf(stream, "parity %s\n", WordFor(PARITY_WORDS, settings->parity)) < 0 ||
        fprintf(stream, "stopbits %d\n", settings->stopBits) < 0 ||
        fprintf(stream, "flowcontrol %s\n", WordFor(FLOW_WORDS, settings->flowControl)) < 0)
        return ERR_FILE_WRITE_FAILED;
    return 0;
}

Failure SaveSerialSettings(const SerialSettings* settings, const char* path)
{
    if (settings == nullptr || path == nullptr) return FailureOf("check", ERR_INVALID_ARG, 0);
    WrittenFile file;
    uint32_t error = 0;
    int32_t result = CreateFileBeside(path, SYSTEM_TEXT_FILE, &file, &error);
    if (result != 0) return FileFailure(result, error);
    result = WriteSettingsLines(file.stream, settings);
    // A write that failed has left the system's number with the stream, which the push to the disk
    // gives; the file takes the old one's place only once all of it is on the disk.
    int32_t synced = SyncWrittenFile(&file, &error);
    if (result == 0) result = synced;
    if (result == 0) result = PutFileInPlace(&file, &error);
    else RemoveWrittenFile(&file);
    return FileFailure(result, error);
}
