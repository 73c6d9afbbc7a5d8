// Plays the data logger on a pseudo-terminal: waits for the wake-up byte 0x77, then for the
// request byte 0x72, then sends the 3-byte big-endian length and the dump, paced at the line
// rate of 115200 8N1 (11,520 bytes/s) unless told otherwise. Serves every exchange (or the first
// --exchanges of them) and ends on SIGINT or SIGTERM. The slave path is printed on the first line
// of standard output. The options are described in USAGE below (`logger_sim --help`); a wrong
// one ends the simulator with exit code 2 and a line on standard error before the pty is made.
#include <errno.h>
#include <fcntl.h>
#include <math.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

volatile sig_atomic_t Stopping = 0;

void OnSignal(int)
{
    Stopping = 1;
}

typedef std::vector<unsigned char> Bytes;

struct Fault {
    std::string mode = "none";
    long k = 0;
    long pauseMs = 0;
};

bool ReadFileBytes(const char* path, Bytes& out)
{
    FILE* f = fopen(path, "rb");
    if (f == nullptr) return false;
    unsigned char chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
    fclose(f);
    return true;
}

// The fields of a text separated by a character.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> fields;
    for (size_t start = 0;;) {
        size_t at = text.find(separator, start);
        fields.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return fields;
        start = at + 1;
    }
}

// A whole decimal number from 0 to LONG_MAX, nothing before or after it.
bool ParseCount(const std::string& text, long* number)
{
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    errno = 0;
    char* end = nullptr;
    long value = strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    *number = value;
    return true;
}

// One dataset record of the described kind: xyz samples are 8 bytes, counter samples 2 bytes with
// bit 7 of the first byte set, so a counter is never taken for the start of three values. An
// empty text when the description was fine, else what is wrong with it.
std::string AppendDataset(Bytes& dump, const std::string& description)
{
    std::vector<std::string> fields = Split(description, ':');
    long id = 0, frequency = 0, samples = 0;
    if (fields.size() != 4 || !ParseCount(fields[0], &id) || !ParseCount(fields[1], &frequency) ||
        !ParseCount(fields[2], &samples))
        return "--datasets takes id:frequency:samples:kind, not '" + description + "'";
    bool xyz = fields[3] == "xyz";
    if (!xyz && fields[3] != "counter") return "--datasets: the kind is xyz or counter, not '" + fields[3] + "'";
    long size = xyz ? 8 : 2;
    if (id > 255 || frequency > 255 || samples > 0xFFFFFF / size)
        return "--datasets: '" + description + "' needs an id and a frequency up to 255 and at most " +
               std::to_string(0xFFFFFF / size) + " samples";
    unsigned long length = (unsigned long)(samples * size);
    dump.insert(dump.end(), {(unsigned char)id, (unsigned char)frequency, (unsigned char)(length >> 16),
                             (unsigned char)(length >> 8), (unsigned char)length});
    for (long i = 0; i < samples; ++i) {
        unsigned counter = (unsigned)(i & 0x3FFF);
        if (!xyz) {
            dump.insert(dump.end(), {(unsigned char)(0x80 | (counter >> 8)), (unsigned char)counter});
            continue;
        }
        double t = (double)i / (frequency > 0 ? frequency : 1);
        int values[3] = {(int)lround(1500 * sin(t * 2.1 + id)), (int)lround(900 * sin(t * 3.3 + 1)),
                         (int)lround(2000 * cos(t * 0.7 + id * 0.5))};
        dump.insert(dump.end(), {(unsigned char)(counter >> 8), (unsigned char)counter});
        for (int v : values) {
            unsigned pattern = (unsigned)v & 0xFFF;
            dump.insert(dump.end(), {(unsigned char)(pattern >> 8), (unsigned char)pattern});
        }
    }
    return "";
}

std::string BuildDump(const std::string& list, Bytes& dump)
{
    for (const std::string& item : Split(list, ',')) {
        std::string problem = AppendDataset(dump, item);
        if (!problem.empty()) return problem;
    }
    return "";
}

double NowSeconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

// Waits for one given byte from the host; other bytes are ignored. False when stopping or on error.
bool AwaitByte(int master, unsigned char wanted)
{
    while (!Stopping) {
        unsigned char byte;
        ssize_t n = read(master, &byte, 1);
        if (n == 1 && byte == wanted) return true;
        if (n == 1) continue;
        if (n < 0 && errno == EINTR) continue;
        // EIO while no one holds the slave open: wait for the host to open it.
        usleep(2000);
    }
    return false;
}

// Bytes written to the master wait in the pty's buffer until the kernel moves them to the slave's
// input queue, a moment later. A poll on the slave finishes that move first, so the queue's count
// then covers every byte the host has not read yet.
int UnreadBytes(int slave)
{
    pollfd look = {slave, POLLIN, 0};
    poll(&look, 1, 0);
    int queued = 0;
    return ioctl(slave, FIONREAD, &queued) == 0 ? queued : -1;
}

// Waits until the host has read everything sent so far (at most a minute: a host that stopped
// reading is not waited for forever).
void AwaitHostHasRead(int slave)
{
    for (int tries = 0; tries < 60000 && !Stopping && UnreadBytes(slave) != 0; ++tries) usleep(1000);
}

// Sends bytes at the line rate (or at once when unpaced).
bool SendPaced(int master, const unsigned char* bytes, size_t count, bool paced)
{
    const double perByte = 10.0 / 115200.0;
    double start = NowSeconds();
    size_t sent = 0;
    while (sent < count && !Stopping) {
        size_t due = count;
        if (paced) {
            due = (size_t)((NowSeconds() - start) / perByte) + 1;
            if (due > count) due = count;
        }
        if (due > sent) {
            ssize_t n = write(master, bytes + sent, due - sent);
            if (n < 0 && errno != EINTR && errno != EAGAIN) return false;
            if (n > 0) sent += (size_t)n;
            if (n <= 0) usleep(500);
        } else {
            usleep(1000);
        }
    }
    return sent == count;
}

// The header that announces n dump bytes.
void HeaderFor(size_t n, unsigned char header[3])
{
    header[0] = (unsigned char)(n >> 16);
    header[1] = (unsigned char)(n >> 8);
    header[2] = (unsigned char)n;
}

// The pty the host talks to. The simulator keeps the slave open too.
struct Line {
    int master = -1;
    int slave = -1;
    std::string slavePath;
    std::string link;  // the symlink to the slave, if any
};

void CloseLine(Line& line)
{
    if (!line.link.empty()) unlink(line.link.c_str());
    if (line.slave >= 0) close(line.slave);
    if (line.master >= 0) close(line.master);
    line.slave = line.master = -1;
}

// How the logger answers one request; false when it has hung up and serving ends.
typedef bool (*Answer)(Line& line, const Bytes& dump, const Fault& fault, bool paced);

bool AnswerInFull(Line& line, const Bytes& dump, const Fault&, bool paced)
{
    unsigned char header[3];
    HeaderFor(dump.size(), header);
    SendPaced(line.master, header, 3, paced);
    SendPaced(line.master, dump.data(), dump.size(), paced);
    return true;
}

bool AnswerNothing(Line&, const Bytes&, const Fault&, bool)
{
    return true;
}

bool AnswerZeroLength(Line& line, const Bytes&, const Fault&, bool paced)
{
    unsigned char zero[3] = {0, 0, 0};
    SendPaced(line.master, zero, 3, paced);
    return true;
}

bool AnswerShortHeader(Line& line, const Bytes& dump, const Fault&, bool paced)
{
    unsigned char header[3];
    HeaderFor(dump.size(), header);
    SendPaced(line.master, header, 2, paced);
    return true;
}

// The header and the first K bytes of the dump (all of it when K is larger).
size_t SendHeaderAndFirst(Line& line, const Bytes& dump, const Fault& fault, bool paced)
{
    unsigned char header[3];
    HeaderFor(dump.size(), header);
    SendPaced(line.master, header, 3, paced);
    size_t k = (size_t)(fault.k > 0 ? fault.k : 0);
    if (k > dump.size()) k = dump.size();
    SendPaced(line.master, dump.data(), k, paced);
    return k;
}

