/*
 * Lays out element files, compares existing bytes with that layout, and keeps the directory that
 * holds them. Writing and both comparisons walk the sets through forEachPiece, so a change of
 * layout there reaches all three. ElementFileWriter joins its prefix directly to file names, which
 * is why checkWritable insists on a trailing separator. A write clears old temporaries, replaces
 * the target and only then prunes.
 */
#include "fetch/element_file.h"

#include "fetch/file_bytes.h"
#include "platform/file_names.h"
#include "platform/file_replace.h"
#include "platform/file_search.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace zvu::fetch {

namespace fs = std::filesystem;

namespace {

// Used both to pick the newest file and to prune, so the two always consider the same names.
constexpr const char* kElementPattern = "orbs???n.ele";

// symlink_status does not follow links, so a link that bears an element file's name is neither
// counted nor removed. A failed query gives a type that is not regular, hence false.
bool isRegularFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(fs::symlink_status(path, error));
}

} // namespace

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Names are told apart from the other lines because namesOfSameSets accepts a different text in
// their place.
enum class Piece { Name, Line, LineEnd };

// The file's layout, piece by piece, for writing it and for comparing a file with it: each
// set (of those included takes, all when it is empty) as its name, line 1 and line 2, each
// followed by CR LF.
template <typename Take>
bool forEachPiece(const std::vector<ElementSet>& sets, Take take,
                  const std::function<bool(const ElementSet&)>& included = {}) {
    for (const ElementSet& set : sets) {
        if (included && !included(set))
            continue;
        // The first piece that take refuses ends the walk, so a comparison stops at the first
        // difference.
        if (!take(Piece::Name, set.name) || !take(Piece::LineEnd, kLineEnd) ||
            !take(Piece::Line, set.line1) || !take(Piece::LineEnd, kLineEnd) ||
            !take(Piece::Line, set.line2) || !take(Piece::LineEnd, kLineEnd))
            return false;
    }
    return true;
}

// Takes piece off the front of bytes when bytes start with it.
bool takeFront(std::string_view& bytes, std::string_view piece) {
    // On a mismatch bytes stay as they were.
    if (!bytes.starts_with(piece))
        return false;
    bytes.remove_prefix(piece.size());
    return true;
}

} // namespace

std::string elementFileText(const std::vector<ElementSet>& sets) {
    // A first walk adds up the sizes so that the second appends into a single allocation.
    std::size_t size = 0;
    forEachPiece(sets, [&size](Piece, std::string_view piece) {
        size += piece.size();
        return true;
    });
    std::string text;
    text.reserve(size);
    forEachPiece(sets, [&text](Piece, std::string_view piece) {
        text.append(piece);
        return true;
    });
    return text;
}

bool isElementFileText(std::string_view bytes, const std::vector<ElementSet>& sets) {
    const bool same = forEachPiece(
        sets, [&bytes](Piece, std::string_view piece) { return takeFront(bytes, piece); });
    // The walk has eaten the matching front of bytes; anything left means the file holds more than
    // these sets.
    return same && bytes.empty();
}

std::optional<std::vector<std::string_view>>
namesOfSameSets(std::string_view bytes, const std::vector<ElementSet>& sets,
                const std::function<bool(const ElementSet&)>& included) {
    // The views point into the caller's bytes, which must outlive the result.
    std::vector<std::string_view> names;
    names.reserve(sets.size());
    const auto take = [&bytes, &names](Piece kind, std::string_view piece) {
        if (kind != Piece::Name)
            return takeFront(bytes, piece);
        // The file's own name, up to its line end, stands where the set's would.
        const std::size_t end = bytes.find(kLineEnd);
        // A name that would be trimmed, cut or refused when read back fails the whole comparison,
        // because a reader would not arrive at the same name.
        if (end == std::string_view::npos || !readsBackAsItself(bytes.substr(0, end)))
            return false;
        names.push_back(bytes.substr(0, end));
        // Only the name is taken off; its CR LF stays for the LineEnd piece that comes next.
        bytes.remove_prefix(end);
        return true;
    };
    if (!forEachPiece(sets, take, included) || !bytes.empty())
        return std::nullopt;
    return names;
}

std::string elementFileName(int dayOfYear) {
    char name[16];
    // Zero padding gives the three characters the search pattern asks for: day 7 becomes
    // "orbs007n.ele".
    std::snprintf(name, sizeof name, "orbs%03dn.ele", dayOfYear);
    return name;
}

ElementFileWriter::ElementFileWriter(std::string elementPath) : m_prefix(std::move(elementPath)) {}

