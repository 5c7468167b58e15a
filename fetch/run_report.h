#pragma once

#include "fetch/element_sets.h"

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace zvu::fetch {

// What a run prints: its lines on standard output, its problems on standard error as
// "zvufetch: ...". Every line passes through printableText, so nothing that came from
// outside (a name, a URL from the settings, a server's words) reaches a terminal raw.
class RunReport {
public:
    RunReport(std::ostream& out, std::ostream& err);

    void line(std::string_view text);
    void problem(std::string_view text);

    // What a reader left out or changed in one source's answer, in the answer's order: the
    // first kListedPerSource, then how many more, so a source of bad sets cannot flood the
    // terminal or a mail.
    void readerFindings(const std::string& url, const std::vector<DroppedSet>& dropped,
                        const std::vector<SetNote>& notes, std::size_t namelessSets);

    static constexpr std::size_t kListedPerSource = 10;

private:
    std::ostream& m_out;
    std::ostream& m_err;
};

} // namespace zvu::fetch
