/*
 * Converts catalogue numbers to their five-column field and back. Both directions take the
 * letter's place in one table plus 10 as the leading two digits, so changing that table changes
 * reading and writing together.
 */
#include "fetch/catalogue_number.h"

#include "platform/ascii_text.h"

#include <array>

namespace zvu::fetch {

namespace {

// The letters in their order, A standing for 10.
constexpr std::string_view kAlpha5Letters = "ABCDEFGHJKLMNPQRSTUVWXYZ";

bool allDigits(std::string_view text) {
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return !text.empty();
}

std::uint32_t digitsValue(std::string_view text) {
    std::uint32_t value = 0;
    for (const char c : text)
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    return value;
}

} // namespace

std::optional<std::string> catalogueField(std::uint32_t number) {
    if (number > kLargestTwoLineCatalogue)
        return std::nullopt;
    std::array<char, 5> field{};
    std::uint32_t rest = number;
    // Fills columns 4 down to 1 with the last four digits and leaves the leading part in rest:
    // 270446 gives "0446" and 27, which is T.
    for (std::size_t i = field.size(); i-- > 1;) {
        field[i] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    // The limit checked above keeps rest at 33 or less, the index of the last letter, Z.
    field[0] = rest < 10 ? static_cast<char>('0' + rest) : kAlpha5Letters[rest - 10];
    return std::string(field.data(), field.size());
}

std::optional<std::uint32_t> catalogueNumber(std::string_view text) {
    const std::string_view number = platform::trimmedBlanks(text);
    // Plain five-digit numbers pass this test too; their first character is no letter of the
    // table, so they go on to the digits below.
    if (number.size() == 5 && allDigits(number.substr(1))) {
        const std::size_t letter = kAlpha5Letters.find(number[0]);
        if (letter != std::string_view::npos)
            return static_cast<std::uint32_t>(letter + 10) * 10000 + digitsValue(number.substr(1));
    }
    // Nine digits are at most 999999999, which fits 32 bits, so digitsValue cannot overflow.
    if (number.size() > 9 || !allDigits(number))
        return std::nullopt;
    return digitsValue(number);
}

} // namespace zvu::fetch
