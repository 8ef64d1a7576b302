// The checker itself: a whole script passes, and each kind of fault is found at its line.
#include "support/script_checker.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace velundra::testing {
namespace {

// Builds the bytes the checker reads: each line gets CR LF appended, the last one too. An empty
// vector gives an empty string, and the 102 lines of GoodScript end in a final CR LF that the
// "last line without CR LF" fault strips again.
std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

// Seven sections with one asset of each kind, a track that uses them, a highlight with two
// buttons that reach each other, and a palette its scene names. Line numbers are 1-based.
std::vector<std::string> GoodScript() {
    // Depth is the count of leading TABs, and each Item= or list key opens a brace block one TAB
    // deeper. Names cross-refer: track streams name Data Folder assets, the scene names a palette
    // of the List section, and the two buttons name each other. Only the Version section closes
    // with "}" and four blanks; every other top-level closer is a bare "}", as the "version
    // closer" and "other closer with blanks" faults require.
    return {
        "Object=Version",                          // 1
        "{",                                       // 2
        "\tName=MODIFIER VERSION",                 // 3
        "}    ",                                   // 4
        "Object=Data Folder",                      // 5
        "{",                                       // 6
        "\tName=Data",                             // 7
        "\tData=List",                             // 8
        "\t{",                                     // 9
        "\t\tItem=Data Folder",                    // 10
        "\t\t{",                                   // 11
        "\t\t\tName=Video Assets",                 // 12
        "\t\t\tData=List",                         // 13
        "\t\t\t{",                                 // 14
        "\t\t\t\tItem=Video",                      // 15
        "\t\t\t\t{",                               // 16
        "\t\t\t\t\tName=VTS_1_001",                // 17
        "\t\t\t\t\tFile=Z:\\w\\NEW_M2V\\001.m2v",  // 18
        "\t\t\t\t}",                               // 19
        "\t\t\t\tItem=Encoded Still",              // 20
        "\t\t\t\t{",                               // 21
        "\t\t\t\t\tName=Title_Dummy",              // 22
        "\t\t\t\t}",                               // 23
        "\t\t\t\tItem=AC3 Audio",                  // 24
        "\t\t\t\t{",                               // 25
        "\t\t\t\t\tName=VTS_1_1_001_80",           // 26
        "\t\t\t\t}",                               // 27
        "\t\t\t\tItem=Sub-Picture",                // 28
        "\t\t\t\t{",                               // 29
        "\t\t\t\t\tName=Sub_1",                    // 30
        "\t\t\t\t}",                               // 31
        "\t\t\t}",                                 // 32
        "\t\t}",                                   // 33
        "\t}",                                     // 34
        "}",                                       // 35
        "Object=Track Folder",                     // 36
        "{",                                       // 37
        "\tTracks=List",                           // 38
        "\t{",                                     // 39
        "\t\tItem=Video Track",                    // 40
        "\t\t{",                                   // 41
        "\t\t\tName=VTS_1_001_t",                  // 42
        "\t\t\tAudio Play=List",                   // 43
        "\t\t\t{",                                 // 44
        "\t\t\t\tItem=Audio Play",                 // 45
        "\t\t\t\t{",                               // 46
        "\t\t\t\t\tData=VTS_1_1_001_80",           // 47
        "\t\t\t\t}",                               // 48
        "\t\t\t\tItem=Sub-Picture Play",           // 49
        "\t\t\t\t{",                               // 50
        "\t\t\t\t\tData=Sub_1",                    // 51
        "\t\t\t\t}",                               // 52
        "\t\t\t\tItem=Highlight Play",             // 53
        "\t\t\t\t{",                               // 54
        "\t\t\t\t\tData=",                         // 55
        "\t\t\t\t\tItem=Button",                   // 56
        "\t\t\t\t\t{",                             // 57
        "\t\t\t\t\t\tName=Button_1",               // 58
        "\t\t\t\t\t\tLeft Button=Button_2",        // 59
        "\t\t\t\t\t}",                             // 60
        "\t\t\t\t\tItem=Button",                   // 61
        "\t\t\t\t\t{",                             // 62
        "\t\t\t\t\t\tName=Button_2",               // 63
        "\t\t\t\t\t\tRight Button=Button_1",       // 64
        "\t\t\t\t\t}",                             // 65
        "\t\t\t\t}",                               // 66
        "\t\t\t\tItem=Scene",                      // 67
        "\t\t\t\t{",                               // 68
        "\t\t\t\t\tName=VTS_1_001_t_scn_1",        // 69
        "\t\t\t\t\tColor Palette=Palette_1",       // 70
        "\t\t\t\t}",                               // 71
        "\t\t\t\tItem=Main Video Play",            // 72
        "\t\t\t\t{",                               // 73
        "\t\t\t\t\tData=VTS_1_001",                // 74
        "\t\t\t\t}",                               // 75
        "\t\t\t\tItem=Still Menu Play",            // 76
        "\t\t\t\t{",                               // 77
        "\t\t\t\t\tData=Title_Dummy",              // 78
        "\t\t\t\t}",                               // 79
        "\t\t\t}",                                 // 80
        "\t\t}",                                   // 81
        "\t}",                                     // 82
        "}",                                       // 83
        "Object=Scenario",                         // 84
        "{",                                       // 85
        "}",                                       // 86
        "Object=Project Info",                     // 87
        "{",                                       // 88
        "\tTitle Key=List",                        // 89
        "\t{",                                     // 90
        "\t}",                                     // 91
        "}",                                       // 92
        "Object=Default Setting",                  // 93
        "{",                                       // 94
        "}",                                       // 95
        "Object=List",                             // 96
        "{",                                       // 97
        "\tItem=Color Palette",                    // 98
        "\t{",                                     // 99
        "\t\tName=Palette_1",                      // 100
        "\t}",                                     // 101
        "}",                                       // 102
    };
}

std::vector<std::string> With(std::vector<std::string> lines, std::size_t line, std::string text) {
    lines.at(line - 1) = std::move(text);
    return lines;
}

// Deletes line `line` (from 1), which must lie between 1 and the line count; every later line
// moves up by one.
std::vector<std::string> Without(std::vector<std::string> lines, std::size_t line) {
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(line - 1));
    return lines;
}

