#pragma once

#include <string>
#include <vector>

#include "scenario_test_support.h"
#include "scenarist/section_writers.h"

namespace velundra::testing {

// Hand-made title sets for the track folder's tests, written by GenerateTrackData alone.
class TrackFolderTest : public ScenarioTest {
public:
    void SetUp() override {
        ScenarioTest::SetUp();
        Target("PAL");
    }

    // Cell c of VOB ID o of DiscVTS item v.
    static CELL_ID_Properties& CellOf(int v, int o, int c) {
        return DiscVTS().Item(v).Vob_Id().Item(o).CELL_ID().Item(c);
    }

    // Every cell of the title set lasts as many seconds as its cell ID and starts where the
    // cells before it end, so that a time names the cell it was taken from.
    static void CellTimes(VTS_Properties& titleSet) {
        for (VOB_ID_Properties& vob : titleSet.Vob_Id()) {
            int start = 0;
            int c = 0;
            for (CELL_ID_Properties& cell : vob.CELL_ID()) {
                ++c;
                cell.Track_Duration = Time(c);
                cell.Track_Scene_StartTime = Time(start);
                start += c;
            }
        }
    }

    // A time of whole seconds in the source standard's form.
    static std::string Time(int seconds) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%02d", seconds % 60);
        return "00:00:" + std::string(digits) + FrameSeparator + "00";
    }

    // The section written by GenerateTrackData for the batch of DiscVTS positions first to
    // last (all of them when last is 0).
    std::string WriteTracks(int first = 1, int last = 0) {
        BatchFirstTitleSet = static_cast<std::int16_t>(first);
        BatchLastTitleSet = static_cast<std::int16_t>(last == 0 ? DiscVTS().Count() : last);
        const auto file = dir / "tracks.SCP";
        {
            ScriptFile script(file);
            GenerateTrackData(script);
            script.Finish();
        }
        return ReadFile(file);
    }

    // The section's form checked, its names collected (references lie in other sections).
    static ScriptCheck Checked(const std::string& text) {
        ScriptCheck check = CheckScript(text, {.wholeScript = false, .references = false});
        EXPECT_TRUE(check.Ok()) << check.Report();
        return check;
    }

    // The track items of the section, in file order, across its folders.
    static std::vector<const ScriptNode*> Tracks(const ScriptCheck& check) {
        std::vector<const ScriptNode*> tracks;
        const ScriptNode* section = check.Section("Track Folder");
        if (section == nullptr || section->Child("Tracks") == nullptr) {
            return tracks;
        }
        for (const ScriptNode* folder :
             section->Child("Tracks")->Children("Item", "Track Folder")) {
            for (const auto& track : folder->Child("Tracks")->children) {
                tracks.push_back(track.get());
            }
        }
        return tracks;
    }

    // The track of that name.
    static const ScriptNode* Track(const ScriptCheck& check, const std::string& name) {
        for (const ScriptNode* track : Tracks(check)) {
            if (track->Get("Name") == name) {
                return track;
            }
        }
        ADD_FAILURE() << "no track " << name;
        return nullptr;
    }
};

// Lines of a block as (depth, text) pairs, ended by CR LF.
inline std::string Block(const std::vector<std::pair<int, std::string>>& lines) {
    std::string bytes;
    for (const auto& [depth, text] : lines) {
        bytes += std::string(static_cast<std::size_t>(depth), '\t') + text + "\r\n";
    }
    return bytes;
}

}  // namespace velundra::testing
