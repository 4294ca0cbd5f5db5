#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/core/Base64.h"

TEST(Base64, EncodesTheStandardAlphabetWithPadding) {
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
