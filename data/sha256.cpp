// SHA-256 as the standard defines it: 64-byte blocks, big-endian words, the length in bits last.
#include "sha256.h"

#include <string.h>

namespace {

const uint32_t ROUND_CONSTANTS[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

uint32_t RotateRight(uint32_t value, int bits)
{
    return (value >> bits) | (value << (32 - bits));
}

void CompressBlock(uint32_t state[8], const unsigned char* block)
{
    uint32_t schedule[64];
    for (int i = 0; i < 16; ++i)
        schedule[i] = (uint32_t)block[4 * i] << 24 | (uint32_t)block[4 * i + 1] << 16 |
                      (uint32_t)block[4 * i + 2] << 8 | (uint32_t)block[4 * i + 3];
    for (int i = 16; i < 64; ++i) {
        uint32_t w15 = schedule[i - 15], w2 = schedule[i - 2];
        uint32_t s0 = RotateRight(w15, 7) ^ RotateRight(w15, 18) ^ (w15 >> 3);
        uint32_t s1 = RotateRight(w2, 17) ^ RotateRight(w2, 19) ^ (w2 >> 10);
        schedule[i] = schedule[i - 16] + s0 + schedule[i - 7] + s1;
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int i = 0; i < 64; ++i) {
        uint32_t sum1 = RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25);
        uint32_t choice = (e & f) ^ (~e & g);
        uint32_t first = h + sum1 + choice + ROUND_CONSTANTS[i] + schedule[i];
        uint32_t sum0 = RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22);
        uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        uint32_t second = sum0 + majority;
        h = g;
        g = f;
        f = e;
        e = d + first;
        d = c;
        c = b;
        b = a;
        a = first + second;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

}  // namespace

void Sha256Begin(Sha256* sha)
{
    const uint32_t initial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    memcpy(sha->state, initial, sizeof initial);
    sha->length = 0;
    sha->filled = 0;
}

void Sha256Feed(Sha256* sha, const void* bytes, size_t count)
{
    const unsigned char* next = (const unsigned char*)bytes;
    sha->length += count;
    if (sha->filled > 0) {
        size_t taken = 64 - sha->filled < count ? 64 - sha->filled : count;
        memcpy(sha->block + sha->filled, next, taken);
        sha->filled += (uint32_t)taken;
        next += taken;
        count -= taken;
        if (sha->filled < 64) return;
        CompressBlock(sha->state, sha->block);
        sha->filled = 0;
    }
    // Whole blocks straight from the caller's bytes: no copy for the bulk of a large dump.
    for (; count >= 64; next += 64, count -= 64) CompressBlock(sha->state, next);
    memcpy(sha->block, next, count);
    sha->filled = (uint32_t)count;
}

void Sha256EndHex(Sha256* sha, char hex[SHA256_HEX_SIZE])
{
    uint64_t bits = sha->length * 8;
    unsigned char padding[72] = {0x80};
    // A 0x80 byte, zeros up to 8 bytes short of a block's end, then the length in bits.
    size_t zeros = (sha->filled < 56 ? 56 : 120) - sha->filled;
    for (int i = 0; i < 8; ++i) padding[zeros + i] = (unsigned char)(bits >> (56 - 8 * i));
    uint64_t length = sha->length;
    Sha256Feed(sha, padding, zeros + 8);
    sha->length = length;
    static const char DIGITS[] = "0123456789abcdef";
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j) {
            unsigned char byte = (unsigned char)(sha->state[i] >> (24 - 8 * j));
            hex[8 * i + 2 * j] = DIGITS[byte >> 4];
            hex[8 * i + 2 * j + 1] = DIGITS[byte & 0x0F];
        }
    hex[SHA256_HEX_SIZE - 1] = '\0';
}

void Sha256Hex(const void* bytes, size_t count, char hex[SHA256_HEX_SIZE])
{
    Sha256 sha;
    Sha256Begin(&sha);
    Sha256Feed(&sha, bytes, count);
    Sha256EndHex(&sha, hex);
}
