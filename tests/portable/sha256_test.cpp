// SHA-256 against the standard's own examples, fed whole and in pieces that cross block edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/sha256.h"

namespace {

struct Example {
    std::string message;
    const char* digest;
};

std::vector<Example> Examples()
{
    return {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        // The padding's edges: the length fits in the last block, just does not, a whole block.
        // (These three digests are Python's hashlib's.)
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
}

TEST(Sha256, GivesTheStandardsDigestsWhole)
{
    for (const Example& example : Examples()) {
        char hex[SHA256_HEX_SIZE];
        Sha256Hex(example.message.data(), example.message.size(), hex);
        EXPECT_STREQ(hex, example.digest) << "a message of " << example.message.size() << " bytes";
    }
}

TEST(Sha256, GivesTheSameDigestsFedInPieces)
{
    // Pieces that end inside a block, exactly at its end and past it.
    for (size_t piece : {1, 7, 55, 56, 63, 64, 65, 200}) {
        for (const Example& example : Examples()) {
            Sha256 sha;
            Sha256Begin(&sha);
            for (size_t at = 0; at < example.message.size(); at += piece)
                Sha256Feed(&sha, example.message.data() + at, std::min(piece, example.message.size() - at));
            char hex[SHA256_HEX_SIZE];
            Sha256EndHex(&sha, hex);
            EXPECT_STREQ(hex, example.digest) << example.message.size() << " bytes in pieces of " << piece;
        }
    }
}

}  // namespace
