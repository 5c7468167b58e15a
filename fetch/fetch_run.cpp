#include "fetch/fetch_run.h"

#include "fetch/calendar.h"
#include "fetch/catalogue_number.h"
#include "fetch/element_file.h"
#include "fetch/fetch_settings.h"
#include "fetch/known_names.h"
#include "fetch/public_source.h"
#include "fetch/run_report.h"
#include "fetch/set_merge.h"
#include "fetch/upload_time.h"
#include "platform/ascii_text.h"
#include "platform/config_dir.h"
#include "platform/file_search.h"
#include "platform/io_error.h"
#include "platform/text_file.h"
#include "version.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

namespace zvu::fetch {

namespace {

using Kind = SourceResult::Kind;

std::string setCount(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " set" : " sets");
}

// The source's line on out, and its problem on err.
void reportSource(RunReport& report, const std::string& url, const SourceResult& r) {
    switch (r.kind) {
    case Kind::Fresh: {
        std::string line = url + ": " + setCount(r.sets.size());
        const auto dropped = std::count_if(r.dropped.begin(), r.dropped.end(),
                                           [](const DroppedSet& d) { return !d.name.empty(); });
        if (dropped > 0)
            line += " (" + std::to_string(dropped) + " dropped)";
        if (!r.effectiveUrl.empty() && r.effectiveUrl != url)
            line += " from " + r.effectiveUrl;
        report.line(line);
        report.readerFindings(url, r.dropped, r.notes, r.namelessSets);
        return;
    }
    case Kind::NotModified:
        report.line(url + ": not modified");
        return;
    case Kind::Cached:
        report.line(url + ": cached " + std::to_string(r.cachedAge / 60) + " min ago");
        return;
    case Kind::Failed:
        report.line(url + ": failed");
        break;
    case Kind::Refused:
        report.line(url + ": refused");
        break;
    case Kind::BadData:
        report.line(url + ": no valid element set");
        report.readerFindings(url, r.dropped, r.notes, r.namelessSets);
        break;
    }
    report.problem(url + ": " + r.problem);
}

// The newest element file as a run compares with it: its bytes and how many of its sets the
// chosen satellites keep.
struct NewestFile {
    std::string name;
    std::string bytes;
    std::size_t chosenSets = 0;
};

// Counts the newest file's sets the chosen satellites keep, and gives for each merged set the
// name the file gives its number (views of its bytes; empty when it gives none). A file
// written from the merged sets (the usual case: the sources had nothing new) is only compared
// with them; any other is read set by set, as a file of thousands must not be held a second
// time as sets.
std::vector<std::string_view>
readNewestNames(NewestFile& newest, const std::vector<ElementSet>& merged,
                const std::optional<std::vector<std::string>>& satellites, std::int64_t now) {
    const std::unordered_set<std::string> chosen =
        satellites ? std::unordered_set<std::string>(satellites->begin(), satellites->end())
                   : std::unordered_set<std::string>();
    const auto isChosen = [&](const std::string& catalogue) {
        return !satellites || chosen.contains(catalogue);
    };
    const std::function<bool(const ElementSet&)> included =
        satellites ? std::function<bool(const ElementSet&)>(
                         [&](const ElementSet& set) { return isChosen(set.catalogue); })
                   : nullptr;
    if (std::optional<std::vector<std::string_view>> same =
            namesOfSameSets(newest.bytes, merged, included)) {
        newest.chosenSets = same->size();
        if (!included)
            return std::move(*same);
        std::vector<std::string_view> names(merged.size());
        std::size_t next = 0;
        for (std::size_t i = 0; i < merged.size(); ++i) {
            if (included(merged[i]))
                names[i] = (*same)[next++];
        }
        return names;
    }
    std::vector<std::string_view> names(merged.size());
    // No set takes fewer bytes than two lines, a one-letter name and their ends.
    FileNames byNumber(newest.bytes.size() / (2 * ElementLine::kSize + 4));
    ParsedSets findings;
    readElementSets(newest.bytes, now, findings, [&](CheckedSet& set) {
        if (isChosen(set.catalogue))
            ++newest.chosenSets;
        byNumber.add(catalogueNumber(set.catalogue).value_or(0), set.name);
    });
    for (std::size_t i = 0; i < merged.size(); ++i) {
        if (const std::optional<std::string_view> name =
                byNumber.find(catalogueNumber(merged[i].catalogue).value_or(0)))
            names[i] = *name;
    }
    return names;
}

// The public source's two-line output leaves out every satellite numbered above 99,999: one
// word a run, with the line that asks for everything.
void adviseOnTwoLineQueries(RunReport& report, const std::vector<std::string>& sources,
                            const std::vector<std::string>& keys, const std::string& settingsPath) {
    std::size_t asking = 0;
    std::string advice;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const std::optional<std::string> instead = csvQueryInstead(sources[i]);
        if (!instead || asking++ > 0)
            continue;
        const std::string& key = i < keys.size() ? keys[i] : std::string();
        advice = key.empty() ? "--source " + sources[i] : key + " in [Fetch] of " + settingsPath;
        advice += " asks for the two-line form, which leaves out every satellite numbered above "
                  "99,999; to have them all, ";
        advice +=
            key.empty() ? "use --source " + *instead : "change the line to " + key + "=" + *instead;
    }
    if (asking > 1)
        advice += " (" + std::to_string(asking - 1) + " more " +
                  (asking == 2 ? "source asks" : "sources ask") + " so)";
    if (asking > 0)
        report.problem(advice);
}

