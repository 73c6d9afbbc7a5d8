// SHA-256 of a run of bytes, fed in pieces, so that a download's record can name the exact bytes
// of its dump and of each dataset without a library beside the program.
#ifndef ZELKORVA_SHA256_H
#define ZELKORVA_SHA256_H

#include <stddef.h>
#include <stdint.h>

enum { SHA256_DIGEST_SIZE = 32, SHA256_HEX_SIZE = 2 * SHA256_DIGEST_SIZE + 1 };

struct Sha256 {
    uint32_t state[8];
    uint64_t length;           // bytes fed so far
    unsigned char block[64];   // the bytes of the block being filled
    uint32_t filled;
};

// Starts a new digest.
void Sha256Begin(Sha256* sha);

// Feeds count bytes.
void Sha256Feed(Sha256* sha, const void* bytes, size_t count);

// Ends the digest and writes it as 64 lower-case hexadecimal digits and a terminating zero into hex,
// which holds SHA256_HEX_SIZE characters. The digest cannot be fed afterwards.
void Sha256EndHex(Sha256* sha, char hex[SHA256_HEX_SIZE]);

// The digest of count bytes at once, in hexadecimal.
void Sha256Hex(const void* bytes, size_t count, char hex[SHA256_HEX_SIZE]);

#endif