std::optional<std::string> ElementFileWriter::checkWritable() const {
    const fs::path asGiven = platform::nativePath(m_prefix);
    std::error_code error;
    // Tested first because a prefix without its separator would put files beside the directory,
    // their names glued to its own. The two messages tell an existing directory from a path that
    // is none.
    if (!platform::endsWithDirectorySeparator(m_prefix)) {
        if (fs::is_directory(asGiven, error))
            return "the element directory " + m_prefix +
                   " lacks its trailing separator: file names are appended to it directly";
        return "the element directory " + m_prefix + " does not end with a path separator";
    }
    if (!fs::is_directory(asGiven, error))
        return "the element directory " + m_prefix + " does not exist";
    std::string reason;
    if (!platform::canCreateFileIn(asGiven, reason))
        return "the element directory " + m_prefix + " cannot be written: " + reason;
    return std::nullopt;
}

std::optional<std::string> ElementFileWriter::newestFile() const {
    // The one zvupdate takes, which it compares with: the same rule.
    return platform::newestMatching(m_prefix, kElementPattern);
}

std::optional<ElementFileWriter::Contents>
ElementFileWriter::readNewest(std::string storage) const {
    const std::optional<std::string> newest = newestFile();
    if (!newest)
        return std::nullopt;
    // The file may vanish or be locked after it was listed; that ends like having no file at all.
    std::optional<std::string> bytes = readFileBytes(platform::nativePath(m_prefix + *newest),
                                                     kFileBytesLimit, std::move(storage));
    if (!bytes)
        return std::nullopt;
    return Contents{*newest, std::move(*bytes)};
}

bool ElementFileWriter::upToDate(const std::string& text) const {
    const std::optional<Contents> newest = readNewest();
    // A missing or unreadable newest file counts as not up to date.
    return newest && newest->bytes == text;
}

ElementFileWriter::Written ElementFileWriter::write(const std::string& fileName,
                                                    const std::string& text, int keep) const {
    removeStaleTemporaries();
    Written result;
    const std::string target = platform::resolveNameForCreate(m_prefix + fileName);
    // Taken from the resolved target, not from the argument, since prune compares it with the
    // names found in the directory.
    result.fileName = platform::splitName(target).base;
    // A failed replacement returns before pruning, so no older file is lost unless the new one is
    // in place.
    if (!platform::replaceFile(platform::nativePath(target), text, result.error))
        return result;
    result.ok = true;
    result.removed = prune(result.fileName, keep);
    return result;
}

std::vector<std::string> ElementFileWriter::prune(const std::string& written, int keep) const {
    struct Entry {
        fs::file_time_type time;
        std::string name;
    };
    std::vector<Entry> files;
    for (const std::string& name : platform::listMatching(m_prefix + kElementPattern)) {
        const fs::path path = platform::nativePath(m_prefix + name);
        std::error_code error;
        if (!isRegularFile(path))
            continue;
        const fs::file_time_type time = fs::last_write_time(path, error);
        // A file whose time cannot be read is left out: it neither uses up a place among those
        // kept nor gets removed.
        if (!error)
            files.push_back(Entry{time, name});
    }
    // Oldest first, so the files to remove are at the front; the name settles equal times and
    // makes the order definite.
    std::sort(files.begin(), files.end(), [](const Entry& a, const Entry& b) {
        return a.time != b.time ? a.time < b.time : a.name < b.name;
    });
    std::vector<std::string> removed;
    // At least one file is kept. The maximum is taken before the cast, as a negative keep would
    // turn into a huge count.
    const std::size_t keepCount = static_cast<std::size_t>(std::max(keep, 1));
    // Adding on the left avoids size() - keepCount, which would wrap when there are fewer files
    // than that. Five files with keep 3 make indexes 0 and 1 candidates.
    for (std::size_t i = 0; i + keepCount < files.size(); ++i) {
        // The file just written is spared even if others bear later times, so one file more than
        // keep can remain.
        if (files[i].name == written)
            continue;
        std::error_code error;
        // A file that cannot be removed is passed over and not reported; the next successful write
        // considers it again.
        if (fs::remove(platform::nativePath(m_prefix + files[i].name), error))
            removed.push_back(files[i].name);
    }
    return removed;
}

// A run killed between creating and renaming its temporary file leaves it behind; the next
// run removes it once no run could still be writing it.
void ElementFileWriter::removeStaleTemporaries() const {
    const auto staleBefore = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const std::string& name : platform::listMatching(m_prefix + platform::kTemporaryPattern)) {
        const fs::path path = platform::nativePath(m_prefix + name);
        std::error_code error;
        // On failure last_write_time returns the earliest time there is, which would look stale,
        // so error is checked after the call and a file of unknown age stays.
        if (isRegularFile(path) && fs::last_write_time(path, error) < staleBefore && !error)
            fs::remove(path, error);
    }
}

} // namespace zvu::fetch
