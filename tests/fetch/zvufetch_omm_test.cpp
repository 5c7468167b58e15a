// Covers: fetch/ (the built zvufetch), tools/zvsource/fresh_sets.py
// The built zvufetch on orbit mean-elements messages served from 127.0.0.1: CSV and JSON of
// the same sets give the file their two-line form gives, satellites numbered above 99,999 in
// Alpha-5; the names the box knows; every form of a catalogue number; answers that are no
// element data.
#include "fetch/source_cache.h"
#include "tests/fetch/omm_writer.h"
#include "tests/fetch/zvufetch_fixture.h"
#include "tests/support/process_runner.h"

#include <algorithm>
#include <unistd.h>

namespace zvu::test {
namespace {

// An epoch in the past of every run, so the sets of each form are the same.
constexpr const char* kEpoch = "26350.50000000";

// Adds sets made by the demo's script, so that one list can be served in several forms and the
// results compared.
class ZvufetchOmm : public ZvufetchProgram {
protected:
    // What the demo's script writes for these options from the sample element file.
    std::string freshSets(const Strings& options) {
        // The counter gives each script run an output file of its own, as one test calls this
        // several times.
        const fs::path out = config.root() / ("fresh-sets-" + std::to_string(++m_scripts));
        Strings argv = {ZVU_PYTHON, ZVU_FRESH_SETS_SCRIPT};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back(std::string(ZVU_EXAMPLES_DIR) + "/orbs355n.ele");
        ProcessOptions how;
        how.outputFile = out;
        Process script(argv, how);
        EXPECT_TRUE(script.started());
        EXPECT_EQ(script.waitForExit(std::chrono::seconds(60)), 0);
        return script.out();
    }

