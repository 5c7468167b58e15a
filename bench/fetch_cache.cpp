// fetch_cache: what the fetcher's own work on a large answer costs, without the network.
//
//   fetch_cache [SETS] [ROUNDS]     (30000 sets, about 4.5 MB, and 20 rounds by default)
//
// Times the steps a run takes on an answer of SETS sets, the median and the slowest of ROUNDS
// rounds each, in a scratch cache directory: reading the answer, merging two sources of it,
// storing it in the cache (the body and its record), loading the copy back with its length
// and SHA-256 checked, and renewing it after a 304 (the record alone). Prints one line a step
// and the peak resident memory.
#include "fetch/element_sets.h"
#include "fetch/set_merge.h"
#include "fetch/source_cache.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::int64_t kNow = 1798234932; // 2026-12-25 21:42:12 UTC

std::string withChecksum(std::string line) {
    line.resize(68);
    return line + static_cast<char>('0' + zvu::fetch::elementChecksum(line));
}

std::string answerOf(int sets) {
    std::string text;
    for (int i = 0; i < sets; ++i) {
        char catalogue[8];
        std::snprintf(catalogue, sizeof catalogue, "%05d", 10000 + i % 90000);
        text += "SAT " + std::to_string(i) + "\n" +
                withChecksum(std::string("1 ") + catalogue +
                             "U 74089B   26354.41191638  .00000137  00000-0  21265-4 0  900") +
                "\n" +
                withChecksum(std::string("2 ") + catalogue +
                             "  49.0510 234.3364 0003373 295.6587  33.8868 14.1318064267510") +
                "\n";
    }
    return text;
}

void measure(const char* step, int rounds, const std::function<void()>& work) {
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        work();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-28s %9.2f %9.2f\n", step, ms[ms.size() / 2], ms.back());
}

} // namespace

int main(int argc, char** argv) {
    const int sets = argc > 1 ? std::atoi(argv[1]) : 30000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 20;
    if (sets < 1 || rounds < 1) {
        std::fprintf(stderr, "usage: fetch_cache [SETS] [ROUNDS]\n");
        return 64;
    }
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("zvu-fetch-cache-bench-" + std::to_string(::getpid()));
    const zvu::fetch::SourceCache cache(dir);
    const std::string url = "https://example.org/gp.php?GROUP=active&FORMAT=tle";
    const std::string answer = answerOf(sets);
    std::printf("%d sets, %zu bytes, %d rounds\n", sets, answer.size(), rounds);
    std::printf("%-28s %9s %9s\n", "step", "median ms", "max ms");

    measure("read the answer", rounds, [&] {
        if (zvu::fetch::parseElementSets(answer, kNow).sets.size() != static_cast<size_t>(sets))
            std::abort();
    });
    const std::vector<zvu::fetch::ElementSet> parsed =
        zvu::fetch::parseElementSets(answer, kNow).sets;
    measure("merge two sources (copied)", rounds, [&] { zvu::fetch::mergeSets({parsed, parsed}); });
    std::string error;
    measure("store in the cache", rounds, [&] {
        if (!cache.store({url, "\"etag\"", std::nullopt, kNow, answer, {}}, error))
            std::abort();
    });
    zvu::fetch::CachedAnswer loaded;
    measure("load and check the copy", rounds, [&] {
        zvu::fetch::CacheLoad copy = cache.load(url);
        if (!copy.answer)
            std::abort();
        loaded = std::move(*copy.answer);
    });
    measure("renew after a 304", rounds, [&] {
        loaded.answeredAt += 1;
        if (!cache.renew(loaded, error))
            std::abort();
    });

    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024);
    return 0;
}