// What --dry-run shows of each set: its number, the name written and where that name is from.
void listSets(RunReport& report, const std::vector<ElementSet>& sets,
              const std::vector<std::string>& sources, const std::optional<NewestFile>& newest) {
    report.line("  number  name written              name from");
    for (const ElementSet& set : sets) {
        const std::optional<std::uint32_t> number = catalogueNumber(set.catalogue);
        std::string origin;
        switch (set.nameOrigin) {
        case NameOrigin::Settings:
            origin = "[Names]";
            break;
        case NameOrigin::ElementFile:
            origin = newest ? newest->name : std::string("the element file");
            break;
        case NameOrigin::Source:
            origin = set.nameSource < sources.size() ? sources[set.nameSource] : std::string();
            break;
        }
        char columns[48];
        std::snprintf(columns, sizeof columns, "  %6s  %-24s  ",
                      number ? std::to_string(*number).c_str() : set.catalogue.c_str(),
                      set.name.c_str());
        report.line(columns + origin);
    }
}

// The lines of the frequency file the updater sends after the element file; none when it
// cannot be read (the updater then stops before any upload).
std::size_t frequencyLines(const std::string& elementPath) {
    try {
        platform::TextLineReader file(elementPath + "freq.dat");
        std::size_t count = 0;
        for (std::string line; file.readLine(line);)
            ++count;
        return count;
    } catch (const platform::IoError&) {
        return 0;
    }
}

// A file age as the updater compares it (UTC, two-second steps) in words.
std::string ageText(std::uint32_t age) {
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u UTC", 1980 + (age >> 25),
                  (age >> 21) & 0xf, (age >> 16) & 0x1f, (age >> 11) & 0x1f, (age >> 5) & 0x3f);
    return text;
}

// What the written file costs the box, and a word when that is long.
void reportUpload(RunReport& report, const FetchEnvironment& env, const std::string& name,
                  std::size_t sets, std::size_t frequencyLineCount) {
    const std::chrono::milliseconds upload = uploadDuration(sets, frequencyLineCount);
    if (upload <= kLongUpload)
        return;
    report.problem("uploading " + name + " takes " + durationWords(upload) + " (" + setCount(sets) +
                   " at 250 ms a line); choose the satellites you use with " +
                   "Satellites in [Fetch]");
    // The fetch before the pass and the clock after it need a few minutes of the limit too.
    constexpr std::chrono::minutes kRestOfThePass{5};
    if (env.dailyPassLimit && upload + kRestOfThePass > *env.dailyPassLimit)
        report.problem("the daily zvupdate.service stops a pass after " +
                       durationWords(*env.dailyPassLimit) +
                       " (TimeoutStartSec): this upload would be cut off every day; raise it "
                       "with 'systemctl --user edit zvupdate.service'");
}