TEST(ScriptChecker, AWholeScriptPassesWithItsNamesCollectedByKind) {
    const ScriptCheck check = CheckScript(Join(GoodScript()));
    EXPECT_TRUE(check.Ok()) << check.Report();
    // Each of the 102 lines counts once, and the CR LF after the last line does not start a 103rd.
    EXPECT_EQ(check.lineCount, 102);
    // The seven top-level Object= blocks, one per section.
    ASSERT_EQ(check.sections.size(), 7u);
    using Names = std::vector<std::string>;
    // Names are filed by kind: Item=Video gives "video asset", Encoded Still gives "still asset",
    // AC3 Audio gives "audio asset" and Sub-Picture gives "sub-picture asset".
    EXPECT_EQ(check.names.at("video asset"), Names{"VTS_1_001"});
    EXPECT_EQ(check.names.at("still asset"), Names{"Title_Dummy"});
    EXPECT_EQ(check.names.at("audio asset"), Names{"VTS_1_1_001_80"});
    EXPECT_EQ(check.names.at("sub-picture asset"), Names{"Sub_1"});
    EXPECT_EQ(check.names.at("track"), Names{"VTS_1_001_t"});
    EXPECT_EQ(check.names.at("scene"), Names{"VTS_1_001_t_scn_1"});
    // Buttons are listed in script order, and both come from the one Highlight Play.
    EXPECT_EQ(check.names.at("button"), (Names{"Button_1", "Button_2"}));
    EXPECT_EQ(check.names.at("palette"), Names{"Palette_1"});
    // A section's bytes run from its Object= line through its closer and keep each CR LF: three
    // lines here.
    EXPECT_EQ(check.SectionBytes("Scenario"), "Object=Scenario\r\n{\r\n}\r\n");
    // The Data list holds one child block, the Video Assets folder. The four assets sit one level
    // deeper and are not counted here.
    EXPECT_EQ(check.Section("Data Folder")->Child("Data")->children.size(), 1u);
}

