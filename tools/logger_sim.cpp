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

void Usage()
{
    fprintf(stderr, "usage: logger_sim [--link PATH] [--dump-file FILE | --datasets LIST | --pattern N] [--unpaced]\n"
                    "                  [--fault MODE] [--exchanges N] [--write-dump FILE]\n");
}

}  // namespace

int main(int argc, char** argv)
{
    std::string link, dumpFile, writeDump, datasets = "7:25:40:xyz,8:50:0:xyz,12:10:30:counter";
    long pattern = -1;
    bool paced = true;
    long exchanges = -1;
    Fault fault;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--unpaced") paced = false;
        else if (arg == "--link" && value) link = argv[++i];
        else if (arg == "--dump-file" && value) dumpFile = argv[++i];
        else if (arg == "--write-dump" && value) writeDump = argv[++i];
        else if (arg == "--datasets" && value) datasets = argv[++i];
        else if (arg == "--pattern" && value) pattern = atol(argv[++i]);
        else if (arg == "--exchanges" && value) exchanges = atol(argv[++i]);
        else if (arg == "--fault" && value) {
            std::string faultText = argv[++i];
            size_t colon = faultText.find(':');
            fault.mode = faultText.substr(0, colon);
            if (colon != std::string::npos) {
                fault.k = atol(faultText.c_str() + colon + 1);
                size_t second = faultText.find(':', colon + 1);
                if (second != std::string::npos) fault.pauseMs = atol(faultText.c_str() + second + 1);
            }
        } else {
            Usage();
            return 2;
        }
    }
    Bytes dump;
    for (long i = 0; i < pattern; ++i) dump.push_back((unsigned char)(i * 131 + 7));
    if (pattern < 0 && (!dumpFile.empty() ? !ReadFileBytes(dumpFile.c_str(), dump) : !BuildDump(datasets, dump))) {
        fprintf(stderr, "logger_sim: cannot make the dump\n");
        return 2;
    }
    if (!writeDump.empty()) {
        FILE* out = fopen(writeDump.c_str(), "wb");
        if (out == nullptr || fwrite(dump.data(), 1, dump.size(), out) != dump.size() || fclose(out) != 0) {
            fprintf(stderr, "logger_sim: cannot write %s\n", writeDump.c_str());
            return 2;
        }
    }
    // With --exchanges 0 the simulator only writes the dump.
    if (exchanges == 0) return 0;
    if (dump.size() > 0xFFFFFF) {
        fprintf(stderr, "logger_sim: a dump holds at most 16777215 bytes\n");
        return 2;
    }

    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        perror("logger_sim: pty");
        return 1;
    }
    const char* slavePath = ptsname(master);
    // Holding the slave open keeps the pty alive between the host's opens, and sets it raw.
    int slave = open(slavePath, O_RDWR | O_NOCTTY);
    termios raw;
    if (slave < 0 || tcgetattr(slave, &raw) != 0) {
        perror("logger_sim: slave");
        return 1;
    }
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    // The stray byte waits in the line before anyone can know where the line is.
    if (fault.mode == "stray-byte") {
        unsigned char stray = 0x55;
        if (write(master, &stray, 1) != 1) return 1;
        // It must be in the slave's input queue before the host opens the line.
        if (UnreadBytes(slave) != 1) {
            fprintf(stderr, "logger_sim: the stray byte did not reach the line\n");
            return 1;
        }
    }
    if (!link.empty()) {
        unlink(link.c_str());
        if (symlink(slavePath, link.c_str()) != 0) {
            perror("logger_sim: link");
            return 1;
        }
    }
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = OnSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    printf("%s\n", slavePath);
    fflush(stdout);

    for (long served = 0; (exchanges < 0 || served < exchanges) && !Stopping; ++served) {
        if (!AwaitByte(master, 0x77) || !AwaitByte(master, 0x72)) break;
        size_t n = dump.size();
        unsigned char header[3] = {(unsigned char)(n >> 16), (unsigned char)(n >> 8), (unsigned char)n};
        if (fault.mode == "silent") continue;
        if (fault.mode == "zero-length") {
            unsigned char zero[3] = {0, 0, 0};
            SendPaced(master, zero, 3, paced);
            continue;
        }
        if (fault.mode == "short-header") {
            SendPaced(master, header, 2, paced);
            continue;
        }
        SendPaced(master, header, 3, paced);
        size_t k = (size_t)(fault.k > 0 ? fault.k : 0);
        if (k > n) k = n;
        if (fault.mode == "stop-after") {
            SendPaced(master, dump.data(), k, paced);
        } else if (fault.mode == "pause-after") {
            SendPaced(master, dump.data(), k, paced);
            usleep((useconds_t)fault.pauseMs * 1000);
            SendPaced(master, dump.data() + k, n - k, paced);
        } else if (fault.mode == "hangup-after") {
            SendPaced(master, dump.data(), k, paced);
            // A hang-up throws away what the host has not read yet: let it take the K bytes first.
            AwaitHostHasRead(slave);
            close(slave);
            close(master);
            if (!link.empty()) unlink(link.c_str());
            return 0;
        } else {
            SendPaced(master, dump.data(), n, paced);
        }
    }
    // Closing the pty would throw away what the host has not read yet: stay until told to stop.
    while (!Stopping) pause();
    if (!link.empty()) unlink(link.c_str());
    close(slave);
    close(master);
    return 0;
}