    // The demo's sets in each form, served as /sets.<form>.
    void serveEveryForm() {
        // Every form is given the same epoch; without that the files could differ for reasons that
        // have nothing to do with the form. Only the two-line form needs the Alpha-5 option to
        // hold the high numbers.
        config.writeFile("served/sets.tle", freshSets({"--alpha5", "--epoch", kEpoch}));
        for (const char* form : {"csv", "json", "json-strings"})
            config.writeFile(std::string("served/sets.") + form,
                             freshSets({"--format", form, "--epoch", kEpoch}));
    }

private:
    int m_scripts = 0;
};

// Expects text with bare newlines; a line that already ended in CRLF would get a second carriage
// return.
std::string withCrLf(const std::string& text) {
    std::string result;
    for (const char c : text)
        result += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return result;
}

// Each entry must hold three strings in this order: name, first line, second line. They are read
// by index without a check.
std::string ommCsvOf(const std::vector<Strings>& sets) {
    std::vector<fetch::OmmRecord> records;
    for (const Strings& set : sets)
        records.push_back(ommFromTwoLines(set[0], set[1], set[2]));
    return ommCsv(records);
}

// Takes the two-line text as the reference and requires the same bytes from all four forms, in
// today's file and in the cached copy.
TEST_F(ZvufetchOmm, CsvAndJsonOfTheSameSetsWriteTheFileOfTheirTwoLineForm) {
    serveEveryForm();
    // The two-line form as the other large public source writes it, numbers above 99,999 in
    // Alpha-5: the file is that text with the box's line ends.
    const std::string expected = withCrLf(readFile(served / "sets.tle"));
    ASSERT_TRUE(contains(expected, "ZO-126\r\n1 T0446U 26201C   26350.50000000 ")) << expected;
    writeSettings({});
    for (const char* form : {"tle", "csv", "json", "json-strings"}) {
        SCOPED_TRACE(form);
        // Without this the second form would find today's file up to date, and the run would not
        // report that it wrote one.
        fs::remove(keps / today());
        const std::string url = server->url(std::string("/sets.") + form);
        const ProgramRun fetched = run({"--source", url});
        ASSERT_EQ(fetched.exitCode, 0) << fetched.out << fetched.err;
        // None of the forms may cause so much as a warning.
        EXPECT_EQ(fetched.err, "");
        EXPECT_TRUE(contains(fetched.out, url + ": 11 sets\nwrote " + today() + ": 11 sets"))
            << fetched.out;
        EXPECT_TRUE(readFile(keps / today()) == expected) << "the file differs";
        // The copy holds the checked sets in the two-line form, whatever form came.
        EXPECT_TRUE(readFile(fetch::SourceCache(cache / "zvu").bodyFileFor(url)) == expected)
            << "the cached copy differs";
        // This run reads the two-line copy instead of the form that was served, and must arrive at
        // the same sets.
        const ProgramRun cached = run({"--source", url});
        EXPECT_TRUE(contains(cached.out, ": cached 0 min ago\nup to date: " + today()))
            << cached.out << cached.err;
    }
}

// Separates where a name comes from and where the orbit lines come from: the lines follow the
// latest epoch, the name follows the order in the test's title. 43017 shows both, with its name
// from the first source and its lines from the second.
TEST_F(ZvufetchOmm, NamesComeFromTheSettingsThenTheElementFileThenTheFirstSource) {
    // The two epochs are one day apart, so it is clear which source's lines must win where both
    // have the satellite.
    const std::string older = "26350.10000000";
    const std::string later = "26351.10000000";
    // The first source names satellites officially; the second is fresher for some.
    config.writeFile("served/official.csv",
                     ommCsvOf({{"OSCAR 7 (AO-7)", line1("07530", older), line2("07530")},
                               {"UO-11 (OSCAR 11)", line1("14781", older), line2("14781")},
                               {"FOX-1B (AO-91)", line1("43017", older), line2("43017")}}));
    // The leading 0 and space mark a name line in the three-line form and must not end up in the
    // name. The last satellite comes in Alpha-5, while [Names] lists it as 270446.
    config.writeFile("served/fresher.txt", setText("0 AO-91", "43017", later) +
                                               setText("0 FOX-1D (AO-92)", "43137", later) +
                                               setText("0 ZO-126", "T0446", later));
    // The box's list so far, a day old; 24278 is in no source today.
    writeElementFile("orbs354n.ele",
                     "OSCAR-7 OLD\r\n" + line1("07530") + "\r\n" + line2("07530") + "\r\n" +
                         "UO-11\r\n" + line1("14781") + "\r\n" + line2("14781") + "\r\n" +
                         "FO-29\r\n" + line1("24278") + "\r\n" + line2("24278") + "\r\n",
                     -24);
    const std::string first = server->url("/official.csv");
    const std::string second = server->url("/fresher.txt");
    writeSettings({"Source1=" + first, "Source2=" + second});
    // Appends a section to the settings just written. The name for 24278 is 25 characters long,
    // one over the limit, and is rejected whole, whereas an overlong name from a source is cut.
    config.writeIni(readFile(config.iniPath()) + "[Names]\r\n07530=AO-07\r\n270446=NEW-SAT\r\n" +
                    "24278=" + std::string(25, 'X') + "\r\n");

    const ProgramRun dry = run({"--dry-run"});
    ASSERT_EQ(dry.exitCode, 0) << dry.out << dry.err;
    // Compared in full, so the rejected name must be the only complaint.
    EXPECT_EQ(dry.err, "zvufetch: [Names] 24278: a name has at most 24 characters, not 25; it "
                       "is not used\n");
    // Five satellites are listed, although the old file and [Names] also know 24278: a satellite
    // that no source gives today is not carried over.
    EXPECT_TRUE(contains(dry.out, "  number  name written              name from\n"
                                  "    7530  AO-07                     [Names]\n"
                                  "   14781  UO-11                     orbs354n.ele\n"
                                  "   43017  FOX-1B (AO-91)            " +
                                      first +
                                      "\n"
                                      "   43137  FOX-1D (AO-92)            " +
                                      second +
                                      "\n"
                                      "  270446  NEW-SAT                   [Names]\n"
                                      "would write " +
                                      today() + ": 5 sets"))
        << dry.out;

    // The dry run wrote nothing, so this run has to create the file, with the names the table
    // announced.
    const ProgramRun written = run();
    ASSERT_EQ(written.exitCode, 0) << written.out << written.err;
    // The lines of the later epoch, under the names the box knows.
    EXPECT_EQ(readFile(keps / today()),
              "AO-07\r\n" + line1("07530", older) + "\r\n" + line2("07530") + "\r\n" + "UO-11\r\n" +
                  line1("14781", older) + "\r\n" + line2("14781") + "\r\n" + "FOX-1B (AO-91)\r\n" +
                  line1("43017", later) + "\r\n" + line2("43017") + "\r\n" + "FOX-1D (AO-92)\r\n" +
                  line1("43137", later) + "\r\n" + line2("43137") + "\r\n" + "NEW-SAT\r\n" +
                  line1("T0446", later) + "\r\n" + line2("T0446") + "\r\n");
}

TEST_F(ZvufetchOmm, SatellitesMatchEveryFormOfTheNumberWhateverTheSourceWrote) {
    serveEveryForm();
    // Two satellites, each asked for in two spellings: 7530 with and without its leading zero, and
    // 270446 as a number and in Alpha-5. The table must show the plain number for both spellings.
    const struct {
        const char* wanted;
        const char* listed;
    } cases[] = {{"7530", "    7530  AO-07 "},
                 {"07530", "    7530  AO-07 "},
                 {"270446", "  270446  ZO-126 "},
                 {"T0446", "  270446  ZO-126 "}};
    for (const auto& c : cases) {
        // The CSV carries the plain number and the two-line form carries Alpha-5, so the wanted
        // number meets both ways of writing it in a source.
        for (const char* form : {"csv", "tle"}) {
            SCOPED_TRACE(std::string(c.wanted) + " from " + form);
            const std::string url = server->url(std::string("/sets.") + form);
            // The setting and the option take the same list.
            writeSettings({"Source1=" + url, std::string("Satellites=") + c.wanted});
            // Wrapping csv in a std::string makes this compare text; two character pointers would
            // be compared by address.
            const ProgramRun chosen =
                run(form == std::string("csv") ? Strings{"--dry-run"}
                                               : Strings{"--dry-run", "--satellites", c.wanted});
            EXPECT_EQ(chosen.exitCode, 0) << chosen.out << chosen.err;
            EXPECT_EQ(chosen.err, "");
            EXPECT_TRUE(contains(chosen.out, c.listed)) << chosen.out;
            // The comma after the singular makes sure that exactly one satellite was chosen out of
            // the eleven.
            EXPECT_TRUE(contains(chosen.out, "would write " + today() + ": 1 set,")) << chosen.out;
        }
    }
}

TEST_F(ZvufetchOmm, NoGpDataAndCutDocumentsAreNoElementData) {
    serveEveryForm();
    const std::string json = readFile(served / "sets.json");
    const std::string csv = readFile(served / "sets.csv");
    // The cuts are made in the files and the server sends those files whole, so only the text can
    // show that something is missing.
    config.writeFile("served/cut.json", json.substr(0, json.size() / 2));
    // Three characters off the end spoil only the close of the document. The case still expects no
    // element file and no copy, not the records in front of the cut.
    config.writeFile("served/cut-at-the-end.json", json.substr(0, json.size() - 3));
    // Nine characters off the end leave the last line unfinished, which counts as a cut answer
    // with exit code 3, where the cut JSON documents give 4.
    config.writeFile("served/cut.csv", csv.substr(0, csv.size() - 9));
    // The second route serves sound sets under the content type of a web page, so the header alone
    // must be enough to refuse them.
    setRoutes(R"({"/none": {"body": "No GP data found"},
                  "/page.csv": {"body_file": "served/sets.csv",
                                "headers": {"Content-Type": "text/html"}}})");
    const struct {
        const char* path;
        int exitCode;
        const char* problem;
    } cases[] = {
        {"/none", 4, "skipped: the answer holds neither two-line element sets nor OMM records"},
        {"/cut.json", 4, "no valid element set in the answer (HTTP 200"},
        {"/cut-at-the-end.json", 4, ": line 11: skipped: "},
        {"/cut.csv", 3, "answer cut short: its "},
        {"/page.csv", 4, "the answer is a web page (HTTP 200, Content-Type text/html)"},
    };
    writeSettings({});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const ProgramRun bad = run({"--source", server->url(c.path)});
        EXPECT_EQ(bad.exitCode, c.exitCode) << bad.out << bad.err;
        EXPECT_TRUE(contains(bad.err, c.problem)) << bad.err;
        EXPECT_EQ(entriesOf(keps), std::set<std::string>{"Freq.dat"});
        EXPECT_EQ(entriesOf(cache / "zvu"), std::set<std::string>{}) << "no copy of bad data";
    }
}

