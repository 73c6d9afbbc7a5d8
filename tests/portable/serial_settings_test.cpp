// The settings file: tokenizer, reader and writer.
#include "settings/serial_settings.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "common/result_codes.h"
#include "support/captured_log.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"

// Found by the assertions through the record's own namespace.
bool operator==(const SerialSettings& a, const SerialSettings& b)
{
    return a.baudRate == b.baudRate && a.dataBits == b.dataBits && a.parity == b.parity && a.stopBits == b.stopBits &&
           a.flowControl == b.flowControl;
}

std::ostream& operator<<(std::ostream& out, const SerialSettings& s)
{
    return out << "{" << s.baudRate << ", " << s.dataBits << ", " << s.parity << ", " << s.stopBits << ", "
               << s.flowControl << "}";
}

namespace {

const SerialSettings DEFAULTS = {9600, 8, 0, 1, 1};
const SerialSettings MARKER = {11, 22, 33, 44, 55};

// A stream holding exactly the given bytes, read from the start.
FILE* StreamOf(const std::string& bytes)
{
    FILE* stream = tmpfile();
    fwrite(bytes.data(), 1, bytes.size(), stream);
    rewind(stream);
    return stream;
}

struct LoadCase {
    const char* name;
    std::string file;
    SerialSettings before;
    int32_t result;
    SerialSettings after;
};

// Ctrl-Z ends a text stream on Windows; elsewhere it is a byte like any other punctuation.
#ifdef _WIN32
const int32_t CTRL_Z_RESULT = 0;
#else
const int32_t CTRL_Z_RESULT = ERR_BAD_CHAR;
#endif

const std::string DEFAULT_FILE = "baudrate 9600\ndatabits 8\nparity none\nstopbits 1\nflowcontrol hardware\n";
const std::string THIRTY_ONE_ONES(31, '1');

const LoadCase LOAD_CASES[] = {
    {"the written defaults", DEFAULT_FILE, {0, 0, 0, 0, 0}, 0, DEFAULTS},
    {"reordered, tabs, blank lines, CR LF",
     "\r\n\tflowcontrol\thardware\r\n\r\nstopbits 1\r\nparity\r\nnone   databits\t\t8\r\nbaudrate 9600",
     {0, 0, 0, 0, 0}, 0, DEFAULTS},
    {"empty file", "", MARKER, 0, MARKER},
    {"white space only", " \t\r\n\n\v\f ", MARKER, 0, MARKER},
    {"one key", "stopbits 2\n", MARKER, 0, {11, 22, 33, 2, 55}},
    {"repeated key: the last wins", "baudrate 1200\nbaudrate 4800\n", MARKER, 0, {4800, 22, 33, 44, 55}},
    {"capitalised key", "Baudrate 9600\n", MARKER, ERR_BAD_SETTING, MARKER},
    {"unknown key after a good one", "stopbits 2\ncolour red\n", MARKER, ERR_BAD_SETTING, {11, 22, 33, 2, 55}},
    {"key prefix", "baudrateX 115200\n", MARKER, 0, {115200, 22, 33, 44, 55}},
    {"parity evenly", "parity evenly\n", MARKER, 0, {11, 22, 2, 44, 55}},
    {"parity odd", "parity odd\n", MARKER, 0, {11, 22, 1, 44, 55}},
    {"parity oddity", "parity oddity\n", MARKER, ERR_BAD_SETTING, MARKER},
    {"parity words", "parity mark parity spaceship\n", MARKER, 0, {11, 22, 4, 44, 55}},
    {"flow words", "flowcontrol softwareX\n", MARKER, 0, {11, 22, 33, 44, 2}},
    {"flow none", "flowcontrol nonesuch\n", MARKER, 0, {11, 22, 33, 44, 0}},
    {"unknown flow word", "flowcontrol xon\n", MARKER, ERR_BAD_SETTING, MARKER},
    {"letters as a number", "databits abc\n", MARKER, 0, {11, 0, 33, 44, 55}},
    {"leading digits", "baudrate 96k\n", MARKER, 0, {96, 22, 33, 44, 55}},
    {"saturation", "baudrate 99999999999\n", MARKER, 0, {2147483647, 22, 33, 44, 55}},
    {"key as the last token", "stopbits 2\nbaudrate\n", MARKER, 0, {11, 22, 33, 2, 55}},
    {"key at the end without a line break", "stopbits 2 baudrate", MARKER, 0, {11, 22, 33, 2, 55}},
    {"value at the end without a line break", "stopbits 2", MARKER, 0, {11, 22, 33, 2, 55}},
    {"30-character key", "baudrate" + std::string(22, 'x') + " 300\n", MARKER, 0, {300, 22, 33, 44, 55}},
    {"31-character run as key ends the reading", "stopbits 2 baudrate" + std::string(23, 'x') + " 300 databits 5\n",
     MARKER, 0, {11, 22, 33, 2, 55}},
    {"31-character run as value", "baudrate " + THIRTY_ONE_ONES + "stopbits 7\n", MARKER, 0, {11, 22, 33, 7, 55}},
    {"number sign", "stopbits 2 # a comment\n", MARKER, ERR_BAD_CHAR, {11, 22, 33, 2, 55}},
    {"equals sign", "baudrate=9600\n", MARKER, ERR_BAD_CHAR, MARKER},
    {"minus sign", "baudrate -300\n", MARKER, ERR_BAD_CHAR, MARKER},
    {"NUL byte", std::string("stopbits 2\n\0", 12), MARKER, ERR_BAD_CHAR, {11, 22, 33, 2, 55}},
    {"byte above 0x7F", "parity n\xE5got\n", MARKER, ERR_BAD_CHAR, MARKER},
    {"Ctrl-Z after a line break", "stopbits 2\n\x1A" "baudrate 1200\n", MARKER, CTRL_Z_RESULT, {11, 22, 33, 2, 55}},
};

TEST(LoadSerialSettings, ReadsTheFileCases)
{
    for (const LoadCase& c : LOAD_CASES) {
        std::string path = ScratchFileName("settings");
        WriteBytes(path, c.file);
        SerialSettings settings = c.before;
        EXPECT_EQ(LoadSerialSettings(&settings, path.c_str()).code, c.result) << c.name;
        EXPECT_EQ(settings, c.after) << c.name;
        remove(path.c_str());
    }
}

TEST(LoadSerialSettings, LogsEveryKeyTokenAndNoValue)
{
    std::string path = ScratchFileName("settings");
    WriteBytes(path, "stopbits 2\nparity even\nBaud 5\n");
    CapturedLog log;
    SerialSettings settings = MARKER;
    Failure loaded = LoadSerialSettings(&settings, path.c_str());
    EXPECT_EQ(loaded.code, ERR_BAD_SETTING);
    EXPECT_STREQ(loaded.step, "read");
    EXPECT_EQ(log.Text(), OnDisk("token: \"stopbits\"\ntoken: \"parity\"\ntoken: \"Baud\"\n"));
    remove(path.c_str());
}

TEST(LoadSerialSettings, MissingFileOrArgument)
{
    SerialSettings settings = MARKER;
    CapturedLog log;
    // The system's number of the open that failed comes with it.
    Failure missing = LoadSerialSettings(&settings, "no-such-folder/zelkorva.cfg");
    EXPECT_EQ(missing.code, ERR_OPEN_FAILED);
    EXPECT_STREQ(missing.step, "open");
    EXPECT_EQ(missing.systemError, NO_SUCH_PATH_ERROR);
    EXPECT_EQ(settings, MARKER);
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(LoadSerialSettings(nullptr, "zelkorva.cfg").code, ERR_INVALID_ARG);
    EXPECT_EQ(LoadSerialSettings(&settings, nullptr).code, ERR_INVALID_ARG);
}

struct TokenCase {
    std::string input;
    int32_t size;
    int32_t result;
    const char* token;  // null: no terminated token expected
    int32_t sizeAfter;
    int nextByte;  // what the stream delivers next
};

TEST(ReadToken, CutsOneTokenPerCall)
{
    const TokenCase cases[] = {
        {"  ab12 rest", 32, 6, "ab12", 4, 'r'},
        {"\t\r\nX\n", 32, 4, "X", 1, EOF},
        {"xyz", 32, 3, "xyz", 3, EOF},
        {"", 32, 0, nullptr, 32, EOF},
        {"   ", 32, 0, nullptr, 32, EOF},
        {"abc", 1, 0, nullptr, 1, 'a'},
        {"abc", 0, 0, nullptr, 0, 'a'},
        {"abcd", 3, 0, nullptr, 3, 'c'},
        // A run that fills the capacity is no token, even when the input ends right after it.
        {"ab", 3, 0, nullptr, 3, EOF},
        {"ab", 4, 2, "ab", 2, EOF},
        {"a#b", 32, ERR_BAD_CHAR, nullptr, 32, 'b'},
        {" -1", 32, ERR_BAD_CHAR, nullptr, 32, '1'},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE("'" + std::string(c.input) + "' size " + std::to_string(c.size));
        FILE* stream = StreamOf(c.input);
        char token[40];
        memset(token, '?', sizeof token);
        int32_t size = c.size;
        EXPECT_EQ(ReadToken(stream, token, &size), c.result) << "'" << c.input << "' size " << c.size;
        EXPECT_EQ(size, c.sizeAfter) << "'" << c.input << "' size " << c.size;
        if (c.token != nullptr) {
            EXPECT_STREQ(token, c.token);
        }
        EXPECT_EQ(fgetc(stream), c.nextByte) << "'" << c.input << "' size " << c.size;
        // Nothing is stored beyond the capacity.
        for (int i = c.size > 0 ? c.size : 0; i < (int)sizeof token; ++i) ASSERT_EQ(token[i], '?');
        fclose(stream);
    }
}

TEST(ReadToken, RejectsMissingArguments)
{
    FILE* stream = StreamOf("abc");
    char token[8];
    int32_t size = 8;
    EXPECT_EQ(ReadToken(nullptr, token, &size), ERR_INVALID_ARG);
    EXPECT_EQ(ReadToken(stream, nullptr, &size), ERR_INVALID_ARG);
    EXPECT_EQ(ReadToken(stream, token, nullptr), ERR_INVALID_ARG);
    EXPECT_EQ(fgetc(stream), 'a');
    fclose(stream);
}

TEST(SerialSettingsDefaults, FillsTheDefaults)
{
    SerialSettings settings = MARKER;
    EXPECT_EQ(SetDefaultSerialSettings(&settings), 0);
    EXPECT_EQ(settings, DEFAULTS);
    EXPECT_EQ(SetDefaultSerialSettings(nullptr), ERR_INVALID_ARG);
}

struct SaveCase {
    SerialSettings settings;
    std::string text;
    int32_t reloadResult;   // reading the file back into MARKER
    SerialSettings reloaded;
};

TEST(SaveSerialSettings, WritesFiveLinesThatReadBack)
{
    const SaveCase cases[] = {
        {DEFAULTS, DEFAULT_FILE, 0, DEFAULTS},
        {{115200, 7, 2, 2, 0}, "baudrate 115200\ndatabits 7\nparity even\nstopbits 2\nflowcontrol none\n", 0,
         {115200, 7, 2, 2, 0}},
        {{1, 5, 1, 1, 2}, "baudrate 1\ndatabits 5\nparity odd\nstopbits 1\nflowcontrol software\n", 0, {1, 5, 1, 1, 2}},
        {{1, 5, 3, 1, 1}, "baudrate 1\ndatabits 5\nparity mark\nstopbits 1\nflowcontrol hardware\n", 0, {1, 5, 3, 1, 1}},
        {{1, 5, 4, 1, 1}, "baudrate 1\ndatabits 5\nparity space\nstopbits 1\nflowcontrol hardware\n", 0, {1, 5, 4, 1, 1}},
        // No word for parity 7: the next key is then read as its value.
        {{1, 5, 7, 1, 1}, "baudrate 1\ndatabits 5\nparity \nstopbits 1\nflowcontrol hardware\n", ERR_BAD_SETTING,
         {1, 5, 33, 44, 55}},
        // No word for flow control 5: the value is missing, so the field keeps its value.
        {{1, 5, 0, 1, 5}, "baudrate 1\ndatabits 5\nparity none\nstopbits 1\nflowcontrol \n", 0, {1, 5, 0, 1, 55}},
        // A negative number is written with a minus sign, which the reader refuses.
        {{-300, 8, 0, 1, 1}, "baudrate -300\ndatabits 8\nparity none\nstopbits 1\nflowcontrol hardware\n",
         ERR_BAD_CHAR, MARKER},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::string path = ScratchFileName("settings");
        WriteBytes(path, "an older, longer file that must be replaced entirely by the new content");
        ASSERT_EQ(SaveSerialSettings(&c.settings, path.c_str()).code, 0);
        EXPECT_EQ(ReadBytes(path), OnDisk(c.text));
        SerialSettings reloaded = MARKER;
        EXPECT_EQ(LoadSerialSettings(&reloaded, path.c_str()).code, c.reloadResult) << c.text;
        EXPECT_EQ(reloaded, c.reloaded) << c.text;
        remove(path.c_str());
    }
}

TEST(SaveSerialSettings, RejectsMissingArgumentsAndUnwritablePaths)
{
    EXPECT_EQ(SaveSerialSettings(nullptr, "zelkorva.cfg").code, ERR_INVALID_ARG);
    EXPECT_EQ(SaveSerialSettings(&DEFAULTS, nullptr).code, ERR_INVALID_ARG);
    Failure unwritable = SaveSerialSettings(&DEFAULTS, "no-such-folder/zelkorva.cfg");
    EXPECT_EQ(unwritable.code, ERR_OPEN_FAILED);
    EXPECT_STREQ(unwritable.step, "open");
    EXPECT_EQ(unwritable.systemError, NO_SUCH_PATH_ERROR);

    // A folder in the place of the file: written beside it, the file cannot take its place, and
    // nothing is left behind.
    ScratchFolder folder("settings");
    ASSERT_TRUE(CreateFolder(folder / "zelkorva.cfg"));
    Failure inTheWay = SaveSerialSettings(&DEFAULTS, (folder / "zelkorva.cfg").c_str());
    EXPECT_EQ(inTheWay.code, ERR_MOVE_FAILED);
    EXPECT_STREQ(inTheWay.step, "move");
    EXPECT_NE(inTheWay.systemError, 0u);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"zelkorva.cfg"});
}

}  // namespace
