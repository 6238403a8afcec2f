// The readout's conversion (src/readout.h) called directly: a decimal text to its component, and the
// components to the code, with no window between them and the test.
#include <gtest/gtest.h>

#include <windows.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>
#include "readout.h"

namespace {

// Ample, whatever the program's own sizes: the guarded hook (hook_guard_tests) checks those.
struct Texts {
    char component[64] = "";
    char triplet[128] = "#";
};

std::string ComponentOf(const std::string &decimal)
{
    Texts texts;
    AppendComponent(decimal.c_str(), texts.component, texts.triplet);
    EXPECT_EQ(std::string(texts.triplet), std::string("#") + texts.component) << "the code of one component";
    return texts.component;
}

struct ConversionRow {
    const char *text;
    const char *component;
};

// The rules of a decimal box's text, each stated by rows of its own.
struct ConversionRule {
    const char *rule;
    std::vector<ConversionRow> rows;
};

const ConversionRule CONVERSION_RULES[] = {
    {"the component is the value in lowercase hexadecimal, two digits at least",
     {{"0", "00"}, {"9", "09"}, {"10", "0a"}, {"171", "ab"}, {"255", "ff"}, {"256", "100"}, {"65535", "ffff"}}},
    {"each of the six white-space bytes before the number is skipped, and only those",
     {{"\t5", "05"}, {"\n5", "05"}, {"\v5", "05"}, {"\f5", "05"}, {"\r5", "05"}, {" 5", "05"},
      {"\t\n\v\f\r 5", "05"}, {"\xa0" "5", "00"}, {"\x1c" "5", "00"}, {"\x85" "5", "00"}, {"_5", "00"}}},
    {"one sign, right before the digits; a minus gives the two's complement",
     {{"+5", "05"}, {"-1", "ffffffff"}, {"-256", "ffffff00"}, {" -5", "fffffffb"}, {"+-5", "00"},
      {"--5", "00"}, {"- 5", "00"}, {"-0", "00"}}},
    {"digits are taken up to the first other byte, the rest ignored",
     {{"12a", "0c"}, {"5 6", "05"}, {"0x1f", "00"}, {"7.9", "07"}, {"12-3", "0c"}, {"3\xff" "9", "03"}}},
    {"the digits accumulate in 32-bit arithmetic, wrapping",
     {{"2147483647", "7fffffff"}, {"2147483648", "80000000"}, {"-2147483648", "80000000"},
      {"4294967295", "ffffffff"}, {"4294967296", "00"}, {"4294967297", "01"}, {"99999999999", "4876e7ff"},
      {"-99999999999", "b7891801"}, {"123456789012345678", "a630f34e"}}},
    {"a text without digits gives 0",
     {{"", "00"}, {" ", "00"}, {"+", "00"}, {"-", "00"}, {"abc", "00"}, {"\t-x", "00"}}},
    // What the hook reads of a box is at most 18 characters (hook_guard_tests); the conversion
    // itself takes whatever it is given.
    {"the whole text is converted, however long",
     {{"0000000000000000019", "13"}, {"                   12", "0c"}, {"-000000000000000001", "ffffffff"},
      {"1234567890123456789012345678901234567890", "ce3f0ad2"}}},
};

TEST(Conversion, EachRuleByItsRows)
{
    for (const ConversionRule &rule : CONVERSION_RULES) {
        for (const ConversionRow &row : rule.rows) {
            SCOPED_TRACE(testing::Message() << rule.rule << ": text \"" << row.text << "\"");
            EXPECT_EQ(ComponentOf(row.text), row.component);
        }
    }
}

struct CodeRow {
    const char *red, *green, *blue;
    const char *code;
};

const CodeRow CODE_ROWS[] = {
    {"64", "192", "192", "#40c0c0"},
    {"0", "", "abc", "#000000"},
    {"255", "256", "1", "#ff10001"},
    // The longest components: the 25 characters of the longest code.
    {"4294967295", "-1", "-2147483648", "#ffffffffffffffff80000000"},
};

// The code is "#" and the three components in the order red, green, blue, with nothing between.
TEST(Code, IsTheNumberSignAndTheThreeComponents)
{
    for (const CodeRow &row : CODE_ROWS) {
        SCOPED_TRACE(testing::Message() << row.red << ", " << row.green << ", " << row.blue);
        Texts texts;
        std::string components;
        for (const char *decimal : {row.red, row.green, row.blue}) {
            AppendComponent(decimal, texts.component, texts.triplet);
            components += texts.component;
        }
        EXPECT_EQ(std::string(texts.triplet), row.code);
        EXPECT_EQ("#" + components, row.code) << "each component as written into its box";
    }
}

// The parts of a text that the rules name: the white space before the number, its sign and its
// digits; the rest of it is ignored.
struct DecimalParts {
    char sign;
    std::string digits;
};

DecimalParts PartsOf(const std::string &text)
{
    const std::string space = "\t\n\v\f\r ";
    size_t i = 0;
    while (i < text.size() && space.find(text[i]) != std::string::npos)
        ++i;
    DecimalParts parts = {'\0', ""};
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        parts.sign = text[i++];
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        parts.digits += text[i++];
    return parts;
}

// The digits' value modulo 2^32, as the C library reads them nine at a time.
std::uint32_t ValueOf(const std::string &digits)
{
    std::uint32_t value = 0;
    for (size_t i = 0; i < digits.size(); i += 9) {
        const std::string chunk = digits.substr(i, 9);
        std::uint32_t scale = 1;
        for (size_t k = 0; k < chunk.size(); ++k)
            scale *= 10u;
        value = value * scale + static_cast<std::uint32_t>(std::strtoul(chunk.c_str(), nullptr, 10));
    }
    return value;
}

std::string Hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02x", static_cast<unsigned>(value));
    return text;
}

