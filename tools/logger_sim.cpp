// Plays the data logger on a pseudo-terminal: waits for the wake-up byte 0x77, then for the
// request byte 0x72, then sends the 3-byte big-endian length and the dump, paced at the line
// rate of 115200 8N1 (11,520 bytes/s) unless told otherwise. Serves every exchange (or the first
// --exchanges of them) and ends on SIGINT or SIGTERM.
//
// Usage: logger_sim [--link PATH] [--dump-file FILE | --datasets LIST | --pattern N] [--unpaced]
//                   [--fault MODE] [--exchanges N] [--write-dump FILE]
//   --link PATH      also make PATH a symlink to the pty's slave (e.g. $WINEPREFIX/dosdevices/com3)
//   --datasets LIST  build the dump from id:frequency:samples:kind,... where kind is xyz (a counter
//                    and three values per sample) or counter (the counter alone)
//   --write-dump FILE  also write the dump served to FILE (with --exchanges 0: only that)
//   --pattern N      a dump of N bytes where byte i is (131 i + 7) mod 256: every byte value, the
//                    flow-control characters and NUL included, in a sequence tests can recompute
//   --fault MODE     silent | zero-length | short-header | stop-after:K | pause-after:K:MS |
//                    hangup-after:K | stray-byte
// The slave path is printed on the first line of standard output.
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

// One dataset record of the described kind: xyz samples are 8 bytes, counter samples 2 bytes with
// bit 7 of the first byte set, so a counter is never taken for the start of three values.
bool AppendDataset(Bytes& dump, const std::string& description)
{
    unsigned id, frequency;
    unsigned long samples;
    char kind[16];
    if (sscanf(description.c_str(), "%u:%u:%lu:%15s", &id, &frequency, &samples, kind) != 4) return false;
    bool xyz = strcmp(kind, "xyz") == 0;
    if (!xyz && strcmp(kind, "counter") != 0) return false;
    unsigned long length = samples * (xyz ? 8 : 2);
    if (id > 255 || frequency > 255 || length > 0xFFFFFF) return false;
    dump.insert(dump.end(), {(unsigned char)id, (unsigned char)frequency, (unsigned char)(length >> 16),
                             (unsigned char)(length >> 8), (unsigned char)length});
    for (unsigned long i = 0; i < samples; ++i) {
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
    return true;
}

bool BuildDump(const std::string& list, Bytes& dump)
{
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!AppendDataset(dump, item)) return false;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return true;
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
};

// The stray byte is set up before the host opens the line; its answers are whole.
const FaultMode FAULT_MODES[] = {
    {"none", AnswerInFull},           {"stray-byte", AnswerInFull},     {"silent", AnswerNothing},
    {"zero-length", AnswerZeroLength}, {"short-header", AnswerShortHeader}, {"stop-after", AnswerThenStop},
    {"pause-after", AnswerWithPause}, {"hangup-after", AnswerThenHangUp},
};

// MODE, MODE:K or MODE:K:MS; false for a mode not in the table.
bool ParseFault(const std::string& text, Fault& fault)
{
    size_t colon = text.find(':');
    fault.mode = text.substr(0, colon);
    if (colon != std::string::npos) {
        fault.k = atol(text.c_str() + colon + 1);
        size_t second = text.find(':', colon + 1);
        if (second != std::string::npos) fault.pauseMs = atol(text.c_str() + second + 1);
    }
    for (const FaultMode& mode : FAULT_MODES) {
        if (fault.mode == mode.name) return true;
    }
    return false;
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
};

void Usage()
{
    fprintf(stderr, "usage: logger_sim [--link PATH] [--dump-file FILE | --datasets LIST | --pattern N] [--unpaced]\n"
                    "                  [--fault MODE] [--exchanges N] [--write-dump FILE]\n");
}

bool ParseArguments(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--unpaced") options.paced = false;
        else if (arg == "--link" && value) options.link = argv[++i];
        else if (arg == "--dump-file" && value) options.dumpFile = argv[++i];
        else if (arg == "--write-dump" && value) options.writeDump = argv[++i];
        else if (arg == "--datasets" && value) options.datasets = argv[++i];
        else if (arg == "--pattern" && value) options.pattern = atol(argv[++i]);
        else if (arg == "--exchanges" && value) options.exchanges = atol(argv[++i]);
        else if (arg == "--fault" && value) {
            if (!ParseFault(argv[++i], options.fault)) return false;
        } else {
            return false;
        }
    }
    return true;
}

bool MakeDump(const Options& options, Bytes& dump)
{
    if (options.pattern >= 0) {
        for (long i = 0; i < options.pattern; ++i) dump.push_back((unsigned char)(i * 131 + 7));
        return true;
    }
    if (!options.dumpFile.empty()) return ReadFileBytes(options.dumpFile.c_str(), dump);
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
    if (!ParseArguments(argc, argv, options)) {
        Usage();
        return 2;
    }
    Bytes dump;
    if (!MakeDump(options, dump)) {
        fprintf(stderr, "logger_sim: cannot make the dump\n");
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