// All seven sections, empty and in the expected order. The Version section keeps its closer with
// four blanks, so an empty body alone must not be a fault.
TEST(ScriptChecker, EmptySectionsPass) {
    std::string text;
    for (const char* type : {"Version", "Data Folder", "Track Folder", "Scenario", "Project Info",
                             "Default Setting", "List"}) {
        text += std::string("Object=") + type + "\r\n{\r\n" +
                (std::string(type) == "Version" ? "}    " : "}") + "\r\n";
    }
    const ScriptCheck check = CheckScript(text);
    EXPECT_TRUE(check.Ok()) << check.Report();
}

// One broken script, the line (from 1) where a problem must be reported, and a substring that the
// problem's message must contain.
struct Fault {
    const char* name;
    std::string bytes;
    std::int64_t line;
    const char* message;  // a part of the problem's text
};

// Same bytes as Join, named for the fault table.
std::string Bytes(const std::vector<std::string>& lines) {
    return Join(lines);
}

TEST(ScriptChecker, EachFaultIsFoundAtItsLine) {
    const std::vector<std::string> good = GoodScript();
    std::string noLastEnd = Bytes(good);
    noLastEnd.resize(noLastEnd.size() - 2);
    std::string lfOnly = Bytes(good);
    lfOnly.replace(lfOnly.find("\tName=Data\r\n"), 12, "\tName=Data\n");
    const std::vector<Fault> faults = {
        {"byte-order mark", "\xEF\xBB\xBF" + Bytes(good), 1, "byte-order mark"},
        {"last line without CR LF", noLastEnd, 102, "last line does not end with CR LF"},
        {"LF alone", lfOnly, 7, "LF alone"},
        {"too deep", Bytes(With(good, 17, "\t\t\t\t\t\tName=VTS_1_001")), 17,
         "depth 6, expected 5"},
        {"brace at another depth", Bytes(With(good, 16, "\t\t\t{")), 16,
         "opening brace at depth 3"},
        {"closing brace at another depth", Bytes(With(good, 19, "\t\t\t\t\t}")), 19,
         "closing brace at depth 5"},
        {"brace never closed", Bytes(Without(good, 101)), 96, "never closed"},
        {"stray closing brace", Bytes(With(good, 86, "}\r\n}")), 87, "without an open block"},
        {"neither brace nor key", Bytes(With(good, 7, "\tName Data")), 7, "neither a brace nor"},
        {"blanks for an indent", Bytes(With(good, 7, "\t Name=Data")), 7, "indented with blanks"},
        {"blank before =", Bytes(With(good, 7, "\tName =Data")), 7, "blank before"},
        {"TAB in a value", Bytes(With(good, 18, "\t\t\t\t\tFile=a\tb")), 18, "TAB inside the line"},
        {"undefined Windows-1252 byte", Bytes(With(good, 12, "\t\t\tName=Video\x81")), 12,
         "no Windows-1252"},
        {"empty line", Bytes(With(good, 86, "}\r\n")), 87, "empty line"},
        {"version closer", Bytes(With(good, 4, "}")), 4, "closes with \"}\", expected \"}    \""},
        {"other closer with blanks", Bytes(With(good, 86, "}  ")), 86, "expected \"}\""},
        {"inner closer with blanks", Bytes(With(good, 91, "\t}  ")), 91, "blanks after a closing"},
        {"line outside a section", Bytes(With(good, 86, "}\r\nName=stray")), 87,
         "outside every section"},
        {"sections out of order",
         [&] {
             // Scenario and Project Info trade places, and the other sections stay where they
             // were.
             std::vector<std::string> swapped = good;
             // Scenario (84-86) after Project Info (87-92).
             std::vector<std::string> scenario(swapped.begin() + 83, swapped.begin() + 86);
             swapped.erase(swapped.begin() + 83, swapped.begin() + 86);
             swapped.insert(swapped.begin() + 89, scenario.begin(), scenario.end());
             return Bytes(swapped);
         }(),
         84, "section 4 is \"Object=Project Info\", expected \"Object=Scenario\""},
        {"missing section", Bytes(std::vector<std::string>(good.begin(), good.begin() + 95)), 95,
         "section 7 \"Object=List\" is missing"},
        {"asset without a name", Bytes(With(good, 30, "\t\t\t\t\tComment=")), 28,
         "has no Name= line"},
        {"duplicate asset", Bytes(With(good, 22, "\t\t\t\t\tName=VTS_1_001")), 22, "duplicate"},
        {"main stream to a missing asset", Bytes(With(good, 74, "\t\t\t\t\tData=VTS_1_002")), 74,
         "main video stream: \"VTS_1_002\" is no declared video asset"},
        {"main stream to a still", Bytes(With(good, 74, "\t\t\t\t\tData=Title_Dummy")), 74,
         "(declared as still asset)"},
        {"still stream to a video asset", Bytes(With(good, 78, "\t\t\t\t\tData=VTS_1_001")), 78,
         "is no declared still asset"},
        {"audio to a video asset", Bytes(With(good, 47, "\t\t\t\t\tData=VTS_1_001")), 47,
         "audio stream"},
        {"sub-picture to an audio asset", Bytes(With(good, 51, "\t\t\t\t\tData=VTS_1_1_001_80")),
         51, "sub-picture stream"},
        {"empty stream reference", Bytes(With(good, 47, "\t\t\t\t\tData=")), 47, "empty reference"},
        {"unknown palette", Bytes(With(good, 70, "\t\t\t\t\tColor Palette=Palette_2")), 70,
         "scene palette"},
        {"unknown neighbour", Bytes(With(good, 59, "\t\t\t\t\t\tLeft Button=Button_3")), 59,
         "left neighbour"},
    };
    // Each fault is checked on its own. SCOPED_TRACE tags any failure with the fault's name.
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        const ScriptCheck check = CheckScript(fault.bytes);
        bool found = false;
        for (const ScriptProblem& p : check.problems) {
            // Other problems may be reported as well. The test needs just one with the same line
            // and a message containing the expected text.
            found = found ||
                    (p.line == fault.line && p.message.find(fault.message) != std::string::npos);
        }
        EXPECT_TRUE(found) << "expected at line " << fault.line << ": " << fault.message
                           << "\nfound:\n"
                           << check.Report();
    }
}

