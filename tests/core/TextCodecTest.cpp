/*
 * Checks the conversion between the UTF-8 used in memory and the GBK written to disk. Reading has
 * to guess the encoding from the bytes and replaces what it cannot decode, whereas writing and the
 * strict conversion throw. The fixtures hold the text of kText in both encodings, so they have to
 * change together with it.
 */
#include "core/TextCodec.h"
#include "core/Errors.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace numsieve {
namespace {

const std::string kText = "超级大乐透\r\n系统提示\r\n01 02 03 04 05 + 01 02";

TEST(TextCodec, GbkFixtureReadsAndWritesBack) {
    const std::string gbk = test::ReadAll(test::Fixture("gbk_text.txt"));
    ASSERT_FALSE(gbk.empty());
    EXPECT_FALSE(TextCodec::IsValidUtf8(gbk));
    EXPECT_EQ(TextCodec::FromDisk(gbk), kText);
    EXPECT_EQ(TextCodec::GbkToUtf8(gbk), kText);
    EXPECT_EQ(TextCodec::ToDisk(kText), gbk);
    EXPECT_EQ(TextCodec::CharCount("超级大乐透"), 5u);
}

TEST(TextCodec, Utf8OnDiskIsTakenAsItIs) {
    const std::string utf8 = test::ReadAll(test::Fixture("utf8_text.txt"));
    EXPECT_TRUE(TextCodec::IsValidUtf8(utf8));
    EXPECT_EQ(TextCodec::FromDisk(utf8), kText);
}

// Well-formed bit patterns are not enough. C0 AF would decode to 2F, a slash, which needs one
// byte, and ED A0 80 to the surrogate D800. F4 8F BF BF is U+10FFFF, the last code point, so F4 90
// 80 80 is one too far.
TEST(TextCodec, StrictUtf8Detection) {
    struct Case {
        const char* name;
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"ascii", "01 02 + 03", true},           {"Chinese", "系统提示", true},
        {"four-byte", "\xF0\x9F\x98\x80", true}, {"largest code point", "\xF4\x8F\xBF\xBF", true},
        {"overlong slash", "\xC0\xAF", false},   {"overlong three-byte", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},    {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"cut short", "\xE8\xB6", false},        {"lone continuation", "\x80", false},
        {"GBK 超级", "\xB3\xAC\xBC\xB6", false}, {"invalid lead", "\xFF", false},
    };
    for (const Case& c : cases) EXPECT_EQ(TextCodec::IsValidUtf8(c.bytes), c.valid) << c.name;
}

TEST(TextCodec, BrokenGbkIsReplacedOnReadAndRefusedWhenStrict) {
    struct Case {
        const char* fixture;
        const char* read;
    };
    const Case cases[] = {
        {"gbk_bad_1.txt", "ab\xEF\xBF\xBD cd"}, // a lead byte with a blank after it
        {"gbk_bad_2.txt", "超级\xEF\xBF\xBD"},  // the last character cut in half
    };
    for (const Case& c : cases) {
        const std::string bytes = test::ReadAll(test::Fixture(c.fixture));
        // A broken character becomes U+FFFD, and the blank after the stray lead byte is kept
        // rather than swallowed with it.
        EXPECT_EQ(TextCodec::FromDisk(bytes), c.read) << c.fixture;
        EXPECT_THROW(TextCodec::GbkToUtf8(bytes), EConvertError) << c.fixture;
    }
}

TEST(TextCodec, CharacterGbkCannotHoldIsReported) {
    for (const char* text : {"新😀", "한국", "₩100", "©"}) {
        try {
            TextCodec::ToDisk(text);
            ADD_FAILURE() << text << " was written";
        } catch (const EEncodingError& e) {
            // A question mark in the message would mean that the character it reports had itself
            // been lost in a conversion.
            EXPECT_EQ(std::string(e.what()).find('?'), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(TextCodec::ToDisk("\xB3\xAC"), EConvertError);
    EXPECT_EQ(TextCodec::ToDisk("?"), "?");
}

} // namespace
} // namespace numsieve

namespace numsieve {
namespace {

// GBK texts whose bytes also happen to be valid UTF-8 are read as GBK; real UTF-8 Chinese
// (three-byte sequences) stays UTF-8.
TEST(TextCodec, GbkThatLooksLikeUtf8IsReadAsGbk) {
    // D2 BB is 一 in GBK but also a valid two-byte UTF-8 sequence, U+04BB, so validity alone cannot
    // decide. In the last row the three-byte sequence settles it for UTF-8, although a two-byte
    // one follows.
    const struct {
        const char* name;
        std::string disk;
        const char* text;
    } cases[] = {
        {"一 in GBK", "\xD2\xBB", "一"},
        {"一 with ASCII", "[\xD2\xBB]=1", "[一]=1"},
        {"UTF-8 一", "\xE4\xB8\x80", "一"},
        {"UTF-8 mixed", "\xE4\xB8\x80 \xC3\xA9", "一 é"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextCodec::FromDisk(c.disk), c.text) << c.name;
        EXPECT_EQ(TextCodec::FromDisk(TextCodec::ToDisk(c.text)), c.text) << c.name;
    }
}

} // namespace
} // namespace numsieve