bool AnswerThenStop(Line& line, const Bytes& dump, const Fault& fault, bool paced)
{
    SendHeaderAndFirst(line, dump, fault, paced);
    return true;
}

bool AnswerWithPause(Line& line, const Bytes& dump, const Fault& fault, bool paced)
{
    size_t k = SendHeaderAndFirst(line, dump, fault, paced);
    timespec pause = {(time_t)(fault.pauseMs / 1000), (long)(fault.pauseMs % 1000) * 1000000L};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR && !Stopping) {}
    SendPaced(line.master, dump.data() + k, dump.size() - k, paced);
    return true;
}

// The whole answer, the header MS (here k) after the request: a logger slow to wake.
bool AnswerLate(Line& line, const Bytes& dump, const Fault& fault, bool paced)
{
    timespec pause = {(time_t)(fault.k / 1000), (long)(fault.k % 1000) * 1000000L};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR && !Stopping) {}
    return AnswerInFull(line, dump, fault, paced);
}

bool AnswerThenHangUp(Line& line, const Bytes& dump, const Fault& fault, bool paced)
{
    SendHeaderAndFirst(line, dump, fault, paced);
    // A hang-up throws away what the host has not read yet: let it take the K bytes first.
    AwaitHostHasRead(line.slave);
    CloseLine(line);
    return false;
}

struct FaultMode {
    const char* name;
    Answer answer;
    const char* numbers;  // what follows the name: "", ":K" or ":K:MS"
};

// The stray byte is set up before the host opens the line; its answers are whole.
const FaultMode FAULT_MODES[] = {
    {"none", AnswerInFull, ""},
    {"stray-byte", AnswerInFull, ""},
    {"silent", AnswerNothing, ""},
    {"zero-length", AnswerZeroLength, ""},
    {"short-header", AnswerShortHeader, ""},
    {"stop-after", AnswerThenStop, ":K"},
    {"pause-after", AnswerWithPause, ":K:MS"},
    {"hangup-after", AnswerThenHangUp, ":K"},
    {"answer-after", AnswerLate, ":MS"},
};

// MODE, MODE:K or MODE:K:MS with the numbers the mode takes; an empty text when it is fine, else
// what is wrong with it.
std::string ParseFault(const std::string& text, Fault& fault)
{
    std::vector<std::string> parts = Split(text, ':');
    fault.mode = parts[0];
    const FaultMode* mode = nullptr;
    for (const FaultMode& known : FAULT_MODES)
        if (fault.mode == known.name) mode = &known;
    if (mode == nullptr) return "unknown fault '" + fault.mode + "'";
    size_t numbers = Split(mode->numbers, ':').size() - 1;
    if (parts.size() != numbers + 1) return "--fault " + fault.mode + " is written " + fault.mode + mode->numbers;
    long* targets[2] = {&fault.k, &fault.pauseMs};
    for (size_t i = 0; i < numbers; ++i) {
        if (!ParseCount(parts[i + 1], targets[i]))
            return "--fault " + fault.mode + mode->numbers + " takes whole numbers, not '" + text + "'";
    }
    return "";
}

Answer AnswerFor(const Fault& fault)
{
    for (const FaultMode& mode : FAULT_MODES) {
        if (fault.mode == mode.name) return mode.answer;
    }
    return AnswerInFull;
}

struct Options {
    std::string link, dumpFile, writeDump, datasets = "7:25:40:xyz,8:50:0:xyz,12:10:30:counter";
    long pattern = -1;
    bool paced = true;
    long exchanges = -1;  // -1: every exchange until stopped
    Fault fault;
    bool help = false;
};

const char USAGE[] =
    "usage: logger_sim [--link PATH] [--dump-file FILE | --datasets LIST | --pattern N] [--unpaced]\n"
    "                  [--fault MODE] [--exchanges N] [--write-dump FILE] [--help]\n";

