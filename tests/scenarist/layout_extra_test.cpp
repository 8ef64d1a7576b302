// The stream attribute blocks of a menu program chain.
#include <gtest/gtest.h>

#include "scenario_test_support.h"
#include "scenarist/scenario_parts.h"

namespace velundra::testing {
namespace {

class LayoutExtraTest : public ScenarioTest {
protected:
    std::string Extra(std::string_view kind, std::int16_t v, std::int16_t j, std::int32_t k) {
        const auto file = dir / "extra.SCP";
        {
            ScriptFile script(file);
            GenerateLayoutExtra(script, kind, v, j, k);
            script.Finish();
        }
        return ReadFile(file);
    }

    // The blocks checked at their depth: inside a section, under one block per level.
    static ScriptCheck CheckBlocks(const std::string& text, int depth) {
        std::string wrapped = "Object=Scenario\r\n{\r\n";
        for (int d = 1; d < depth; ++d) {
            const std::string tabs(static_cast<std::size_t>(d), '\t');
            wrapped += tabs + "Item=Level\r\n" + tabs + "{\r\n";
        }
        wrapped += text;
        for (int d = depth - 1; d >= 1; --d) {
            wrapped += std::string(static_cast<std::size_t>(d), '\t') + "}\r\n";
        }
        return CheckScript(wrapped + "}\r\n", {.wholeScript = false});
    }

