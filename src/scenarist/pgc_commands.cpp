/*
 * Writes the head of a menu program chain's PGC node and its pre-, post- and cell-command lists.
 * Each command text first goes through ResolveCommand, which rewrites a menu jump for the chain's
 * title set and unit and then converts the command to a target; a command that yields kNoTarget is
 * written as a Nop with an empty target. The PGC node is left open after the lists, so further
 * keys of the chain can follow at depth 6.
 */
#include <vector>

#include "core/log_writers.h"
#include "model/model.h"
#include "reader/menu_lookup.h"
#include "scenarist/command_targets.h"
#include "scenarist/scenario_parts.h"
#include "scenarist/script_names.h"
#include "scenarist/script_run_values.h"

namespace velundra {
namespace {

// What differs between the three command lists of a chain.
struct ListKind {
    // The label fields are used only in the log: readLabel before the raw command, errorText when
    // it becomes a Nop, targetLabel before its target.
    CommandListKind kind;
    const char* listKey;
    const char* readLabel;
    const char* errorText;
    const char* targetLabel;
};

constexpr ListKind kPre{CommandListKind::Pre, "Pre Command",
                        "PreCommand Action=", "PreCommand Action is an error",
                        "PreCommand ActionToAction = "};
constexpr ListKind kPost{CommandListKind::Post, "Post Command",
                         "PostCommand Action=", "PostCommand Action is an error",
                         "PostCommand ActionToAction="};
constexpr ListKind kCell{CommandListKind::Cell, "Cell Command",
                         "CellCommand Action=", "CellCommand Action is an error",
                         "CellCommand ActionToAction="};

// Copies each item's Command in list order, so all three lists go through one writer.
template <class Commands>
std::vector<std::string> Texts(Commands& commands) {
    std::vector<std::string> texts;
    for (const auto& item : commands) {
        texts.push_back(item.Command);
    }
    return texts;
}

void WriteCommandItems(ScriptFile& script, const LayoutState& state, const ListKind& list,
                       const std::vector<std::string>& commands) {
    // Counts from 1 by position in the list, so a command turned into a Nop keeps its number in
    // the item name.
    std::int32_t i = 0;
    for (const std::string& text : commands) {
        ++i;
        const bool logging = MainLogOn();
        if (logging) {
            WLOG("\t\t" + std::string(list.readLabel) + text);
        }
        CommandItem item = ResolveCommand(text, state);
        // After this a Nop's logged target is empty, since its target has been cleared.
        const bool nop = MakeNopWhenUnresolved(item);
        if (logging) {
            if (nop) {
                WLOG("\t\t" + std::string(list.errorText));
            }
            WLOG("\t\t" + std::string(list.targetLabel) + item.target);
        }

        script.Node(state.Depth(7), "Item", "Command");
        script.Key(state.Depth(8), "Name",
                   PgcCommandName(state.v, state.lang, state.k, list.kind, i));
        script.Line(state.Depth(8), "Is Visible=Yes");
        script.Line(state.Depth(8), "Left Point=0");
        script.Line(state.Depth(8), "Top Point=0");
        script.Key(state.Depth(8), "Command", item.command);
        script.Key(state.Depth(8), "To Action", item.target);
        script.Close(state.Depth(7));
    }
}

}  // namespace

CommandItem ResolveCommand(std::string_view command, const LayoutState& state) {
    CommandItem item{std::string(command), {}};
    if (IsMenuJump(command)) {
        // If the jump cannot be rewritten, the original command is kept with kNoTarget and is not
        // converted.
        std::optional<std::string> link = RewriteMenuJump(command, state.v, state.j);
        if (!link) {
            item.target = kNoTarget;
            return item;
        }
        item.command = std::move(*link);
    }
    item.target = ConvertCommandAction(item.command, state.lang, state.v,
                                       static_cast<std::int16_t>(state.k), state.j);
    return item;
}

// Returns true only for kNoTarget; the item then holds "Nop" and an empty target.
bool MakeNopWhenUnresolved(CommandItem& item) {
    if (item.target != kNoTarget) {
        return false;
    }
    item.command = "Nop";
    item.target.clear();
    return true;
}

void WritePgcHeadAndCommands(ScriptFile& script, const LayoutState& state) {
    VTS_Properties& item = DiscVTS().Item(state.v);
    PGC_Number_Properties& chain = item.Language().Item(state.j).PGC_Number().Item(state.k);

    // Not closed in this function, so whatever is written next at depth 6 still belongs to this
    // PGC.
    script.Node(state.Depth(5), "Item", "PGC");
    script.Key(state.Depth(6), "Name", MenuPgcName(state.v, state.lang, state.k));
    script.Line(state.Depth(6), "Is Visible=Yes");
    script.Key(state.Depth(6), "Left Point", state.leftPoint);
    script.Line(state.Depth(6), "Top Point=160");
    script.Node(state.Depth(6), kPre.listKey, "List");

    const std::int16_t d = state.Depth(6);
    // Here the empty pre list closes, an empty post list follows, and the cell list is opened, to
    // be closed by the shared Close below.
    if (item.Video().Count() == 0 || chain.Dummy) {
        // A chain that plays nothing of the new disc keeps no commands.
        script.Close(d);
        script.EmptyList(d, "Post Command");
        script.Node(d, "Cell Command", "List");
    } else if (state.v >= BatchFirstTitleSet && state.v <= BatchLastTitleSet) {
        WriteCommandItems(script, state, kPre, Texts(chain.PRE_COMMANDS()));
        script.Close(d);
        script.Node(d, kPost.listKey, "List");
        WriteCommandItems(script, state, kPost, Texts(chain.POST_COMMAND()));
        script.Close(d);
        script.Node(d, kCell.listKey, "List");
        WriteCommandItems(script, state, kCell, Texts(chain.CELL_COMMAND()));
    }
    // Outside the batch the chain keeps its empty pre-command list alone: its commands
    // are written in the script of its own batch.
    script.Close(d);
}

}  // namespace velundra