const char OPTIONS[] =
    "\n"
    "Plays the data logger on a pseudo-terminal and prints the pty's slave path on the first line.\n"
    "  --link PATH        also make PATH a symlink to the pty's slave\n"
    "                     (e.g. $WINEPREFIX/dosdevices/com3)\n"
    "  --dump-file FILE   serve the bytes of FILE as the dump\n"
    "  --datasets LIST    build the dump from id:frequency:samples:kind,... where kind is xyz (a counter\n"
    "                     and three values per sample) or counter (the counter alone); the default is\n"
    "                     7:25:40:xyz,8:50:0:xyz,12:10:30:counter\n"
    "  --pattern N        a dump of N bytes where byte i is (131 i + 7) mod 256: every byte value, the\n"
    "                     flow-control characters and NUL included, in a sequence tests can recompute\n"
    "                     (--pattern before --dump-file before --datasets when more are given)\n"
    "  --unpaced          send at once instead of at the line rate of 115200 8N1 (11,520 bytes/s)\n"
    "  --fault MODE       what goes wrong in every answer:\n"
    "                       none              nothing (the default)\n"
    "                       silent            no answer at all\n"
    "                       zero-length       a header that announces 0 bytes\n"
    "                       short-header      2 of the 3 header bytes\n"
    "                       stop-after:K      the header and the first K dump bytes, then silence\n"
    "                       pause-after:K:MS  the header and K bytes, a pause of MS ms, then the rest\n"
    "                       hangup-after:K    the header and K bytes; the line closes once the host\n"
    "                                         has read them\n"
    "                       answer-after:MS   the whole answer, but its header only MS ms after the\n"
    "                                         request\n"
    "                       stray-byte        a byte 0x55 waits in the line before the host opens it\n"
    "  --exchanges N      serve the first N exchanges, then stay until stopped (default: serve every\n"
    "                     exchange); with 0 the simulator only makes the dump and writes --write-dump\n"
    "  --write-dump FILE  also write the dump served to FILE\n"
    "  --help             print this text and exit\n";

// Fills options from the arguments; an empty text when they are fine, else what is wrong.
std::string ParseArguments(int argc, char** argv, Options& options)
{
    static const char* const TAKING_A_VALUE[] = {"--link",    "--dump-file", "--write-dump", "--datasets",
                                                 "--pattern", "--exchanges", "--fault"};
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return "";
        }
        if (arg == "--unpaced") {
            options.paced = false;
            continue;
        }
        bool takesAValue = false;
        for (const char* name : TAKING_A_VALUE) takesAValue = takesAValue || arg == name;
        if (!takesAValue) return "unknown option '" + arg + "'";
        // The next option is no value: "--link --unpaced" lost its path.
        if (i + 1 >= argc || strncmp(argv[i + 1], "--", 2) == 0) return arg + " needs a value";
        std::string value = argv[++i];
        if (arg == "--link") options.link = value;
        else if (arg == "--dump-file") options.dumpFile = value;
        else if (arg == "--write-dump") options.writeDump = value;
        else if (arg == "--datasets") options.datasets = value;
        else if (arg == "--pattern") {
            if (!ParseCount(value, &options.pattern)) return "--pattern takes a number of bytes, not '" + value + "'";
        } else if (arg == "--exchanges") {
            if (!ParseCount(value, &options.exchanges))
                return "--exchanges takes a number of exchanges, not '" + value + "'";
        } else {
            std::string problem = ParseFault(value, options.fault);
            if (!problem.empty()) return problem;
        }
    }
    return "";
}

// The dump to serve; an empty text when it was made, else why not.
std::string MakeDump(const Options& options, Bytes& dump)
{
    if (options.pattern >= 0) {
        for (long i = 0; i < options.pattern; ++i) dump.push_back((unsigned char)(i * 131 + 7));
        return "";
    }
    if (!options.dumpFile.empty())
        return ReadFileBytes(options.dumpFile.c_str(), dump) ? "" : "cannot read " + options.dumpFile;
    return BuildDump(options.datasets, dump);
}