    // The block that holds the attribute blocks.
    static const ScriptNode& Holder(const ScriptCheck& check) {
        const ScriptNode* level = check.Section("Scenario");
        while (level->Child("Item") != nullptr) {
            level = level->Child("Item");
        }
        return *level;
    }
};

TEST_F(LayoutExtraTest, EightAudioAndThirtyTwoSubpictureEntriesAtTheChainsDepth) {
    AddTitleSet({{"StillMenu", 1}});
    AddUnit(DiscVTS().Item(1), "en", {130});
    AddTitleSet({{"StillMenu", 1}});
    AddUnit(DiscVTS().Item(2), "en", {131});
    PGC_Number_Properties& chain = Chain(2, 1, 1);
    chain.AudioStream1 = 0;
    chain.Stream1_Normal_Uses_ID = 1;
    chain.Stream1_Wide_Uses_ID = 2;
    chain.Stream1_Letter_Uses_ID = 3;
    chain.Stream1_Pan_Uses_ID = 4;
    Chain(1, 1, 1).AudioStream1 = 3;

    for (auto [kind, v, depth] : {std::tuple{"VIDEO", 1, 6}, {"VTS", 2, 7}}) {
        SCOPED_TRACE(kind);
        const std::string text = Extra(kind, static_cast<std::int16_t>(v), 1, 1);
        const std::string tabs(static_cast<std::size_t>(depth), '\t');
        EXPECT_TRUE(text.starts_with(tabs + "Audio Attribute=\r\n" + tabs + "{\r\n" + tabs +
                                     "\tAudio Attribute #0=PGC Audio Attr\r\n" + tabs + "\t{\r\n" +
                                     tabs + "\t\tStream Number=0\r\n"))
            << text.substr(0, 200);
        const ScriptCheck check = CheckBlocks(text, depth);
        ASSERT_TRUE(check.Ok()) << check.Report();
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 302);
        const ScriptNode& level = Holder(check);
        const ScriptNode& audio = *level.Child("Audio Attribute");
        ASSERT_EQ(audio.children.size(), 8u);
        for (int i = 0; i < 8; ++i) {
            const ScriptNode& entry = *audio.children[static_cast<std::size_t>(i)];
            const std::string n = std::to_string(i);
            EXPECT_EQ(entry.key, "Audio Attribute #" + n);
            EXPECT_EQ(entry.value, "PGC Audio Attr");
            EXPECT_EQ(entry.Get("Stream Number"), n);
            EXPECT_EQ(entry.Get("Decoding Stream Number #" + n), i > 0 ? n : (v == 1 ? "3" : "0"));
        }
        const ScriptNode& sub = *level.Child("Subpicture Attribute");
        ASSERT_EQ(sub.children.size(), 32u);
        for (int i = 0; i < 32; ++i) {
            const ScriptNode& entry = *sub.children[static_cast<std::size_t>(i)];
            const std::string n = std::to_string(i);
            EXPECT_EQ(entry.value, "PGC Sub-Picture Attr");
            EXPECT_EQ(entry.Get("Stream Number"), n);
            const bool first = i == 0 && v == 2;
            EXPECT_EQ(entry.Get("Decoding Stream Number for 4:3 #" + n), first ? "1" : "0");
            EXPECT_EQ(entry.Get("Decoding Stream Number for Wide #" + n), first ? "2" : "0");
            EXPECT_EQ(entry.Get("Decoding Stream Number for Letterbox #" + n), first ? "3" : "0");
            EXPECT_EQ(entry.Get("Decoding Stream Number for Pan-scan #" + n), first ? "4" : "0");
        }
    }
}

// The sub-picture stage keeps, of a menu's streams, the one that carries its highlight: a
// chain's first entry is shifted by that menu's own reduction, and never below stream 0.
TEST_F(LayoutExtraTest, EachMenuIsShiftedByItsOwnStreamReduction) {
    AddTitleSet({{"StillMenu", 1}});
    // VOB ID 1 carries its highlight in its third stream, VOB ID 2 in its first.
    VTS_Properties& titleSet = AddTitleSet({{"StillMenu", 1}, {"StillMenu", 1}});
    titleSet.Vob_Id().Item(1).SubStreamUsed = 3;
    titleSet.Vob_Id().Item(2).SubStreamUsed = 1;
    AddUnit(titleSet, "en", {131, 132, 133, 134});
    AddPlayedProgram(Chain(2, 1, 1), {{1, 1}});
    AddPlayedProgram(Chain(2, 1, 2), {{2, 1}});
    AddPlayedProgram(Chain(2, 1, 4), {{1, 1}});
    for (std::int32_t k = 1; k <= 4; ++k) {
        PGC_Number_Properties& chain = Chain(2, 1, k);
        chain.Stream1_Normal_Uses_ID = 3;
        chain.Stream1_Wide_Uses_ID = 0;
        chain.Stream1_Letter_Uses_ID = 2;
        chain.Stream1_Pan_Uses_ID = 5;
    }
    Chain(2, 1, 4).Stream1_Normal_Uses_ID = 1;
    // What the last menu of some other job left in the run state plays no part.
    velundra::Run().StreamReduction = 7;

    const std::vector<std::vector<std::string>> expected = {
        {"1", "0", "0", "3"},  // VOB ID 1: shifted by 2
        {"3", "0", "2", "5"},  // VOB ID 2: its first stream, no shift
        {"3", "0", "2", "5"},  // no cells: no menu to shift by
        {"0", "0", "0", "3"},  // stream 1 shifted by 2 stays at stream 0
    };
    for (std::int32_t k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        const ScriptCheck check = CheckBlocks(Extra("VIDEO", 2, 1, k), 6);
        ASSERT_TRUE(check.Ok()) << check.Report();
        const ScriptNode& level = Holder(check);
        const ScriptNode& entry = *level.Child("Subpicture Attribute")->children.at(0);
        EXPECT_EQ((std::vector<std::string>{entry.Get("Decoding Stream Number for 4:3 #0"),
                                            entry.Get("Decoding Stream Number for Wide #0"),
                                            entry.Get("Decoding Stream Number for Letterbox #0"),
                                            entry.Get("Decoding Stream Number for Pan-scan #0")}),
                  expected[static_cast<std::size_t>(k - 1)]);
        // The shift touches neither the audio entries nor the other sub-picture entries.
        EXPECT_EQ(level.Child("Audio Attribute")->children.at(1)->Get("Decoding Stream Number #1"),
                  "1");
        EXPECT_EQ(level.Child("Subpicture Attribute")
                      ->children.at(5)
                      ->Get("Decoding Stream Number for Pan-scan #5"),
                  "0");
    }
    EXPECT_EQ(velundra::Run().StreamReduction, 7);
}

}  // namespace
}  // namespace velundra::testing
