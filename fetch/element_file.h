#pragma once

#include "fetch/element_sets.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zvu::fetch {

// The element file's bytes: each set as its name, line 1 and line 2, every line ending in
// CR LF.
std::string elementFileText(const std::vector<ElementSet>& sets);

// True when bytes are exactly elementFileText(sets), found without making that text.
bool isElementFileText(std::string_view bytes, const std::vector<ElementSet>& sets);

// The names in bytes when bytes are, byte for byte, the element file of the sets that included
// takes (all of them when it is empty), in their order, with names of their own that read
// back as they stand: one view of bytes for each of those sets. Nothing when bytes are
// anything else. Every set must have passed the two-line reader's checks at the time the
// caller would read bytes with: then each set of such a file passes them too, and reading it
// set by set would give these names, so a file written from the same sets need not be read
// and checked again.
std::optional<std::vector<std::string_view>>
namesOfSameSets(std::string_view bytes, const std::vector<ElementSet>& sets,
                const std::function<bool(const ElementSet&)>& included = {});

// "orbs<DDD>n.ele" for a day of the year (1-366).
std::string elementFileName(int dayOfYear);

// The element files of one element directory, named by the settings' prefix (PathKepler,
// which ends with a path separator): the newest as the updater picks it, the writing of a
// new one and the pruning of old ones. Nothing but element files ("orbs???n.ele") and its
// own temporary files is ever removed.
class ElementFileWriter {
public:
    explicit ElementFileWriter(std::string elementPath);

    // Why no file can be written there, or nothing: the prefix lacks its trailing
    // separator, the directory is missing, or a file cannot be created in it.
    std::optional<std::string> checkWritable() const;

    // The element file the updater would take next: the newest by modification time (as
    // the updater reads it), the first by name on equal times. Nothing when there is none.
    std::optional<std::string> newestFile() const;

    // The newest element file with its bytes; nothing when there is none or it cannot be
    // read.
    struct Contents {
        std::string name;
        std::string bytes;
    };
    // storage: see readFileBytes.
    std::optional<Contents> readNewest(std::string storage = {}) const;
    // True when the newest element file holds exactly text.
    bool upToDate(const std::string& text) const;

    struct Written {
        bool ok = false;
        std::string fileName; // as written (an existing name differing only in case is kept)
        std::string error;
        std::vector<std::string> removed; // older element files pruned
    };
    // Writes text as fileName (replacing one of that name), then prunes the element files
    // to the keep newest by modification time.
    Written write(const std::string& fileName, const std::string& text, int keep) const;

private:
    std::vector<std::string> prune(const std::string& written, int keep) const;
    void removeStaleTemporaries() const;

    std::string m_prefix;
};

} // namespace zvu::fetch