// A scenario whose chains link one another, whose cells play scenes of the track folder
// (two cells may play one scene, and share its name) and whose menu track list names a
// track: the whole script passes, and each broken link is found.
std::vector<std::string> ScenarioScript() {
    // Each pair is a depth in TABs and a line's text. The good form passes with empty references
    // (the second command's "To Action=", both "Next PGC=" keys when empty, "Goup PGC="), with two
    // cells of one name and scene, and with references to chains and titles declared further down.
    // Both "Reference List" keys hold bare Item= names: a track for the menu track list, a program
    // for Part of Title.
    const std::vector<std::pair<int, std::string>> scenario = {
        {0, "Object=Scenario"},
        {0, "{"},
        {1, "First PGC=First PGC"},
        {1, "{"},
        {2, "Name=First PGC"},
        {2, "Pre Command=List"},
        {2, "{"},
        {3, "Item=Command"},
        {3, "{"},
        {4, "Name=First PGC_cmd_1"},
        {4, "To Action=VTS_1_T_1"},
        {3, "}"},
        {2, "}"},
        {2, "Next PGC="},
        {1, "}"},
        {1, "Video Manager=Video Manager"},
        {1, "{"},
        {2, "Name=VideoManager"},
        {2, "Language List=List"},
        {2, "{"},
        {3, "Item=Language"},
        {3, "{"},
        {4, "Name=en"},
        {4, "PGC List=List"},
        {4, "{"},
        {5, "Item=PGC"},
        {5, "{"},
        {6, "Name=VID_en_P_1"},
        {6, "Pre Command=List"},
        {6, "{"},
        {7, "Item=Command"},
        {7, "{"},
        {8, "Name=VM_en_P_1_Pr_1"},
        {8, "To Action=VID_en_P_2"},
        {7, "}"},
        {7, "Item=Command"},
        {7, "{"},
        {8, "Name=VM_en_P_1_Pr_2"},
        {8, "To Action="},
        {7, "}"},
        {6, "}"},
        {6, "Next PGC=VID_en_P_2"},
        {6, "Goup PGC="},
        {6, "Program List=List"},
        {6, "{"},
        {7, "Item=Program"},
        {7, "{"},
        {8, "Name=VID_en_P_1_G_1"},
        {8, "Cell List=List"},
        {8, "{"},
        {9, "Item=Cell"},
        {9, "{"},
        {10, "Name=VTS_1_001_t_scn_1_c"},
        {10, "Linked Scene=VTS_1_001_t_scn_1"},
        {9, "}"},
        {9, "Item=Cell"},
        {9, "{"},
        {10, "Name=VTS_1_001_t_scn_1_c"},
        {10, "Linked Scene=VTS_1_001_t_scn_1"},
        {9, "}"},
        {8, "}"},
        {7, "}"},
        {6, "}"},
        {5, "}"},
        {5, "Item=PGC"},
        {5, "{"},
        {6, "Name=VID_en_P_2"},
        {6, "Prev PGC=VID_en_P_1"},
        {5, "}"},
        {4, "}"},
        {3, "}"},
        {2, "}"},
        {2, "Menu Track List=Reference List"},
        {2, "{"},
        {3, "Item=VTS_1_001_t"},
        {2, "}"},
        {1, "}"},
        {1, "VTS List=List"},
        {1, "{"},
        {2, "Item=VTS"},
        {2, "{"},
        {3, "Name=VTS_1"},
        {3, "Title List=List"},
        {3, "{"},
        {4, "Item=Title"},
        {4, "{"},
        {5, "Name=VTS_1_T_1"},
        {5, "PGC List=List"},
        {5, "{"},
        {6, "Item=PGC"},
        {6, "{"},
        {7, "Name=VTS_1_T_1_P_1"},
        {7, "Program List=List"},
        {7, "{"},
        {8, "Item=Program"},
        {8, "{"},
        {9, "Name=VTS_1_T_1_P_1_G_1"},
        {8, "}"},
        {7, "}"},
        {6, "}"},
        {5, "}"},
        {5, "Part of Title=Reference List"},
        {5, "{"},
        {6, "Item=VTS_1_T_1_P_1_G_1"},
        {5, "}"},
        {4, "}"},
        {3, "}"},
        {2, "}"},
        {1, "}"},
        {0, "}"},
    };
    std::vector<std::string> lines = GoodScript();
    lines.erase(lines.begin() + 83, lines.begin() + 86);  // the empty scenario, lines 84-86
    std::vector<std::string> written;
    for (const auto& [depth, text] : scenario) {
        // The depth becomes that many leading TABs.
        written.push_back(std::string(static_cast<std::size_t>(depth), '\t') + text);
    }
    lines.insert(lines.begin() + 83, written.begin(), written.end());
    return lines;
}

