// Covers: fetch/upload_time.cpp
// The upload's length as zvufetch tells it, against the updater's dialogue as its own tests
// pin it (tests/support/updater_dialogue.h), and in words.
#include "fetch/upload_time.h"
#include "tests/support/updater_dialogue.h"

#include <gtest/gtest.h>

namespace zvu::test {
namespace {

using std::chrono::milliseconds;

// The dialogue from the first key to the end of the upload: the gaps after every send up to
// the "Q" that closes it, and the half second the updater waits before the first key.
milliseconds dialogueLength(std::size_t sets, std::size_t frequencyLines) {
    const std::vector<Send> sends = expectedSends(std::vector<std::string>(3 * sets, "line"),
                                                  std::vector<std::string>(frequencyLines, "f"));
    milliseconds total{500};
    for (const Send& send : sends) {
        total += send.gapAfter;
        if (send.flushesSettings)
            break;
    }
    return total;
}

TEST(UploadTime, IsTheUpdatersDialogue) {
    for (const auto& [sets, frequencyLines] :
         {std::pair<std::size_t, std::size_t>{1, 1}, {2, 20}, {300, 0}, {2400, 35}}) {
        SCOPED_TRACE(sets);
        EXPECT_EQ(fetch::uploadDuration(sets, frequencyLines),
                  dialogueLength(sets, frequencyLines));
    }
}

TEST(UploadTime, InWords) {
    const struct {
        long long ms;
        const char* words;
    } cases[] = {
        {24250, "24 s"},          {59499, "59 s"},          {59500, "1 min"},
        {250750, "4 min 11 s"},   {1822750, "30 min 23 s"}, {3600000, "1 h"},
        {22702750, "6 h 18 min"}, {3629000, "1 h"},         {3631000, "1 h 1 min"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fetch::durationWords(milliseconds(c.ms)), c.words) << c.ms;
}

} // namespace
} // namespace zvu::test
