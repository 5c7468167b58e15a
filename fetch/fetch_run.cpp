#include "fetch_run.h"

#include "calendar.h"
#include "config_dir.h"
#include "element_file.h"
#include "fetch_settings.h"
#include "set_merge.h"
#include "version.h"

#include <algorithm>

namespace zvu::fetch {

namespace {

void reportDropped(std::ostream& err, const std::string& url,
                   const std::vector<DroppedSet>& dropped) {
    for (const DroppedSet& set : dropped) {
        err << "zvufetch: " << url << ": line " << set.line << ": ";
        if (set.name.empty())
            err << "skipped: " << set.reason << "\n";
        else
            err << "dropped '" << set.name << "': " << set.reason << "\n";
    }
}

// The source's line on out, and its problem on err.
void reportSource(const FetchEnvironment& env, const std::string& url, const SourceResult& r) {
    using Kind = SourceResult::Kind;
    switch (r.kind) {
    case Kind::Fresh: {
        env.out << url << ": " << r.sets.size() << (r.sets.size() == 1 ? " set" : " sets");
        const auto dropped = std::count_if(r.dropped.begin(), r.dropped.end(),
                                           [](const DroppedSet& d) { return !d.name.empty(); });
        if (dropped > 0)
            env.out << " (" << dropped << " dropped)";
        if (!r.effectiveUrl.empty() && r.effectiveUrl != url)
            env.out << " from " << r.effectiveUrl;
        env.out << "\n";
        reportDropped(env.err, url, r.dropped);
        return;
    }
    case Kind::NotModified:
        env.out << url << ": not modified\n";
        return;
    case Kind::Cached:
        env.out << url << ": cached " << r.cachedAge / 60 << " min ago\n";
        return;
    case Kind::Failed:
        env.out << url << ": failed\n";
        break;
    case Kind::Refused:
        env.out << url << ": refused\n";
        break;
    case Kind::BadData:
        env.out << url << ": no valid element set\n";
        reportDropped(env.err, url, r.dropped);
        break;
    }
    env.err << "zvufetch: " << url << ": " << r.problem << "\n";
}

} // namespace

int runFetch(const FetchCommandLine& commandLine, const FetchEnvironment& env) {
    const FetchSettings settings = readFetchSettings(env.settingsFileName);
    const std::string settingsPath = platform::resolveProfilePath(env.settingsFileName).string();
    for (const std::string& warning : settings.warnings)
        env.err << "zvufetch: " << warning << "\n";

    std::optional<std::vector<std::string>> satellites = settings.satellites.catalogues;
    if (commandLine.satellitesGiven) {
        satellites = commandLine.satellites;
    } else if (settings.satellites.error) {
        env.err << "zvufetch: Satellites in [Fetch] of " << settingsPath << ": "
                << *settings.satellites.error << "\n";
        return kExitCannotWrite;
    }

    if (settings.elementPath.empty() || settings.elementPath == "0") {
        env.err << "zvufetch: no element directory: set PathKepler in [File] of " << settingsPath
                << "\n";
        return kExitCannotWrite;
    }
    const ElementFileWriter writer(settings.elementPath);
    if (const std::optional<std::string> problem = writer.checkWritable()) {
        env.err << "zvufetch: " << *problem << "\n";
        return kExitCannotWrite;
    }

    const std::vector<std::string>& sources =
        commandLine.sources.empty() ? settings.sources : commandLine.sources;
    const SourceCache cache(env.cacheDirectory);
    const platform::DateTime utc = env.clock.utcNow();
    const std::int64_t now = secondsSinceEpoch(utc);

    std::vector<std::vector<ElementSet>> delivered;
    bool anyAnswered = false;
    for (const std::string& url : sources) {
        const SourceRequest request{url, "zvufetch/" ZVU_VERSION, env.extraCaFile, now,
                                    commandLine.force};
        SourceResult result = fetchSource(request, cache, env.http);
        reportSource(env, url, result);
        anyAnswered = anyAnswered || result.kind == SourceResult::Kind::BadData;
        if (!result.delivered())
            continue;
        if (result.toStore && !commandLine.dryRun) {
            std::string error;
            if (!cache.store(*result.toStore, error))
                env.err << "zvufetch: " << url << ": cache not updated: " << error << "\n";
        }
        delivered.push_back(std::move(result.sets));
    }
    if (delivered.empty()) {
        env.err << "zvufetch: "
                << (anyAnswered ? "no valid element set from any source"
                                : "no source could be fetched")
                << "; nothing written\n";
        return anyAnswered ? kExitNoValidSet : kExitNoSource;
    }

    std::vector<ElementSet> sets = mergeSets(delivered);
    if (satellites) {
        const std::vector<ElementSet> all = std::move(sets);
        sets = selectSatellites(all, *satellites);
        for (const std::string& wanted : *satellites) {
            if (std::none_of(sets.begin(), sets.end(),
                             [&](const ElementSet& set) { return set.catalogue == wanted; }))
                env.err << "zvufetch: satellite " << wanted << " is in no source\n";
        }
        if (sets.empty()) {
            env.err << "zvufetch: none of the satellites asked for is in the sources; "
                       "nothing written\n";
            return kExitNoValidSet;
        }
    }

    const std::string text = elementFileText(sets);
    const std::string count = std::to_string(sets.size()) + (sets.size() == 1 ? " set" : " sets");
    if (const std::optional<std::string> holding = writer.newestHolding(text)) {
        env.out << "up to date: " << *holding << " holds these " << count << "\n";
        return kExitWritten;
    }
    const std::string name = elementFileName(dayOfYear(utc));
    if (commandLine.dryRun) {
        env.out << "would write " << name << ": " << count << "\n";
        return kExitWritten;
    }
    const ElementFileWriter::Written written = writer.write(name, text, settings.keep);
    if (!written.ok) {
        env.err << "zvufetch: " << written.error << "; nothing written\n";
        return kExitCannotWrite;
    }
    env.out << "wrote " << written.fileName << ": " << count << "\n";
    for (const std::string& removed : written.removed)
        env.out << "removed " << removed << " (Keep=" << settings.keep << ")\n";
    return kExitWritten;
}

} // namespace zvu::fetch
