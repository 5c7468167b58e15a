/*
 * Prints a run's output, with ordinary lines going to one stream and problems to the other, both
 * escaped on the way. A reader's dropped sets and notes are merged into one list by line number
 * and printed through problem, up to a limit. The streams are held by reference, so they must
 * outlive the report.
 */
#include "fetch/run_report.h"

#include "fetch/printable_text.h"

#include <algorithm>

namespace zvu::fetch {

namespace {

// A name as a finding quotes it: a name of thousands of characters would make a line of them.
// Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "'" + std::string.
std::string quotedName(const std::string& name) {
    // Counted in bytes: a name of 40 is quoted whole, one of 41 shows its first 40 and then "...'
    // (41 characters)".
    constexpr std::size_t kShown = 40;
    std::string quoted(1, '\'');
    if (name.size() <= kShown)
        return quoted.append(name).append(1, '\'');
    return quoted.append(name, 0, kShown)
        .append("...' (")
        .append(std::to_string(name.size()))
        .append(" characters)");
}

} // namespace

RunReport::RunReport(std::ostream& out, std::ostream& err) : m_out(out), m_err(err) {}

void RunReport::line(std::string_view text) {
    // Escaping turns a line break inside text into visible characters, so one call prints one
    // line.
    m_out << printableText(text) << '\n';
}

void RunReport::problem(std::string_view text) {
    m_err << "zvufetch: " << printableText(text) << '\n';
}

void RunReport::readerFindings(const std::string& url, const std::vector<DroppedSet>& dropped,
                               const std::vector<SetNote>& notes, std::size_t namelessSets) {
    struct Finding {
        int line;
        std::string text;
    };
    std::vector<Finding> findings;
    findings.reserve(dropped.size() + notes.size());
    // A dropped entry without a name has nothing to quote, as when a whole document was refused,
    // and reads "skipped".
    for (const DroppedSet& set : dropped)
        findings.push_back({set.line, set.name.empty()
                                          ? "skipped: " + set.reason
                                          : "dropped " + quotedName(set.name) + ": " + set.reason});
    for (const SetNote& note : notes)
        findings.push_back({note.line, quotedName(note.name) + ": " + note.text});
    // The two lists were appended one after the other; sorting by line interleaves them. Being
    // stable, it keeps a drop ahead of a note on the same line.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    const std::size_t listed = std::min(findings.size(), kListedPerSource);
    for (std::size_t i = 0; i < listed; ++i)
        problem(url + ": line " + std::to_string(findings[i].line) + ": " + findings[i].text);
    // With 13 findings, 10 are listed and this line counts the other 3.
    if (findings.size() > listed)
        problem(url + ": " + std::to_string(findings.size() - listed) +
                " more sets dropped or changed, not listed");
    // Stands outside the limit, so it is printed even when the list above was cut.
    if (namelessSets > 0)
        problem(url + ": " + std::to_string(namelessSets) +
                (namelessSets == 1 ? " set comes" : " sets come") + " without a name line and " +
                (namelessSets == 1 ? "is" : "are") +
                " left out: that form is not read; ask the source for a name line before each "
                "set");
}

} // namespace zvu::fetch