// The line (from 1) of the scenario script that holds the text after its indent.
std::size_t LineOf(const std::vector<std::string>& lines, const std::string& text) {
    // Compares each line without its leading TABs and returns the first match, so a repeated text
    // addresses its first occurrence. For "Linked Scene=VTS_1_001_t_scn_1" that is the first cell.
    // A line made only of TABs, or empty, makes substr throw out_of_range, and so does a text that
    // no line holds.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].substr(lines[i].find_first_not_of('\t')) == text) {
            return i + 1;
        }
    }
    throw std::out_of_range(text);
}

// The line with its text replaced, keeping its indent.
std::vector<std::string> Replaced(std::vector<std::string> lines, const std::string& text,
                                  const std::string& by) {
    // Only the text after the indent changes, so the line stays at its depth. The line count does
    // not change either, so line numbers found on the unchanged script still apply.
    const std::size_t n = LineOf(lines, text);
    std::string& line = lines.at(n - 1);
    line = line.substr(0, line.find_first_not_of('\t')) + by;
    return lines;
}

TEST(ScriptChecker, TheScenarioLinksItsChainsAndTheTrackFoldersScenesAndTracks) {
    const std::vector<std::string> good = ScenarioScript();
    const ScriptCheck check = CheckScript(Join(good));
    EXPECT_TRUE(check.Ok()) << check.Report();
    // Chains are listed in script order: the first-play chain, the two menu chains, then the
    // title's chain.
    EXPECT_EQ(check.names.at("program chain"),
              (std::vector<std::string>{"First PGC", "VID_en_P_1", "VID_en_P_2", "VTS_1_T_1_P_1"}));
    // Both cells count although they share one name and one scene.
    EXPECT_EQ(check.names.at("cell").size(), 2u);
    // The Title item is filed as a title, not a chain, which is why the "a title is no chain"
    // fault below fails.
    EXPECT_EQ(check.names.at("title"), (std::vector<std::string>{"VTS_1_T_1"}));
    // Nothing is left in deferred, though several references name chains and titles declared later
    // in the script.
    EXPECT_TRUE(check.deferred.empty());

    // A fault names the line by its text without indent, and its expected line is where that text
    // stands in the unchanged script.
    struct ScenarioFault {
        const char* name;
        std::string line;  // the text replaced
        std::string by;
        const char* message;
    };
    // The messages show the checker naming the kind it wanted and, where the name exists under
    // another kind, that kind in brackets. VTS_1_T_1 is a title, so it fails as a next chain.
    // "Name=VID_en_P_2" renamed to VID_en_P_1 gives a duplicate at the second chain's line.
    const std::vector<ScenarioFault> faults = {
        {"command to a chain the unit lacks", "To Action=VID_en_P_2", "To Action=VID_en_P_3",
         "command target: \"VID_en_P_3\" is no declared program chain or program or cell or title"},
        {"next link to a missing chain", "Next PGC=VID_en_P_2", "Next PGC=VID_en_P_9",
         "next program chain"},
        {"a title is no chain", "Next PGC=VID_en_P_2", "Next PGC=VTS_1_T_1", "next program chain"},
        {"previous link to a program", "Prev PGC=VID_en_P_1", "Prev PGC=VID_en_P_1_G_1",
         "(declared as program)"},
        {"go-up link to the resume chain the scenario lacks", "Goup PGC=", "Goup PGC=_Resume_",
         "go-up program chain"},
        {"cell without its scene", "Linked Scene=VTS_1_001_t_scn_1",
         "Linked Scene=VTS_1_001_t_scn_2", "cell scene"},
        {"cell without a scene", "Linked Scene=VTS_1_001_t_scn_1",
         "Linked Scene=", "cell scene: empty reference"},
        {"menu track the track folder lacks", "Item=VTS_1_001_t", "Item=VTS_1_002_t", "menu track"},
        {"first play to a title the disc lacks", "To Action=VTS_1_T_1", "To Action=VTS_1_T_2",
         "command target: \"VTS_1_T_2\" is no declared"},
        {"part of a title that is no program", "Item=VTS_1_T_1_P_1_G_1", "Item=VTS_1_T_1_P_1",
         "part of title: \"VTS_1_T_1_P_1\" is no declared program (declared as program chain)"},
        {"two chains of one name", "Name=VID_en_P_2", "Name=VID_en_P_1", "duplicate name"},
    };
    for (const ScenarioFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        const std::vector<std::string> lines = Replaced(good, fault.line, fault.by);
        // Replaced changes one line without adding any, so the position found in the unchanged
        // script is the faulty line's position.
        const std::int64_t at = static_cast<std::int64_t>(LineOf(good, fault.line));
        const ScriptCheck broken = CheckScript(Join(lines));
        bool found = false;
        for (const ScriptProblem& p : broken.problems) {
            // As above, one matching problem among all those reported is enough.
            found = found || (p.line == at && p.message.find(fault.message) != std::string::npos);
        }
        EXPECT_TRUE(found) << "expected at line " << at << ": " << fault.message << "\nfound:\n"
                           << broken.Report();
    }
}