bool WriteDumpFile(const std::string& path, const Bytes& dump)
{
    FILE* out = fopen(path.c_str(), "wb");
    bool written = out != nullptr && fwrite(dump.data(), 1, dump.size(), out) == dump.size();
    if (out != nullptr && fclose(out) != 0) written = false;
    return written;
}

// A new pty with its slave held open and raw; false with a message when that fails.
bool OpenLine(Line& line)
{
    line.master = posix_openpt(O_RDWR | O_NOCTTY);
    if (line.master < 0 || grantpt(line.master) != 0 || unlockpt(line.master) != 0) {
        perror("logger_sim: pty");
        return false;
    }
    line.slavePath = ptsname(line.master);
    // Holding the slave open keeps the pty alive between the host's opens.
    line.slave = open(line.slavePath.c_str(), O_RDWR | O_NOCTTY);
    termios raw;
    if (line.slave < 0 || tcgetattr(line.slave, &raw) != 0) {
        perror("logger_sim: slave");
        return false;
    }
    cfmakeraw(&raw);
    tcsetattr(line.slave, TCSANOW, &raw);
    return true;
}

// The stray byte waits in the line before anyone can know where the line is: it must be in the
// slave's input queue before the host opens it.
bool PlantStrayByte(Line& line)
{
    unsigned char stray = 0x55;
    if (write(line.master, &stray, 1) == 1 && UnreadBytes(line.slave) == 1) return true;
    fprintf(stderr, "logger_sim: the stray byte did not reach the line\n");
    return false;
}

bool LinkSlave(Line& line, const std::string& link)
{
    unlink(link.c_str());
    if (symlink(line.slavePath.c_str(), link.c_str()) != 0) {
        perror("logger_sim: link");
        return false;
    }
    line.link = link;
    return true;
}

void StopOnSignals()
{
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = OnSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Answers each wake-up and request until stopped, the exchanges are served or the line hung up.
void Serve(Line& line, const Bytes& dump, const Options& options)
{
    Answer answer = AnswerFor(options.fault);
    for (long served = 0; options.exchanges < 0 || served < options.exchanges; ++served) {
        if (!AwaitByte(line.master, 0x77) || !AwaitByte(line.master, 0x72)) return;
        if (!answer(line, dump, options.fault, options.paced)) return;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    std::string problem = ParseArguments(argc, argv, options);
    if (!problem.empty()) {
        fprintf(stderr, "logger_sim: %s\n%s", problem.c_str(), USAGE);
        return 2;
    }
    if (options.help) {
        printf("%s%s", USAGE, OPTIONS);
        return 0;
    }
    Bytes dump;
    problem = MakeDump(options, dump);
    if (!problem.empty()) {
        fprintf(stderr, "logger_sim: %s\n", problem.c_str());
        return 2;
    }
    if (!options.writeDump.empty() && !WriteDumpFile(options.writeDump, dump)) {
        fprintf(stderr, "logger_sim: cannot write %s\n", options.writeDump.c_str());
        return 2;
    }
    // With --exchanges 0 the simulator only writes the dump.
    if (options.exchanges == 0) return 0;
    if (dump.size() > 0xFFFFFF) {
        fprintf(stderr, "logger_sim: a dump holds at most 16777215 bytes\n");
        return 2;
    }

    Line line;
    if (!OpenLine(line)) return 1;
    if (options.fault.mode == "stray-byte" && !PlantStrayByte(line)) return 1;
    if (!options.link.empty() && !LinkSlave(line, options.link)) return 1;
    StopOnSignals();
    printf("%s\n", line.slavePath.c_str());
    fflush(stdout);

    Serve(line, dump, options);
    // Closing the pty would throw away what the host has not read yet: stay until told to stop.
    // After a hang-up the line is already gone.
    if (line.master >= 0) {
        while (!Stopping) pause();
    }
    CloseLine(line);
    return 0;
}
