// Covers: settings/integer_text.cpp
#include "settings/integer_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace zvu::settings {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Leading spaces are allowed, but no tab and nothing after the number. A sign goes with decimal
// digits, not with $. Decimal text must fit the signed range, while $ takes a 32-bit pattern:
// $80000000 gives kMin and $FFFFFFFF gives -1. Leading zeros do not count, so $000000001 passes
// with nine digits and $100000000, which needs 33 bits, fails.
TEST(IntegerText, ConvertsDecimalAndDollarHexOrFailsWithTheText) {
    const struct {
        std::string text;
        std::optional<std::int32_t> expected;
    } cases[] = {
        {"0", 0},
        {"00012", 12},
        {"+5", 5},
        {"-5", -5},
        {"-0", 0},
        {" 12", 12},
        {"   -7", -7},
        {"$1F", 31},
        {"$1f", 31},
        {"$000000001", 1},
        {"$7FFFFFFF", kMax},
        {"$80000000", kMin},
        {"$FFFFFFFF", -1},
        {"2147483647", kMax},
        {"-2147483648", kMin},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"12 ", std::nullopt},
        {"\t12", std::nullopt},
        {"1 2", std::nullopt},
        {"- 5", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"$ 1", std::nullopt},
        {"-$5", std::nullopt},
        {"+$5", std::nullopt},
        {"$G", std::nullopt},
        {"0x10", std::nullopt},
        {"1.0", std::nullopt},
        {"1a", std::nullopt},
        {"COM2", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"$100000000", std::nullopt},
    };
    for (const auto& c : cases) {
        // The quotes make blanks in the text visible in a failure report.
        SCOPED_TRACE("'" + c.text + "'");
        EXPECT_EQ(textToInteger(c.text), c.expected);
        // Both functions answer to one table: where textToInteger gives no value, StrToInt must
        // throw.
        if (c.expected) {
            EXPECT_EQ(StrToInt(c.text), *c.expected);
            continue;
        }
        try {
            StrToInt(c.text);
            // Reached when StrToInt returns without throwing; an exception of another type passes
            // the catch and fails the test as well.
            ADD_FAILURE() << "no ConversionError";
        } catch (const ConversionError& error) {
            EXPECT_EQ(std::string(error.what()), "'" + c.text + "' is not a valid integer value");
        }
    }
}

} // namespace
} // namespace zvu::settings
