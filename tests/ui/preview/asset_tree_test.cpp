// The preview's asset files, size tallies and asset tree: names found whatever their case,
// the listings (fresh and from an earlier pass's strip list), strip and reinstate with the
// totals following the marks, and the strip list written back.
#include "ui/preview/asset_tree.h"

#include <gtest/gtest.h>

#include "ui/preview/asset_files.h"
#include "ui/preview/preview_model.h"

namespace velundra::ui {
namespace {

namespace fs = std::filesystem;

// Fixture for the asset tree. MakeJob builds the job on the base's helpers, Load fills tree and
// totals, and asked records whether the strip-list question was put.
class AssetTreeTest : public testing::PreviewJobTest {
protected:
    // The video manager: 1 a kept video menu with two audio streams and a new stream that is
    // not re-encoded; 2 an intro without buttons; 3 a still menu of two cells; 4 a dummy.
    // Title set 1: 1 a one-cell still menu to re-encode; 2 a film-rate video to re-encode.
    void MakeJob() {
        // Vob appends a VOB ID to the given title set, 1 being the VMG listed as VIDEO_TS and 2
        // the one listed as VTS_001. Each call takes the next VOB number, so the order of these
        // blocks fixes VOB IDs 1 to 4 and 1 to 2.
        VOB_ID_Properties& menu = Vob(1, "Video", 1);
        menu.Audio_Present = true;
        menu.Audio_Stream_Quantity = 2;
        menu.Frames = 250;
        menu.Fps = 25;
        menu.TotalSubs = 3;
        menu.cFileSize = Currency::FromInteger(50'000);
        // The menu's audio is 100 + 50 = 150 bytes, the AudioSize the tally records. In these
        // names the stream number comes before the VOB number.
        File(1, "DEMUXED/1-001.ac3", 100);
        File(1, "DEMUXED/2-001.AC3", 50);  // found whatever the case
        // Named in upper case while NewVideoName asks for .m2v, yet its 4000 bytes still count as
        // fixed video.
        File(1, "NEW_M2V/001.M2V", 4000);
        VOB_ID_Properties& intro = Vob(1, "Video", 1, /*menu=*/false);
        intro.CCE_Encoded = true;
        intro.Frames = 500;
        intro.Fps = 25;
        intro.cFileSize = Currency::FromInteger(70'000);
        VOB_ID_Properties& cells = Vob(1, "StillMenu", 2);
        cells.Audio_Present = true;
        cells.Audio_Stream_Quantity = 1;
        cells.TotalSubs = 2;
        cells.cFileSize = Currency::FromInteger(9'000);
        // The two-cell still has cell audio of 30 + 20 = 50 and cell video of 700 + 300 = 1000.
        File(1, "DEMUXED_CELLID/1-003_001.ac3", 30);
        File(1, "DEMUXED_CELLID/1-003_002.ac3", 20);
        File(1, "NEW_M2V/003_001.m2v", 700);
        File(1, "NEW_M2V/003_002.m2v", 300);
        // One frame per cell, so these cells add 2 to the frame total.
        cells.CELL_ID().Item(1).Frames = 1;
        cells.CELL_ID().Item(2).Frames = 1;
        VOB_ID_Properties& dummy = Vob(1, "Video", 1);
        // Dummy before any load. It is listed as unreferenced and locked, it stays in the written
        // strip list, and its 123 bytes are left out of the original size.
        dummy.Dummy = true;
        dummy.cFileSize = Currency::FromInteger(123);

        VOB_ID_Properties& still = Vob(2, "StillMenu", 1);
        still.Audio_Present = true;
        still.Audio_Stream_Quantity = 1;
        still.TotalSubs = 1;
        still.cFileSize = Currency::FromInteger(8'000);
        still.CELL_ID().Item(1).CCE_Encoded = true;
        // The still's one cell of audio: the 40 that a load adds beside the menu's 150.
        File(2, "DEMUXED_CELLID/1-001_001.ac3", 40);
        VOB_ID_Properties& film = Vob(2, "Video", 1);
        film.Rejig_Encoded = true;
        film.Frames = 240;
        // 240 frames at 23.976 give the film encode time of 10.01 seconds.
        film.Fps = 23.976;
        film.cFileSize = Currency::FromInteger(60'000);
        Options().RemoveAssetsVMG = 1;
    }

    void WriteStripList(const std::string& text) {
        // Written in binary, so the \r\n line ends reach the file exactly as given.
        std::ofstream(root / "DummyVobs.txt", std::ios::binary) << text;
    }

    std::vector<std::string> NodeLines() const {
        std::vector<std::string> lines;
        for (const AssetNode& node : tree.nodes) {
            // One line per node as key|text|picture, with |checked added for a marked node.
            lines.push_back(node.key + "|" + node.text + "|" + std::to_string(node.picture) +
                            (node.checked ? "|checked" : ""));
        }
        return lines;
    }

    void Load(std::optional<bool> answer) {
        asked = false;
        // The callback checks the question text and returns answer, or declines when none is
        // given.
        LoadFiles(tree, totals, [&](const std::string& question) {
            EXPECT_EQ(question, "Automatically dummy files to match previous pass?");
            asked = true;
            return answer.value_or(false);
        });
    }

    AssetTree tree;
    PreviewTotals totals;
    bool asked = false;
};

TEST_F(AssetTreeTest, AssetNamesHaveFixedSeparatorsAndThreeDigits) {
    const std::string d = "/w";
    // Stream 2 of VOB 1: the stream number first, then the VOB number padded to three digits.
    EXPECT_EQ(AudioName(d, 2, 1), "/w/DEMUXED/2-001.ac3");
    // Stream, then VOB, then cell, with the last two padded to three digits.
    EXPECT_EQ(CellAudioName(d, 2, 12, 3), "/w/DEMUXED_CELLID/2-012_003.ac3");
    // Demuxed video names end in upper-case .M2V, while new ones end in lower case.
    EXPECT_EQ(DemuxedVideoName(d, 7), "/w/DEMUXED/007.M2V");
    EXPECT_EQ(DemuxedCellVideoName(d, 5, 2), "/w/DEMUXED_CELLID/005_002.M2V");
    EXPECT_EQ(NewVideoName(d, 3), "/w/NEW_M2V/003.m2v");
    EXPECT_EQ(NewCellVideoName(d, 3, 1), "/w/NEW_M2V/003_001.m2v");
    EXPECT_EQ(NewVideoName(d, 1000), "/w/NEW_M2V/.m2v");  // no number: never found
}

TEST_F(AssetTreeTest, TalliesCountTheKeptAssetsAndAudioRoundTrips) {
    MakeJob();
    TallyVobAudio(totals, 1, 1, false, true);  // leave-totals: only the record changes
    // 100 + 50 from the two menu audio files, one of them named in upper case.
    EXPECT_EQ(DiscVTS().Item(1).Vob_Id().Item(1).AudioSize, 150);
    EXPECT_EQ(totals.AudioBytes, Currency{});
    // The still's cell audio: 30 + 20.
    TallyVobAudio(totals, 1, 3, false, false);
    EXPECT_EQ(totals.AudioBytes, Currency::FromInteger(50));
    // With the third argument true the same 50 comes off again. The audio tally never moves
    // OriginalBytes.
    TallyVobAudio(totals, 1, 3, true, false);
    EXPECT_EQ(totals.AudioBytes, Currency{});
    EXPECT_EQ(totals.OriginalBytes, Currency{});
    TallyVobAudio(totals, 1, 2, false, false);  // no audio present
    EXPECT_EQ(DiscVTS().Item(1).Vob_Id().Item(2).AudioSize, 0);

    // Title set 2 is left unaborted here, so its still and film count; the case below shows what
    // aborting drops.
    TitleSet(2).Abort = false;
    TallyNewVideo(totals);
    // Fixed: 4000 of the kept menu, 700 + 300 of the two unencoded cells, 32000 of the still
    // to encode; the dummy adds nothing.
    EXPECT_EQ(totals.FixedVideoBytes, Currency::FromInteger(4000 + 1000 + 32000));
    // Only the intro counts as video encoding here: 500 frames at 25 fps.
    EXPECT_DOUBLE_EQ(totals.EncodeSeconds, 20.0);
    EXPECT_DOUBLE_EQ(totals.FilmEncodeSeconds, 10.01);  // 240 / 23.976 to four decimals
    // 993 frames in all: the menu, the intro, one per VMG still cell, 1 for the title set's still,
    // and the film.
    EXPECT_EQ(totals.TotalFrames, 250 + 500 + 2 + 1 + 240);
    EXPECT_EQ(totals.TotalSubPictures, 3 + 2 + 1);
    // 197000 in total, from every VOB ID except the dummy.
    EXPECT_EQ(totals.OriginalBytes, Currency::FromInteger(50'000 + 70'000 + 9'000 + 8'000 + 60'000));

    PreviewTotals aborted;
    // Aborting title set 2 drops its still's 32000 and the film time, while the VMG's sums stay.
    TitleSet(2).Abort = true;
    TallyNewVideo(aborted);
    EXPECT_EQ(aborted.FixedVideoBytes, Currency::FromInteger(4000 + 1000));
    EXPECT_DOUBLE_EQ(aborted.FilmEncodeSeconds, 0);
}

TEST_F(AssetTreeTest, ListingsFromTheModelAndFromAnEarlierPass) {
    // Each case holds an optional strip list, the answer given, and the node lines and deferred
    // check keys expected after the load.
    struct Case {
        const char* name;
        std::optional<std::string> stripList;  // none: no file
        bool answer;
        std::vector<std::string> nodes;
        std::vector<std::string> deferred;
    };
    // The listing with no earlier pass. The intro is marked at once, the multi-cell still and the
    // dummy are locked with NO keys and picture 3, and the title set's one-cell still gets a CELL
    // key.
    const std::vector<std::string> fresh = {
        "VIDEO_TS|VIDEO_TS|1",
        "VIDEO_TS:1|VOBID=001|2",
        "VIDEO_TS:2|VOBID=002=Removing Warning/Intro|1|checked",
        "VIDEO_TS:3NO|VOBID=003 Requires CELL Processing|3",
        "VIDEO_TS:4NO|VOBID=004 is UnReferenced -> Pre-Stripped|3",
        "VTS_001|VTS_001|1",
        "VTS_001:1CELL|VOBID=001|2",
        "VTS_001:2|VOBID=002|2"};
    // Declining the earlier pass gives the fresh listing. Taking it marks each listed VOB ID,
    // reads VTS=01,VOB=003 despite its zeros, skips the blank line, turns 3NO into a checked
    // 3CELL, leaves the already-dummy VOB 4 locked and leaves one empty deferred key.
    const std::vector<Case> cases = {
        {"no list", std::nullopt, true, fresh, {"VIDEO_TS:2", ""}},
        {"declined", "VTS=2,VOB=1\r\n", false, fresh, {"VIDEO_TS:2", ""}},
        {"taken again",
         "VTS=2,VOB=1\r\nVTS=01,VOB=003\r\n\r\nVTS=1,VOB=4\r\n",
         true,
         {"VIDEO_TS|VIDEO_TS|1", "VIDEO_TS:1|VOBID=001|2",
          "VIDEO_TS:2|VOBID=002=Removing Warning/Intro|1|checked",
          "VIDEO_TS:3CELL|VOBID=003=Stripping Asset|2|checked",
          "VIDEO_TS:4NO|VOBID=004 is UnReferenced -> Pre-Stripped|3", "VTS_001|VTS_001|1",
          "VTS_001:1CELL|VOBID=001=Stripping Asset|2|checked", "VTS_001:2|VOBID=002|2"},
         {""}},
        {"unreadable lines are passed over",
         "VTS=x,VOB=1\r\ngarbage\r\nVTS=2,VOB=2\r\n",
         true,
         {"VIDEO_TS|VIDEO_TS|1", "VIDEO_TS:1|VOBID=001|2",
          "VIDEO_TS:2|VOBID=002=Removing Warning/Intro|1|checked",
          "VIDEO_TS:3NO|VOBID=003 Requires CELL Processing|3",
          "VIDEO_TS:4NO|VOBID=004 is UnReferenced -> Pre-Stripped|3", "VTS_001|VTS_001|1",
          "VTS_001:1CELL|VOBID=001|2", "VTS_001:2|VOBID=002=Stripping Asset|2|checked"},
         {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // MakeJob appends, so the model is cleared before each rebuild. The last case's file, tree
        // and totals are also reset.
        DiscVTS().Clear();
        MakeJob();
        fs::remove(root / "DummyVobs.txt");
        if (c.stripList) {
            WriteStripList(*c.stripList);
        }
        tree = {};
        totals = {};
        Load(c.answer);
        // The question is put exactly when a strip-list file exists, whatever its lines hold.
        EXPECT_EQ(asked, c.stripList.has_value());
        EXPECT_EQ(NodeLines(), c.nodes);
        EXPECT_EQ(tree.DeferredCheckKeys, c.deferred);
        // Each unlocked VOB node's mark equals the Dummy flag of its VOB ID. Title-set nodes have
        // no parent key and are skipped.
        for (const AssetNode& node : tree.nodes) {
            if (!node.parentKey.empty() && node.key.find("NO") == std::string::npos) {
                EXPECT_EQ(node.checked, DiscVTS()
                                            .Item(TitleSetOfNode(tree, node))
                                            .Vob_Id()
                                            .Item(VobOfNode(node))
                                            .Dummy)
                    << node.key;
            }
        }
    }
    EXPECT_NE(MainLogText().find("Passing over unreadable line 2 of DummyVobs.txt: garbage"),
              std::string::npos);
}

TEST_F(AssetTreeTest, AnAbortedTitleSetIsListedOnlyWhenAnEarlierPassIsTakenAgain) {
    MakeJob();
    // Without an earlier pass, the aborted title set's branch is left out of the tree.
    TitleSet(2).Abort = true;
    Load(std::nullopt);
    EXPECT_EQ(tree.Find("VTS_001"), nullptr);
    DiscVTS().Clear();
    MakeJob();
    TitleSet(2).Abort = true;
    // An empty strip list still counts as an earlier pass, so taking it lists the aborted title
    // set.
    WriteStripList("");
    tree = {};
    Load(true);
    EXPECT_NE(tree.Find("VTS_001:2"), nullptr);
    EXPECT_EQ(tree.DeferredCheckKeys, std::vector<std::string>{""});
}

// Stripping a node leaves the totals a load would give with that VOB ID already stripped;
// reinstating it brings back the totals from before.
TEST_F(AssetTreeTest, TotalsFollowWhatIsStripped) {
    // Each case holds a node key, the title set and VOB of its VOB ID, and the log line expected
    // for stripping it.
    struct Case {
        const char* key;
        std::int64_t titleSet, vob;
        const char* logLine;
    };
    for (const Case& c : {Case{"VIDEO_TS:1", 1, 1, "VTS=001_VOB=001 has been removed"},
                          Case{"VTS_001:1CELL", 2, 1, "VTS=002_VOB=001 has been removed"},
                          Case{"VTS_001:2", 2, 2, "VTS=002_VOB=002 has been removed"}}) {
        SCOPED_TRACE(c.key);
        DiscVTS().Clear();
        MakeJob();
        // The expected totals come from a load with this VOB ID already dummy, declining any
        // question.
        DiscVTS().Item(c.titleSet).Vob_Id().Item(c.vob).Dummy = true;
        AssetTree strippedTree;
        PreviewTotals expected;
        LoadFiles(strippedTree, expected, [](const std::string&) { return false; });

        DiscVTS().Clear();
        MakeJob();
        tree = {};
        totals = {};
        Load(std::nullopt);
        // The totals before the mark, which unmarking must restore.
        const PreviewTotals before = totals;
        // Marking sets Dummy and ForcedStrip, appends =Stripping Asset and logs the removal with
        // three-digit numbers.
        NodeCheck(tree, totals, c.key, true);
        VOB_ID_Properties& vob = DiscVTS().Item(c.titleSet).Vob_Id().Item(c.vob);
        EXPECT_TRUE(vob.Dummy);
        EXPECT_TRUE(vob.ForcedStrip);
        EXPECT_TRUE(tree.Find(c.key)->checked);
        EXPECT_NE(tree.Find(c.key)->text.find("=Stripping Asset"), std::string::npos);
        EXPECT_NE(MainLogText().find(c.logLine), std::string::npos);
        EXPECT_EQ(totals.AudioBytes, expected.AudioBytes);
        EXPECT_EQ(totals.OriginalBytes, expected.OriginalBytes);
        EXPECT_EQ(totals.FixedVideoBytes, expected.FixedVideoBytes);
        // Seconds are compared within 1e-9, since subtracting a time and adding it back need not
        // give the same double.
        EXPECT_NEAR(totals.EncodeSeconds, expected.EncodeSeconds, 1e-9);
        EXPECT_NEAR(totals.FilmEncodeSeconds, expected.FilmEncodeSeconds, 1e-9);
        EXPECT_EQ(totals.TotalFrames, expected.TotalFrames);
        EXPECT_EQ(totals.TotalSubPictures, expected.TotalSubPictures);

        NodeCheck(tree, totals, c.key, false);
        EXPECT_FALSE(vob.Dummy);
        EXPECT_FALSE(vob.ForcedStrip);
        // Unmarking cuts the text back to at most nine characters, the bare VOBID=00n.
        EXPECT_EQ(tree.Find(c.key)->text.substr(0, 9), tree.Find(c.key)->text);
        EXPECT_EQ(totals.AudioBytes, before.AudioBytes);
        EXPECT_EQ(totals.OriginalBytes, before.OriginalBytes);
        EXPECT_EQ(totals.FixedVideoBytes, before.FixedVideoBytes);
        EXPECT_NEAR(totals.EncodeSeconds, before.EncodeSeconds, 1e-9);
        EXPECT_NEAR(totals.FilmEncodeSeconds, before.FilmEncodeSeconds, 1e-9);
        EXPECT_EQ(totals.TotalFrames, before.TotalFrames);
        EXPECT_EQ(totals.TotalSubPictures, before.TotalSubPictures);
    }
}

TEST_F(AssetTreeTest, TitleSetAndLockedNodesRefuseTheirMark) {
    MakeJob();
    Load(std::nullopt);
    const PreviewTotals before = totals;
    for (const char* key : {"VIDEO_TS", "VIDEO_TS:3NO", "VIDEO_TS:4NO"}) {
        SCOPED_TRACE(key);
        // Set before each try, to show that the refusal clears it.
        tree.VobNodeSelected = true;
        // The title-set node and both locked NO nodes stay unmarked, and each keeps its key as
        // RefusedNodeKey with RefusedCheckPending set.
        NodeCheck(tree, totals, key, true);
        EXPECT_FALSE(tree.Find(key)->checked);
        EXPECT_TRUE(tree.RefusedCheckPending);
        EXPECT_EQ(tree.RefusedNodeKey, key);
        EXPECT_FALSE(tree.VobNodeSelected);
    }
    // A refused mark changes neither the model nor the totals.
    EXPECT_FALSE(DiscVTS().Item(1).Vob_Id().Item(3).Dummy);
    EXPECT_EQ(totals.AudioBytes, before.AudioBytes);
    EXPECT_EQ(totals.TotalFrames, before.TotalFrames);
}

TEST_F(AssetTreeTest, AStrippedMultiCellStillCountsItsAudioOnceWhenReinstated) {
    MakeJob();
    // Strips the VMG's two-cell still through an earlier pass.
    WriteStripList("VTS=1,VOB=3\r\n");
    Load(true);
    EXPECT_EQ(totals.AudioBytes, Currency::FromInteger(150 + 40));  // not the still's 50
    // Reinstating adds the still's 30 + 20 of cell audio once, giving 240.
    NodeCheck(tree, totals, "VIDEO_TS:3CELL", false);
    EXPECT_EQ(totals.AudioBytes, Currency::FromInteger(150 + 40 + 50));
}

TEST_F(AssetTreeTest, CloseMarksTitleSetsAndRewritesTheStripList) {
    MakeJob();
    Load(std::nullopt);
    NodeCheck(tree, totals, "VTS_001:2", true);
    // Both title sets now hold a stripped VOB ID, so CheckForced marks both.
    CheckForced();
    EXPECT_TRUE(TitleSet(1).ForcedStrip);  // the automatic intro strip
    EXPECT_TRUE(TitleSet(2).ForcedStrip);
    // Writes one CRLF-ended line per dummy VOB ID, in title-set then VOB order and without
    // padding. This includes the dummy that MakeJob made.
    WriteDummyVobs();
    std::ifstream in(root / "DummyVobs.txt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "VTS=1,VOB=2\r\nVTS=1,VOB=4\r\nVTS=2,VOB=2\r\n");
    // ParseDummyVobs reads the written text back as its three entries.
    EXPECT_EQ(ParseDummyVobs(text).size(), 3u);

    for (VTS_Properties& set : DiscVTS()) {
        for (VOB_ID_Properties& vob : set.Vob_Id()) {
            vob.Dummy = false;
        }
    }
    // With nothing dummy the file is still written, but empty.
    WriteDummyVobs();
    EXPECT_EQ(fs::file_size(root / "DummyVobs.txt"), 0u);
}

}  // namespace
}  // namespace velundra::ui
