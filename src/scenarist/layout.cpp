/*
 * Writes the scenario section of the script. First come the first-play chain and the optional
 * resume chain, then one node per DiscVTS item in order, all sharing one LayoutState. WriteItem
 * resets the per-item flags and writes the video manager for item 1 or a VTS for the rest. It then
 * writes the item's language units through WriteLanguageUnit and WriteChain, followed by its menu
 * track, parental and title lists. LayoutState carries the column position, the indices v, j, k
 * and lang, and the flags that WriteDummyMenuPgc and WriteMenuTrackItems read.
 */
#include "core/log_writers.h"
#include "core/settings.h"
#include "model/model.h"
#include "platform/tracer.h"
#include "scenarist/scenario_parts.h"
#include "scenarist/script_names.h"
#include "scenarist/section_writers.h"

namespace velundra {
namespace {

// The first-play chain, and the resume chain when a menu's go-up link names it: the
// authoring application makes the resume chain itself, the script only places it.
void WriteStartChains(ScriptFile& script) {
    // The first-play chain's one pre command jumps to title 1, and To Action names that title by
    // TitleName(1, 1).
    script.Lines({
        {1, "First PGC=First PGC"},
        {1, "{"},
        {2, "Name=First PGC"},
        {2, "Is Visible=Yes"},
        {2, "Left Point=0"},
        {2, "Top Point=0"},
        {2, "Pre Command=List"},
        {2, "{"},
        {3, "Item=Command"},
        {3, "{"},
        {4, "Name=First PGC_cmd_1"},
        {4, "Is Visible=Yes"},
        {4, "Left Point=0"},
        {4, "Top Point=0"},
        {4, "Command=JumpTT 1"},
    });
    script.Key(4, "To Action", TitleName(1, 1));
    script.Lines({
        {3, "}"},
        {2, "}"},
    });
    script.EmptyList(2, "Post Command");
    script.EmptyList(2, "Cell Command");
    // Both chains end with the same empty links, no menu and sequential playback.
    auto chainEnd = [&] {
        script.Lines({
            {2, "Next PGC="},
            {2, "Prev PGC="},
            {2, "Goup PGC="},
            {2, "Menu ID=No Menu"},
            {2, "PG Playback Mode=Sequential Playback"},
            {2, "Repeat Times=0"},
            {2, "PGC Still Time=0"},
            {1, "}"},
        });
    };
    chainEnd();
    // Without Run().ResumePGC no Resume PGC node is written at all.
    if (Run().ResumePGC) {
        script.Lines({
            {1, "Resume PGC=Resume PGC"},
            {1, "{"},
        });
        // The resume chain is hidden, has no command lists, and takes the shared name
        // kResumePgcName.
        script.Key(2, "Name", kResumePgcName);
        script.Lines({
            {2, "Is Visible=No"},
            {2, "Left Point=0"},
            {2, "Top Point=0"},
        });
        chainEnd();
    }
}

// The closes at depths 6 and 5 end the program list and then the chain's own item.
void WriteChain(ScriptFile& script, LayoutState& state) {
    WritePgcHeadAndCommands(script, state);
    WritePgcLinksAndAttributes(script, state);
    script.Node(state.Depth(6), "Program List", "List");
    WritePrograms(script, state);
    script.Close(state.Depth(6));
    script.Close(state.Depth(5));
}

void WriteLanguageUnit(ScriptFile& script, LayoutState& state, Language_Properties& unit) {
    // Set before anything is written, so WriteMenuTrackItems knows a unit exists even when it ends
    // up with only the dummy chain.
    state.LanguageWritten = true;
    script.Node(state.Depth(3), "Item", "Language");
    NodeKeys(script, state.Depth(4), state.lang, state.leftPoint, 80);
    script.Node(state.Depth(4), "PGC List", "List");
    // state.k is both the loop counter and the chain number the writers read. With 3 chains the
    // loop leaves k at 4, which is the number WriteDummyMenuPgc gives its placeholder.
    const std::int32_t chains = unit.PGC_Quantity;
    for (state.k = 1; state.k <= chains; ++state.k) {
        WLOG("\tPGC=" + std::to_string(state.k));
        // The first chain shares the unit's column; each later one takes a new column via
        // NextColumn.
        if (state.k > 1) {
            state.NextColumn();
        }
        WriteChain(script, state);
    }
    // Writes nothing once any program was written for this item.
    WriteDummyMenuPgc(script, state);
    script.Close(state.Depth(4));
    script.Key(state.Depth(4), "Language Name", DvdTables().LangCodeToLangNameAnyCase(state.lang));
    script.Close(state.Depth(3));
}

// The flags are reset per item, so one item's programs or dummy scenes never change another's menu
// track list.
void WriteItem(ScriptFile& script, LayoutState& state, VTS_Properties& item) {
    state.ProgramWritten = false;
    state.DummySceneUsed = false;
    state.DummyPgcWritten = false;
    // b is 0 for the video manager and 1 for title sets, whose nodes sit one level deeper inside
    // "VTS List".
    if (state.v == 1) {
        state.b = 0;
        // leftPoint restarts at 120 for the video manager; VTS items advance from wherever the
        // previous item left it.
        state.leftPoint = 120;
        script.Node(1, "Video Manager", "Video Manager");
        NodeKeys(script, 2, "VideoManager", state.leftPoint, 0);
        WLOG("VMG");
    } else {
        state.b = 1;
        state.NextColumn();
        script.Node(2, "Item", "VTS");
        NodeKeys(script, 3, "VTS_" + std::to_string(state.v - 1), state.leftPoint, 0);
        WLOG("VTS=" + std::to_string(state.v - 1));
    }
    script.Node(state.Depth(2), "Language List", "List");
    state.LanguageWritten = false;
    const std::int64_t units = item.Language().Count();
    for (std::int64_t j = 1; j <= units; ++j) {
        state.j = static_cast<std::int16_t>(j);
        // Every unit after the first takes a column, also one without program chains.
        if (j > 1) {
            state.NextColumn();
        }
        Language_Properties& unit = item.Language().Item(j);
        state.lang = UnitLanguage(unit.Language_Folder);
        WLOG("\tLanguage=" + std::to_string(j));
        if (unit.PGC_Quantity > 0) {
            WriteLanguageUnit(script, state, unit);
        }
    }
    script.Close(state.Depth(2));

    // Written after every unit, so WriteMenuTrackItems sees the item's final flags.
    script.Node(state.Depth(2), "Menu Track List", "Reference List");
    WriteMenuTrackItems(script, state);
    script.Close(state.Depth(2));
    script.Node(state.Depth(2), "Parental List", "Reference List");
    script.Close(state.Depth(2));

    // The video manager ends with its own tail; title sets list their title tracks and titles
    // instead.
    if (state.v == 1) {
        WriteVideoManagerTail(script);
    } else {
        script.Node(state.Depth(2), "Title Track List", "Reference List");
        WriteTitleTrackItems(script, state);
        script.Close(state.Depth(2));
        script.Node(state.Depth(2), "Title List", "List");
        WriteTitles(script, state);
        script.Close(state.Depth(2));
    }
    script.Close(state.Depth(1));
}

}  // namespace

// Is Visible is always Yes here, so hidden nodes such as the resume chain write their keys by
// hand.
void NodeKeys(ScriptFile& script, std::int16_t depth, std::string_view name, std::int32_t leftPoint,
              std::int32_t topPoint) {
    script.Key(depth, "Name", name);
    script.Line(depth, "Is Visible=Yes");
    script.Key(depth, "Left Point", leftPoint);
    script.Key(depth, "Top Point", topPoint);
}

// The scenario section: the navigation graph of the new disc, the first-play and resume
// chains, then the video manager and every title set of the disc with their menus.
void GenerateLayout(ScriptFile& script) {
    OnErrorEnd(Proc{"Scenarist_Build", "GenerateLayout"}, [&] {
        WLOG("GenerateLayout");
        script.Lines({
            {0, "Object=Scenario"},
            {0, "{"},
            {1, "Name=Scenario"},
            {1, "Is Visible=Yes"},
            {1, "Left Point=0"},
            {1, "Top Point=0"},
        });
        WriteStartChains(script);

        LayoutState state;
        const std::int64_t items = DiscVTS().Count();
        for (std::int64_t v = 1; v <= items; ++v) {
            state.v = static_cast<std::int16_t>(v);
            // The list opens just before the second item so it encloses every title set; the
            // Close(1) after the loop ends it.
            if (v == 2) {
                script.Node(1, "VTS List", "List");
            }
            WriteItem(script, state, DiscVTS().Item(v));
        }
        // A disc always has a title set; a model without one still gets a balanced,
        // empty list.
        if (items < 2) {
            script.Node(1, "VTS List", "List");
        }
        script.Close(1);
        script.EmptyList(1, "Parental List");
        script.Close(0);
    });
}

}  // namespace velundra