// What a run works with once the sources are fetched.
struct Run {
    RunReport& report;
    const FetchEnvironment& env;
    const FetchCommandLine& commandLine;
    const FetchSettings& settings;
    const std::optional<std::vector<std::string>>& satellites;
    const std::vector<std::string>& sources;
    const ElementFileWriter& writer;
    std::optional<NewestFile>& newest;
    platform::DateTime utc;
    std::int64_t now;
};

struct Decision {
    int exitCode = kExitWritten;
    bool shrank = false; // refused as half or fewer of the newest file's sets
};

// The merged sets chosen, judged and written, or why not.
Decision judgeAndWrite(const Run& run, std::vector<ElementSet> sets) {
    if (run.satellites) {
        sets = selectSatellites(std::move(sets), *run.satellites);
        for (const std::string& wanted : *run.satellites) {
            if (std::none_of(sets.begin(), sets.end(),
                             [&](const ElementSet& set) { return set.catalogue == wanted; }))
                run.report.problem("satellite " + wanted + " is in no source");
        }
        if (sets.empty()) {
            run.report.problem(
                "none of the satellites asked for is in the sources; nothing written");
            return {kExitNoValidSet};
        }
    }
    // The box would be left with an empty list.
    if (sets.empty()) {
        run.report.problem("no set to write; nothing written");
        return {kExitNoValidSet};
    }

    if (run.commandLine.dryRun)
        listSets(run.report, sets, run.sources, run.newest);

    const std::string count = setCount(sets.size());
    std::optional<NewestFile>& newest = run.newest;
    if (newest && isElementFileText(newest->bytes, sets)) {
        run.report.line("up to date: " + newest->name + " holds these " + count);
        return {kExitWritten};
    }
    const std::string name = elementFileName(dayOfYear(run.utc));
    // The updater compares names only: a file of the name it uploaded last is never sent
    // again, so rewriting it would leave the box with other sets than the file says.
    if (!run.settings.lastFile.empty() &&
        platform::equalsIgnoringAsciiCase(run.settings.lastFile, name)) {
        run.report.line(name + " is on the box already (LastFile in [File]): nothing written; " +
                        "the news goes into tomorrow's file");
        return {kExitWritten};
    }
    // A source that lost most of its list (a partial answer, a narrowed query) must not
    // replace the box's list without the user saying so.
    if (newest && !run.commandLine.allowShrink) {
        const std::size_t before = newest->chosenSets;
        if (sets.size() * 2 <= before) {
            run.report.problem("the sources give " + count + ", no more than half of the " +
                               std::to_string(before) + " in " + newest->name +
                               "; nothing written (--allow-shrink writes them)");
            return {kExitNoValidSet, true};
        }
    }
    if (newest) // compared: a large file need not stay beside the text that replaces it
        std::string().swap(newest->bytes); // assigning an empty string would keep the buffer
    const std::size_t frequencyLineCount = frequencyLines(run.settings.elementPath);
    const std::string uploadWords =
        durationWords(uploadDuration(sets.size(), frequencyLineCount)) + " to upload";
    if (run.commandLine.dryRun) {
        run.report.line("would write " + name + ": " + count + ", " + uploadWords);
        reportUpload(run.report, run.env, name, sets.size(), frequencyLineCount);
        return {kExitWritten};
    }
    const ElementFileWriter::Written written =
        run.writer.write(name, elementFileText(sets), run.settings.keep);
    if (!written.ok) {
        run.report.problem(written.error + "; nothing written");
        return {kExitCannotWrite};
    }
    run.report.line("wrote " + written.fileName + ": " + count + ", " + uploadWords);
    for (const std::string& removed : written.removed)
        run.report.line("removed " + removed + " (Keep=" + std::to_string(run.settings.keep) + ")");
    reportUpload(run.report, run.env, written.fileName, sets.size(), frequencyLineCount);

    // A file dated ahead (a wrong clock, a copy from elsewhere) stays the newest, and the
    // updater takes it instead.
    const std::optional<std::string> winner = run.writer.newestFile();
    if (winner && !platform::equalsIgnoringAsciiCase(*winner, written.fileName)) {
        const std::optional<std::uint32_t> age =
            platform::fileAge(run.settings.elementPath + *winner);
        run.report.problem("zvupdate will upload " + *winner + ", not " + written.fileName + ": " +
                           *winner + " counts as newer" +
                           (age ? " (modified " + ageText(*age) + ")" : std::string()) +
                           "; correct its time or remove it");
    }
    return {kExitWritten};
}

} // namespace

