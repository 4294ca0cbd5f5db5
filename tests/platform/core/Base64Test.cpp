// Base64 as replays travel in JSON: what Encode writes, Decode reads back; anything another
// encoder could not have written is refused.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/core/Base64.h"

TEST(Base64, EveryLengthAndByteRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    // Lengths 0 to 5 meet each remainder modulo three, so texts with no, one and two padding signs
    // occur; 256 takes in every byte value.
    for (size_t length : {0u, 1u, 2u, 3u, 4u, 5u, 256u}) {
        const std::string bytes = all.substr(0, length);
        const std::string text = Base64::Encode(bytes);
        EXPECT_EQ(text.size() % 4, 0u);
        EXPECT_EQ(Base64::Decode(text), bytes) << length;
    }
    EXPECT_EQ(Base64::Encode("a run"), "YSBydW4=");
}

TEST(Base64, WhatNoEncoderWritesIsRefused) {
    // Seven characters lack their padding, and YR== sets bits that belong to no byte: R is 010001,
    // of which only the top two bits count.
    for (const char* text :
         {"YSBydW4", "YSBy=W4=", "YSBydW5*", "YR==", "YSA=YSA=", "====", "YSBydW4=\n", "YSB ydW4="})
        EXPECT_FALSE(Base64::Decode(text)) << text;
}

TEST(Base64, EncodesTheStandardAlphabetWithPadding) {
    // The explicit length 3 keeps the leading zero byte; the bits 000000 001111 101111 111111 give
    // A, P, v and /.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\0\xfb\xff", 3), "APv/"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(Base64::Encode(bytes), text) << text;
}
