/*
 * Matches names against wildcard masks and picks the latest written of the entries that a mask
 * lists.
 */
#include "platform/file_search.h"

#include "platform/ascii_text.h"

namespace zvu::platform {

bool wildcardMatch(std::string_view mask, std::string_view name) {
    // Greedy scan; on a mismatch after a '*' the star takes one more character and retries.
    std::size_t m = 0;
    std::size_t n = 0;
    std::size_t starMask = std::string_view::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        // Tested before the literal case, so a '*' in the mask stays a wildcard even when name
        // holds a '*' there.
        if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() &&
                   (mask[m] == '?' || asciiLower(mask[m]) == asciiLower(name[n]))) {
            ++m;
            ++n;
        } else if (starMask != std::string_view::npos) {
            // With "*ab" and "aab", 'b' fails against the second 'a'; the star then covers the
            // first 'a' and the scan resumes at the second.
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

std::optional<std::string> newestMatching(const std::string& prefix, const std::string& mask) {
    std::optional<std::string> best;
    std::uint32_t bestAge = 0;
    for (const std::string& name : listMatching(prefix + mask)) {
        // listMatching gives names without the directory, so prefix goes back on before the
        // lookup.
        const std::optional<std::uint32_t> age = fileAge(prefix + name);
        if (age && *age > bestAge) {
            best = name;
            bestAge = *age;
        }
    }
    return best;
}

} // namespace zvu::platform