// The first highlight must still pass when a second one has a button of the same name. Then a
// neighbour named only in the second highlight must be refused, and only that neighbour.
TEST(ScriptChecker, AButtonNeighbourMustLieInItsOwnHighlight) {
    // A second highlight with a button of the same name: names are unique per highlight,
    // and a neighbour in the first highlight cannot name a button of the second.
    std::vector<std::string> lines = GoodScript();
    // This highlight has no Data= line. Its Button_1 repeats a name of the first highlight and
    // names itself as its down neighbour.
    const std::vector<std::string> second = {
        "\t\t\t\tItem=Highlight Play",
        "\t\t\t\t{",
        "\t\t\t\t\tItem=Button",
        "\t\t\t\t\t{",
        "\t\t\t\t\t\tName=Button_1",
        "\t\t\t\t\t\tDown Button=Button_1",
        "\t\t\t\t\t}",
        "\t\t\t\t\tItem=Button",
        "\t\t\t\t\t{",
        "\t\t\t\t\t\tName=Button_9",
        "\t\t\t\t\t}",
        "\t\t\t\t}",
    };
    lines.insert(lines.begin() + 66, second.begin(), second.end());
    EXPECT_TRUE(CheckScript(Join(lines)).Ok()) << CheckScript(Join(lines)).Report();

    lines.at(58) = "\t\t\t\t\t\tLeft Button=Button_9";  // line 59, in the first highlight
    const ScriptCheck check = CheckScript(Join(lines));
    // Exactly one problem: the changed neighbour. The repeated names across the two highlights add
    // none.
    ASSERT_EQ(check.problems.size(), 1u) << check.Report();
    EXPECT_EQ(check.problems[0].line, 59);
    EXPECT_NE(check.problems[0].message.find("of its Highlight Play"), std::string::npos);
}