// Fourteen records go in: one with an overlong name that is kept, twelve with an impossible
// inclination and one with a number too high. That makes 13 dropped and 14 messages due, of which
// ten are listed and four counted.
TEST_F(ZvufetchOmm, RecordsDroppedOrRenamedAreListedTenAndEscaped) {
    std::vector<fetch::OmmRecord> records{ommFromTwoLines(std::string(30, 'L'), line1(), line2())};
    for (int i = 0; i < 12; ++i) {
        const std::string number = std::to_string(20000 + i);
        fetch::OmmRecord bad = ommFromTwoLines("BAD\x1b[2J CAF\xC3\x89 " + std::to_string(i),
                                               line1(number), line2(number));
        // An inclination ends at 180 degrees, so this value alone makes an otherwise good record
        // invalid.
        bad.inclination = "181.2";
        records.push_back(bad);
    }
    records.push_back(ommFromTwoLines("FAR OUT", line1("14781"), line2("14781")));
    // The highest number Alpha-5 can write is Z9999, which is 339999. This is the first one beyond
    // it, so the two-line file has no way to hold the satellite.
    records.back().noradCatId = "340000";
    config.writeFile("served/flood.csv", ommCsv(records));
    const std::string url = server->url("/flood.csv");
    writeSettings({"Source1=" + url});
    const ProgramRun flood = run();
    EXPECT_EQ(flood.exitCode, 0) << flood.err;
    EXPECT_TRUE(contains(flood.out, url + ": 1 set (13 dropped)")) << flood.out;
    // Ten listed records and the one line that counts the other four.
    EXPECT_EQ(std::count(flood.err.begin(), flood.err.end(), '\n'), 11) << flood.err;
    // The escape character comes out as a question mark here, while the bytes of the accented
    // letter are written out as hex.
    EXPECT_TRUE(contains(flood.err, "dropped 'BAD?[2J CAF\\xc3\\x89 0': ")) << flood.err;
    EXPECT_TRUE(contains(flood.err, url + ": line 2: '" + std::string(30, 'L') +
                                        "': name cut to 24 characters: '" + std::string(24, 'L') +
                                        "'\n"))
        << flood.err;
    EXPECT_TRUE(contains(flood.err, url + ": 4 more sets dropped or changed, not listed"))
        << flood.err;
    // The cast matters where char is signed: without it a byte such as 0xc3 would be negative and
    // pass the comparison.
    EXPECT_TRUE(std::none_of(flood.err.begin(), flood.err.end(), [](char c) {
        return c == '\x1b' || static_cast<unsigned char>(c) >= 0x80;
    })) << flood.err;
    // Only the first record survives, with its 30-character name cut to 24.
    EXPECT_EQ(readFile(keps / today()),
              std::string(24, 'L') + "\r\n" + line1() + "\r\n" + line2() + "\r\n");
}

} // namespace
} // namespace zvu::test
