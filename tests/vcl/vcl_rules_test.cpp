// Covers: vcl/MemoLines.cpp, vcl/FormSize.h, vcl/DeferredWork.h
// The control layer's rules that hold no widget, tested by themselves: the lines a memo
// makes of text and which of them its cap drops, which size a form was given last, and the
// order deferred work is done in.
#include "DeferredWork.h"
#include "FormSize.h"
#include "MemoLines.h"
#include "memo_cap_cases.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zvu::test {
namespace {

using vcl::DeferredWork;
using vcl::FormSize;
using vcl::MemoLines;

std::vector<std::string> strings(const std::vector<std::string_view>& views) {
    return {views.begin(), views.end()};
}

TEST(MemoLines, EveryLineEndEndsOneLine) {
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {""}},
        {"one", {"one"}},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\n\rb", {"a", "", "b"}}, // LF CR is two ends, not one
        {"a\r\n", {"a", ""}},
        {"\r\n\r\n", {"", "", ""}},
    };
    const MemoLines lines;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(strings(lines.Split(c.text)), c.lines);
    }
}

TEST(MemoLines, CapOnCharactersCutsTheTextToItsLastBytesBeforeSplitting) {
    MemoLines lines;
    lines.SetCap(0, 5);
    EXPECT_EQ(strings(lines.Split("abc\r\ndefgh")), (std::vector<std::string>{"defgh"}));
    EXPECT_EQ(strings(lines.Split("ab\r\ncd")), (std::vector<std::string>{"b", "cd"}));
    EXPECT_EQ(strings(lines.Split("abcde")), (std::vector<std::string>{"abcde"}));
}

TEST(MemoLines, CapDropsTheOldestLinesAndGivesThemBack) {
    for (const MemoCapCase& test : memoCapCases()) {
        SCOPED_TRACE(std::to_string(test.maxLines) + " lines, " + std::to_string(test.maxChars) +
                     " characters");
        MemoLines lines;
        lines.SetCap(test.maxLines, test.maxChars);
        std::vector<std::string> added;
        std::vector<std::string> dropped;
        for (const std::string& text : test.added) {
            for (const std::string_view line : lines.Split(text)) {
                lines.Push(line, line.size());
                added.emplace_back(line);
            }
            for (std::string& line : lines.DropOverCap())
                dropped.push_back(std::move(line));
        }
        EXPECT_EQ(lines.Lines(), test.kept);
        EXPECT_EQ(lines.Count(), test.kept.size());
        // Oldest first, and exactly what is no longer kept.
        dropped.insert(dropped.end(), test.kept.begin(), test.kept.end());
        EXPECT_EQ(dropped, added);
    }
}

TEST(MemoLines, NewestLineStaysWhateverItsLengthAndNoCapKeepsAll) {
    MemoLines lines;
    lines.SetCap(1, 3);
    lines.Push("old", 3);
    lines.Push("much longer than the cap", 24);
    EXPECT_EQ(lines.DropOverCap(), (std::vector<std::string>{"old"}));
    EXPECT_EQ(lines.Lines(), (std::vector<std::string>{"much longer than the cap"}));

    lines.SetCap(-1, -1); // below 0 counts as no limit
    for (int i = 0; i < 100; ++i)
        lines.Push("line", 4);
    EXPECT_TRUE(lines.DropOverCap().empty());
    EXPECT_EQ(lines.Count(), 101u);

    lines.Clear();
    EXPECT_TRUE(lines.Empty());
    lines.SetCap(0, 4);
    lines.Push("abcd", 4);
    EXPECT_TRUE(lines.DropOverCap().empty()) << "the cleared lines count no more";
}

TEST(FormSize, NewestCallForASideDecidesBetweenOuterAndClientSize) {
    FormSize size;
    EXPECT_EQ(size.OuterWidth(), std::nullopt);
    EXPECT_EQ(size.ClientWidth(), 0);

    size.SetClientWidth(200);
    size.SetWidth(327);
    size.SetClientHeight(100);
    EXPECT_EQ(size.OuterWidth(), 327);
    EXPECT_EQ(size.OuterHeight(), std::nullopt);
    EXPECT_EQ(size.ClientHeight(), 100);

    size.SetHeight(275);
    size.SetClientWidth(150);
    EXPECT_EQ(size.OuterWidth(), std::nullopt) << "the client width came last";
    EXPECT_EQ(size.ClientWidth(), 150);
    EXPECT_EQ(size.OuterHeight(), 275) << "each side by itself";
}

TEST(DeferredWork, RunsInOrderAndWorkAddedMeanwhileWaitsForTheNextRun) {
    DeferredWork work;
    std::string done;
    work.Add([&] { done += 'a'; });
    work.Add([&] {
        done += 'b';
        work.Add([&] { done += 'c'; });
    });
    work.Run();
    EXPECT_EQ(done, "ab");
    work.Run();
    EXPECT_EQ(done, "abc");
    work.Run();
    EXPECT_EQ(done, "abc") << "each step once";
}

} // namespace
} // namespace zvu::test