TEST(ScriptChecker, ASingleSectionIsCheckedWithoutTheOrderAndItsOutsideNames) {
    // The track folder alone: its streams name assets of a data folder that is not there.
    const std::vector<std::string> good = GoodScript();
    const std::string trackFolder =
        Join(std::vector<std::string>(good.begin() + 35, good.begin() + 83));
    // Checked as a whole script this fails: the section order and the references to assets both
    // break.
    EXPECT_FALSE(CheckScript(trackFolder).Ok());
    // With the order left unchecked, it still fails, because its streams name assets of a Data
    // Folder that is not there.
    EXPECT_FALSE(CheckScript(trackFolder, {.wholeScript = false}).Ok());
    // Skipping the order and the references lets it pass.
    const ScriptCheck check = CheckScript(trackFolder, {.wholeScript = false, .references = false});
    EXPECT_TRUE(check.Ok()) << check.Report();
    // Names are still collected, here both buttons of the highlight.
    EXPECT_EQ(check.names.at("button").size(), 2u);
    // The form is checked all the same.
    EXPECT_FALSE(
        CheckScript(trackFolder + "}\r\n", {.wholeScript = false, .references = false}).Ok());
}

TEST(ScriptChecker, AnEmptyFileIsReported) {
    // An empty input yields this one problem alone, with no fault about a missing last line
    // ending.
    const ScriptCheck check = CheckScript("");
    ASSERT_EQ(check.problems.size(), 1u);
    EXPECT_EQ(check.problems[0].message, "the script is empty");
}

}  // namespace
}  // namespace velundra::testing
