#pragma once

#include <string>
#include <string_view>

namespace zvu::test {

// What reading a file by the text-line rules and writing each line back with CR LF makes of
// it: cut at the first Ctrl-Z, every CR without a LF after it made CR LF, and CR LF added
// after a last line that has no end. The expectation of the fuzzer and the fault tests alike.
inline std::string rewrittenByTheLineRules(std::string_view source) {
    source = source.substr(0, source.find('\x1a'));
    std::string out;
    out.reserve(source.size() + source.size() / 16 + 2);
    for (std::size_t i = 0; i < source.size(); ++i) {
        out += source[i];
        if (source[i] == '\r' && (i + 1 == source.size() || source[i + 1] != '\n'))
            out += '\n';
    }
    if (!out.empty() && !out.ends_with("\r\n"))
        out += "\r\n";
    return out;
}

} // namespace zvu::test