int runFetch(const FetchCommandLine& commandLine, const FetchEnvironment& env) {
    RunReport report(env.out, env.err);
    const FetchSettings settings = readFetchSettings(env.settingsFileName);
    const std::string settingsPath = platform::resolveProfilePath(env.settingsFileName).string();
    for (const std::string& warning : settings.warnings)
        report.problem(warning);

    std::optional<std::vector<std::string>> satellites = settings.satellites.catalogues;
    if (commandLine.satellitesGiven) {
        satellites = commandLine.satellites;
    } else if (settings.satellites.error) {
        report.problem("Satellites in [Fetch] of " + settingsPath + ": " +
                       *settings.satellites.error);
        return kExitCannotWrite;
    }

    if (settings.elementPath.empty() || settings.elementPath == "0") {
        report.problem("no element directory: set PathKepler in [File] of " + settingsPath);
        return kExitCannotWrite;
    }
    const ElementFileWriter writer(settings.elementPath);
    if (const std::optional<std::string> problem = writer.checkWritable()) {
        report.problem(*problem);
        return kExitCannotWrite;
    }

    const bool fromSettings = commandLine.sources.empty();
    const std::vector<std::string>& sources = fromSettings ? settings.sources : commandLine.sources;
    adviseOnTwoLineQueries(report, sources,
                           fromSettings ? settings.sourceKeys : std::vector<std::string>(),
                           settingsPath);
    const SourceCache cache(env.cacheDirectory);
    const platform::DateTime utc = env.clock.utcNow();
    const std::int64_t now = secondsSinceEpoch(utc);

    std::vector<std::vector<ElementSet>> delivered;
    // Stored once the run has judged the answers: a list that shrank too far is not kept.
    std::vector<std::pair<std::string, SourceResult>> toStore;
    bool anyAnswered = false;
    // A copy's bytes once read into sets: the newest element file, about as large when it
    // was written from them, is read into the same pages.
    std::string storage;
    for (const std::string& url : sources) {
        const SourceRequest request{url, "zvufetch/" ZVU_VERSION, env.extraCaFile, now,
                                    commandLine.force};
        SourceResult result = fetchSource(request, cache, env.http, storage);
        if (result.cacheDamage) {
            report.problem(url + ": the cached copy is not used: " + *result.cacheDamage);
            if (!commandLine.dryRun)
                cache.drop(url);
        }
        reportSource(report, url, result);
        anyAnswered = anyAnswered || result.kind == Kind::BadData;
        if (!result.delivered())
            continue;
        delivered.push_back(std::move(result.sets));
        if (result.toStore && !commandLine.dryRun)
            toStore.emplace_back(url, std::move(result));
    }
    if (delivered.empty()) {
        report.problem(std::string(anyAnswered ? "no valid element set from any source"
                                               : "no source could be fetched") +
                       "; nothing written");
        return anyAnswered ? kExitNoValidSet : kExitNoSource;
    }

    std::vector<ElementSet> merged = mergeSets(std::move(delivered));
    std::optional<NewestFile> newest;
    if (std::optional<ElementFileWriter::Contents> contents = writer.readNewest(std::move(storage)))
        newest = NewestFile{std::move(contents->name), std::move(contents->bytes), 0};
    giveKnownNames(merged, settings.names,
                   newest ? readNewestNames(*newest, merged, satellites, now)
                          : std::vector<std::string_view>());
    const Decision decision = judgeAndWrite(
        Run{report, env, commandLine, settings, satellites, sources, writer, newest, utc, now},
        std::move(merged));
    // The answers were good whatever became of the file, unless they shrank the list.
    for (const auto& [url, result] : toStore) {
        if (decision.shrank && !result.renewOnly)
            continue;
        std::string error;
        const bool stored = result.renewOnly ? cache.renew(*result.toStore, error)
                                             : cache.store(*result.toStore, error);
        if (!stored)
            report.problem(url + ": cache not updated: " + error);
    }
    return decision.exitCode;
}

} // namespace zvu::fetch
