#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zvu::fetch {

// The two-line form has five columns for the catalogue number. Numbers of six digits up to
// this one fit them as Alpha-5: a capital letter for the leading two digits (A = 10 ... Z =
// 33, I and O skipped, being too like 1 and 0) and the last four digits.
inline constexpr std::uint32_t kLargestTwoLineCatalogue = 339999;

// The five columns for number: digits with leading zeros up to 99999 ("07530"), Alpha-5 up
// to kLargestTwoLineCatalogue ("T0446"); nothing for a larger number.
std::optional<std::string> catalogueField(std::uint32_t number);

// The number that text names: 1 to 9 digits, or the Alpha-5 form (a capital letter other
// than I and O, then four digits), with blanks around allowed; nothing for any other text.
std::optional<std::uint32_t> catalogueNumber(std::string_view text);

} // namespace zvu::fetch
