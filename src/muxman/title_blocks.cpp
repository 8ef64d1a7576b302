/*
 * Writes the title parts of the authoring script. GenerateTitles writes one Item=Title per
 * authored title of a title set, holding one PGC per chain and then a Part Of Title list of every
 * program. GenerateDummyTitle writes one segment per program, with a dummy clip and a single scene
 * at zero, for each title set from DiscVTS item 2 on. The cells that TitleChain writes link to
 * scenes named by TitleSceneName with the same (set, title, PGC, program) numbers that
 * GenerateDummyTitle uses. Both map DiscVTS item v to set number v - 1.
 */
#include "muxman/title_blocks.h"

#include <string>

#include "core/log_writers.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "muxman/item_names.h"
#include "muxman/muxman_common.h"
#include "platform/tracer.h"
#include "scenarist/title_array.h"

namespace velundra::muxman {
namespace {

using std::to_string;

void TitleChain(ScriptFile& script, std::int32_t t, std::int32_t j, const AuthoredChain& chain,
                bool entry) {
    WLOG(std::string(entry ? "\t\tWriting NEW TITLE ENTRY: PGC# "
                           : "\t\tWriting subsequent PGC: PGC# ") +
         to_string(chain.pgc));
    script.Line(3, "Item=PGC");
    script.Open(3);
    script.Key(4, "Name", TitleChainName(t, j, chain.pgc));
    // Only the first chain of a title is marked as the title entry; the rest get no menu ID.
    script.Line(4, entry ? "Menu ID=Title Entry" : "Menu ID=No Menu");
    script.Lines({
        {4, "Uop=00000000"},
        {4, "Next PGC="},
        {4, "Prev PGC="},
        {4, "GoUp PGC="},
        {4, "PG Playback Mode=Sequential Playback"},
        {4, "Repeat Times=0"},
        {4, "PGC Still Time=0"},
        {4, "Palette=DefaultPalette"},
    });
    // The three command blocks are always written, open and closed at once, so each chain carries
    // empty pre, post and cell commands.
    for (const char* item : {"Item=Pre Commands", "Item=Post Commands", "Item=Cell Commands"}) {
        script.Line(4, item);
        script.Open(4);
        script.Close(4);
    }
    script.Line(4, "Item=Program List");
    script.Open(4);
    // Programs are numbered from 1, and each holds exactly one cell whose scene carries the same
    // numbers. A count of 0 leaves the program list empty.
    for (std::int32_t g = 1; g <= chain.programs; ++g) {
        WLOG("\t\t\tWriting Title : PG# " + to_string(g));
        script.Line(5, "Item=Program");
        script.Open(5);
        script.Key(6, "Name", TitleProgramName(t, j, chain.pgc, g));
        script.Line(6, "Item=Cell");
        script.Open(6);
        script.Key(7, "Name", TitleCellName(t, j, chain.pgc, g));
        script.Key(7, "Linked Scene", TitleSceneName(t, j, chain.pgc, g));
        script.Lines({
            {7, "Command="},
            {7, "Cell Still Time=0"},
            {7, "Access Restriction Flag=Permitted"},
        });
        script.Close(6);
        script.Close(5);
    }
    script.Close(4);
    script.Close(3);
}

// The display mode and clip of the dummy title segments of DiscVTS item v.
struct DummyClip {
    std::string displayMode;
    std::string file;
};

DummyClip TitleDummyClip(std::int16_t v) {
    VTS_Properties& item = DiscVTS().Item(v);
    // An item without video falls back to pan-scan and to Title_Dummy.m2v in the working folder of
    // item 1's root.
    if (item.Video().Count() == 0) {
        return {"Only Panscan",
                workdir::InWorkingDirectory(DiscVTS().Item(1).Root, "Title_Dummy.m2v")};
    }
    const std::string& mode = item.Video().Item(1).Display_Mode;
    // Only the two 4:3 modes are told apart; any other display mode becomes letterbox.
    return {mode == "4 : 3 (Pan-scan)" ? "Only Panscan"
            : mode == "4 : 3"          ? "4:3"
                                       : "Only Letterbox",
            workdir::InTitleFolder(item.OutputDir, workdir::TitleSub::NewM2v) + "/Dummy.m2v"};
}

}  // namespace

void GenerateTitles(ScriptFile& script, std::int16_t v) {
    TraceScope scope(Proc{kModule, "GenerateTitles"});
    // DiscVTS item v is title set v - 1, e.g. item 2 writes the titles of set 1.
    const std::int32_t t = v - 1;
    for (const AuthoredTitle& title : AuthoredTitles(static_cast<std::int16_t>(t))) {
        script.Line(2, "Item=Title");
        script.Open(2);
        script.Key(3, "Name", TitleName(t, title.title));
        script.Line(3, "Uop=0");
        bool entry = true;
        for (const AuthoredChain& chain : title.chains) {
            TitleChain(script, t, title.title, chain, entry);
            entry = false;
        }
        script.Line(3, "Item=Part Of Title List");
        script.Open(3);
        // The list names every program of every chain, chain by chain, in the same order and with
        // the same names as the program items above.
        for (const AuthoredChain& chain : title.chains) {
            for (std::int32_t g = 1; g <= chain.programs; ++g) {
                script.Line(4, "Item=" + TitleProgramName(t, title.title, chain.pgc, g));
            }
        }
        script.Close(3);
        script.Close(2);
    }
}

void GenerateDummyTitle(ScriptFile& script) {
    TraceScope scope(Proc{kModule, "GenerateDummyTitle"});
    const auto items = static_cast<std::int16_t>(DiscVTS().Count());
    // Item 1 has no title set of its own, so the loop starts at item 2.
    for (std::int16_t v = 2; v <= items; ++v) {
        const std::int32_t k = v - 1;
        // The clip is chosen once per item and shared by every dummy segment of its titles.
        const DummyClip clip = TitleDummyClip(v);
        for (const AuthoredTitle& title : AuthoredTitles(static_cast<std::int16_t>(k))) {
            for (const AuthoredChain& chain : title.chains) {
                for (std::int32_t g = 1; g <= chain.programs; ++g) {
                    WLOG("Writing DummyTrack for VTS# " + to_string(k) + " ; Title# " +
                         to_string(title.title) + " ; PGC# " + to_string(chain.pgc) + " ; PG# " +
                         to_string(g));
                    script.Line(1, "Item=Segment");
                    script.Open(1);
                    script.Key(2, "Name", TitleSegmentName(k, title.title, chain.pgc, g));
                    script.Key(2, "Display Mode", clip.displayMode);
                    script.Line(2, "Item=Video Stream");
                    script.Open(2);
                    script.Line(3, "Item=Video Play");
                    script.Open(3);
                    script.Key(4, "File", ProjectPath(clip.file));
                    script.Line(4, "Duration=Actual");
                    script.Close(3);
                    script.Close(2);
                    script.Line(2, "Item=Scene List");
                    script.Open(2);
                    script.Line(3, "Item=Scene");
                    script.Open(3);
                    script.Key(4, "Name", TitleSceneName(k, title.title, chain.pgc, g));
                    // Each dummy segment has a single scene at time zero, which is the scene a
                    // title cell links to.
                    script.Line(4, "Scene Time=00:00:00:00");
                    script.Close(3);
                    script.Close(2);
                    script.Close(1);
                }
            }
        }
    }
}

}  // namespace velundra::muxman