// The rules, checked on any text at once: the text gives what its sign and digits alone give
// (white space skipped, the rest ignored); the digits alone give their value modulo 2^32; a minus
// gives the two's complement of that.
void ExpectTheRulesHold(const std::string &text)
{
    const DecimalParts parts = PartsOf(text);
    const std::string signAndDigits = parts.sign ? parts.sign + parts.digits : parts.digits;
    const std::uint32_t value = ValueOf(parts.digits);
    EXPECT_EQ(ComponentOf(parts.digits), Hex(value)) << "the digits \"" << parts.digits << "\"";
    EXPECT_EQ(ComponentOf(signAndDigits), Hex(parts.sign == '-' ? 0u - value : value))
        << "the sign and digits \"" << signAndDigits << "\"";
    EXPECT_EQ(ComponentOf(text), ComponentOf(signAndDigits)) << "the text against its sign and digits";
}

std::string RandomText(std::mt19937 &random)
{
    // Half of the characters come from those the rules care about, so that long digit runs,
    // signs and white space are common; the rest are any byte but the terminator.
    static const char INTERESTING[] = "0123456789+- \t\n\r";
    std::string text(std::uniform_int_distribution<size_t>(0, 64)(random), '\0');
    for (char &c : text) {
        if (random() & 1)
            c = INTERESTING[random() % (sizeof INTERESTING - 1)];
        else
            c = static_cast<char>(std::uniform_int_distribution<int>(1, 255)(random));
    }
    return text;
}

TEST(Conversion, RandomTextsGiveWhatTheRulesSay)
{
    std::mt19937 random(20261218);
    for (int i = 0; i < 20000; ++i) {
        const std::string text = RandomText(random);
        SCOPED_TRACE(testing::Message() << "case " << i << ", text of " << text.size() << " bytes");
        ExpectTheRulesHold(text);
        if (HasFailure())
            return;
    }
}

// Every byte but the terminator, before, between and after digits.
TEST(Conversion, EveryByteAroundDigitsGivesWhatTheRulesSay)
{
    for (int byte = 1; byte < 256; ++byte) {
        const std::string c(1, static_cast<char>(byte));
        SCOPED_TRACE(testing::Message() << "byte " << byte);
        for (const std::string &text : {c + "7", "7" + c + "8", std::string(64, c[0]), c + c + "-9"})
            ExpectTheRulesHold(text);
        if (HasFailure())
            return;
    }
}

} // namespace
