#include "core/log_writers.h"
#include "scenarist/scenario_parts.h"
#include "scenarist/script_names.h"
#include "scenarist/title_array.h"

namespace velundra {
namespace {

// Program p of chain g of title t: one cell, playing the dummy title track that the track
// folder holds for it.
void WriteTitleProgram(ScriptFile& script, LayoutState& state, std::int16_t t, std::int16_t g,
                       std::int16_t p) {
    const std::int32_t n = state.v - 1;
    WLOG("\t\t\tWriting Title : PG# " + std::to_string(p));
    if (p > 1) {
        state.NextColumn();
    }
    script.Node(8, "Item", "Program");
    NodeKeys(script, 9, TitleProgramName(n, t, g, p), state.leftPoint, 240);
    script.Node(9, "Cell List", "List");
    script.Node(10, "Item", "Cell");
    NodeKeys(script, 11, TitleCellName(n, t, g, p), state.leftPoint, 320);
    script.Key(11, "Linked Scene", DummyTitleSceneName(n, t, g, p));
    script.Lines({
        {11, "Seamless Flag=0"},
        {11, "Access Restriction Flag=Permitted"},
        {11, "Cell Type=Not specified"},
        {11, "Cell Still Time=0"},
        {11, "Cell Command=0"},
        {10, "}"},
        {9, "}"},
        {8, "}"},
    });
}

void WriteTitle(ScriptFile& script, LayoutState& state, const AuthoredTitle& title) {
    const std::int32_t n = state.v - 1;
    const std::int16_t t = title.title;
    if (state.LanguageWritten) {
        state.NextColumn();
    }
    script.Node(4, "Item", "Title");
    NodeKeys(script, 5, TitleName(n, t), state.leftPoint, 80);
    script.Node(5, "PGC List", "List");
    for (const AuthoredChain& chain : title.chains) {
        const std::int16_t g = chain.pgc;
        WLOG("\t\tWriting Title : PGC# " + std::to_string(g));
        script.Node(6, "Item", "PGC");
        NodeKeys(script, 7, TitlePgcName(n, t, g), state.leftPoint, 160);
        script.EmptyList(7, "Pre Command");
        script.EmptyList(7, "Post Command");
        script.EmptyList(7, "Cell Command");
        script.Lines({
            {7, "Next PGC="},
            {7, "Prev PGC="},
            {7, "Goup PGC="},
        });
        script.Node(7, "Program List", "List");
        for (std::int16_t p = 1; p <= chain.programs; ++p) {
            WriteTitleProgram(script, state, t, g, p);
        }
        script.Close(7);
        script.Close(6);
    }
    script.Close(5);
    script.Node(5, "Part of Title", "Reference List");
    for (const AuthoredChain& chain : title.chains) {
        for (std::int16_t p = 1; p <= chain.programs; ++p) {
            script.Key(6, "Item", TitleProgramName(n, t, chain.pgc, p));
        }
    }
    script.Close(5);
    script.Close(4);
}

}  // namespace

// The video manager has no titles; its item ends with a scene of no domain. The frame
// writes the closing brace of the item.
void WriteVideoManagerTail(ScriptFile& script) {
    script.Lines({
        {2, "Source Picture Letterboxed=Not Letterboxed"},
        {2, "Dual Scene=Dual Scene"},
        {2, "{"},
        {3, "Scene Domain=Unknown Domain"},
        {3, "Scene Video Space="},
        {3, "Scene="},
        {2, "}"},
    });
}

// The dummy title tracks of the track folder that the title set's titles play, as far as
// TitleArray reaches. Every script lists every title set's: the batch plays no part.
void WriteTitleTrackItems(ScriptFile& script, const LayoutState& state) {
    const auto n = static_cast<std::int16_t>(state.v - 1);
    for (const AuthoredTitle& title : AuthoredTitles(n)) {
        for (const AuthoredChain& chain : title.chains) {
            for (std::int16_t p = 1; p <= chain.programs; ++p) {
                script.Key(4, "Item", DummyTitleTrackName(n, title.title, chain.pgc, p));
            }
        }
    }
}

// The title set's titles, each with its chains, programs, one cell per program playing a
// dummy title track, and its part-of-title list.
void WriteTitles(ScriptFile& script, LayoutState& state) {
    for (const AuthoredTitle& title : AuthoredTitles(static_cast<std::int16_t>(state.v - 1))) {
        WriteTitle(script, state, title);
    }
}

}  // namespace velundra
