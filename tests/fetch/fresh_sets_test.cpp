// Covers: tools/zvsource/fresh_sets.py (the demo's simulated source data)
// The demo's sets in every form the simulated source serves, written by the script and read
// here: each form gives the same sets, the one numbered above 99999 in Alpha-5.
#include "fetch/answer_sets.h"
#include "tests/fetch/element_fixtures.h"
#include "tests/support/process_runner.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace zvu::test {
namespace {

// The script's output for these arguments (after the script and before the element file).
std::string freshSets(const std::vector<std::string>& options) {
    const std::filesystem::path out = std::filesystem::temp_directory_path() /
                                      ("zvu-fresh-sets-" + std::to_string(::getpid()) + ".txt");
    std::vector<std::string> argv = {ZVU_PYTHON, ZVU_FRESH_SETS_SCRIPT};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(std::string(ZVU_EXAMPLES_DIR) + "/orbs355n.ele");
    ProcessOptions how;
    how.outputFile = out;
    Process script(argv, how);
    EXPECT_TRUE(script.started());
    EXPECT_EQ(script.waitForExit(std::chrono::seconds(60)), 0);
    const std::string text = script.out();
    std::filesystem::remove(out);
    return text;
}

TEST(FreshSets, EveryFormGivesTheSameSetsWithOneInAlpha5) {
    const fetch::AnswerSets twoLine =
        fetch::parseAnswer(freshSets({"--epoch", "26360.12177901"}), zvu::test::kFixtureNow);
    const fetch::AnswerSets withAlpha5 = fetch::parseAnswer(
        freshSets({"--alpha5", "--epoch", "26360.12177901"}), zvu::test::kFixtureNow);
    ASSERT_EQ(twoLine.parsed.sets.size(), 10u); // the public two-line output leaves it out
    ASSERT_EQ(withAlpha5.parsed.sets.size(), 11u);
    EXPECT_EQ(withAlpha5.parsed.sets.back().catalogue, "T0446");
    EXPECT_EQ(withAlpha5.parsed.sets.back().line1.substr(18, 14), "26360.12177901");

    struct Form {
        const char* option;
        fetch::AnswerFormat format;
    };
    for (const Form& form :
         {Form{"csv", fetch::AnswerFormat::OmmCsv}, Form{"json", fetch::AnswerFormat::OmmJson},
          Form{"json-strings", fetch::AnswerFormat::OmmJson}}) {
        SCOPED_TRACE(form.option);
        const fetch::AnswerSets read =
            fetch::parseAnswer(freshSets({"--format", form.option, "--epoch", "26360.12177901"}),
                               zvu::test::kFixtureNow);
        EXPECT_EQ(read.format, form.format);
        EXPECT_TRUE(read.parsed.dropped.empty());
        ASSERT_EQ(read.parsed.sets.size(), withAlpha5.parsed.sets.size());
        for (std::size_t i = 0; i < read.parsed.sets.size(); ++i) {
            EXPECT_EQ(read.parsed.sets[i].name, withAlpha5.parsed.sets[i].name);
            EXPECT_EQ(read.parsed.sets[i].line1, withAlpha5.parsed.sets[i].line1);
            EXPECT_EQ(read.parsed.sets[i].line2, withAlpha5.parsed.sets[i].line2);
        }
    }
}

} // namespace
} // namespace zvu::test
