/*
 * Rewrites one line of a menu's navigation command so that its jump or link names an item of the
 * Muxman project instead of a disc number. Translate calls ByRule, which picks one rule by the
 * first keyword it finds. Each rule reads its number, checks DiscVTS, TitleVTS or the authored
 * title table for the target, and swaps in the item name. For a button command, the removed-link
 * tests then decide whether the target was stripped; if so, "LinkTopC, button=1" takes its place.
 * Rules fail by throwing Unreadable or NoTarget, which Translate turns into "Nop" or the unchanged
 * command. LinkRemovedFlag keeps the outcome for the caller.
 */
#include "muxman/command_translation.h"

#include <charconv>
#include <vector>

#include "core/log_writers.h"
#include "model/model.h"
#include "muxman/item_names.h"
#include "muxman/muxman_common.h"
#include "muxman/removed_links.h"
#include "platform/tracer.h"
#include "reader/menu_id.h"
#include "reader/menu_lookup.h"
#include "scenarist/title_array.h"

namespace velundra::muxman {

// Starts false. It is set by Removed and by a removed relative link in Translate, and cleared by
// the rules that keep their link. A command that no rule matches leaves it as it was.
bool LinkRemovedFlag = false;

namespace {

// What a link to a stripped menu becomes: the first cell of the chain, with button 1 highlighted.
constexpr std::string_view kTopLink = "LinkTopC, button=1";
// Sentinel result that Translate writes as "Nop". Only the NoTarget handler produces it.
constexpr std::string_view kNoTarget = "ERROR";

// The command does not have the form its keyword promises, or names a model item that is
// not there: the translation gives up.
struct Unreadable {};
// The command's target is no item the project declares.
struct NoTarget {
    std::string why;
};

// The place of the command: Unit looks up DiscVTS item v and then its language unit j, and Chain
// looks up chain k of that unit. cellId and vobId are read only by the relative-link tests.
struct Context {
    std::string_view L;
    std::int16_t v{0};
    std::int16_t k{0};
    std::int16_t j{0};
    bool button{false};
    std::int16_t cellId{0};
    std::int16_t vobId{0};
    bool log{true};
};

// A plain substring test, so one keyword can match inside a longer one. "LinkNextPG" matches
// inside "LinkNextPGC", which is why the order of the tests in RelativeLinkRemoved matters.
bool Holds(std::string_view text, std::string_view keyword) {
    return text.find(keyword) != std::string_view::npos;
}

// Returns the text after the first occurrence, which may be empty. A missing keyword means the
// command lacks the form its rule expects.
std::string_view After(std::string_view text, std::string_view keyword) {
    const std::size_t at = text.find(keyword);
    if (at == std::string_view::npos) {
        throw Unreadable{};
    }
    return text.substr(at + keyword.size());
}

// With no separator, the whole text is returned, because substr with npos takes everything.
std::string_view UpTo(std::string_view text, std::string_view separator) {
    return text.substr(0, text.find(separator));
}

// Only blanks are trimmed. from_chars must consume every remaining character, so " 12 " gives 12
// while "12," or "+3" throws Unreadable, and so does a value too large for 32 bits.
std::int32_t Number(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    if (first == std::string_view::npos) {
        throw Unreadable{};
    }
    const std::string_view digits = text.substr(first, last - first + 1);
    std::int32_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    if (error != std::errc() || stop != end) {
        throw Unreadable{};
    }
    return value;
}

// The search resumes after the inserted text, so a replacement that itself contains `from` is not
// rewritten again. For example, "LinkCN 2" replaced by "LinkCN 2x" happens once.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The link at `link` with the ", button=" part that follows it, up to the next blank.
std::string ReplaceLinkWithButton(std::string text, std::string_view link,
                                  std::string_view replacement) {
    // The caller must pass a link that occurs in the text. For "SetGPRM; LinkPGN 3, button=2 ; x",
    // the span "LinkPGN 3, button=2" is replaced, so the top-cell link does not end up carrying a
    // second button part.
    const std::size_t at = text.find(link);
    std::size_t end = at + link.size();
    constexpr std::string_view kButtonPart = ", button=";
    if (text.compare(end, kButtonPart.size(), kButtonPart) == 0) {
        end += kButtonPart.size();
        while (end < text.size() && text[end] != ' ') {
            ++end;
        }
    }
    text.replace(at, end - at, replacement);
    return text;
}

// Throws Unreadable when item v or its unit j is missing, so every rule that needs the unit fails
// the same way.
Language_Properties& Unit(const Context& c) {
    const auto item = DiscVTS().Find(c.v);
    const auto unit = item == nullptr ? nullptr : item->Language().Find(c.j);
    if (unit == nullptr) {
        throw Unreadable{};
    }
    return *unit;
}

PGC_Number_Properties& Chain(const Context& c) {
    const auto chain = Unit(c).PGC_Number().Find(c.k);
    if (chain == nullptr) {
        throw Unreadable{};
    }
    return *chain;
}

// Chain `number` of the unit: the video manager's links at 1 or below lead to its title
// menu, as the disc's do.
std::string ChainTarget(const Context& c, std::int32_t number) {
    const std::int64_t chains = Unit(c).PGC_Number().Count();
    if (c.v == 1 && number <= 1) {
        return MenuChainName(1, c.L, 1);
    }
    if (number < 1 || number > chains) {
        throw NoTarget{"no chain " + std::to_string(number) + " in its unit"};
    }
    return MenuChainName(c.v, c.L, number);
}

// Title j of title set t is declared only when the title table has a row for it.
bool TitleDeclared(std::int32_t t, std::int32_t j) {
    if (t < 1) {
        return false;
    }
    for (const AuthoredTitle& title : AuthoredTitles(static_cast<std::int16_t>(t))) {
        if (title.title == j) {
            return true;
        }
    }
    return false;
}

// Chain c must exist in title j's table with at least g programs. For example, program 4 of a
// chain declared with 3 programs is not declared.
bool ProgramDeclared(std::int32_t t, std::int32_t j, std::int32_t c, std::int32_t g) {
    for (const AuthoredTitle& title : AuthoredTitles(static_cast<std::int16_t>(t))) {
        if (title.title != j) {
            continue;
        }
        for (const AuthoredChain& chain : title.chains) {
            if (chain.pgc == c && g <= chain.programs) {
                return true;
            }
        }
    }
    return false;
}

// A conditional command is replaced whole, condition included, so no "if" is left around the
// top-cell link. Otherwise only the link text changes. withButtonPart also drops the link's own ",
// button=N" part.
std::string Removed(const std::string& command, std::string_view link, bool withButtonPart) {
    LinkRemovedFlag = true;
    if (Holds(command, "if (")) {
        return std::string(kTopLink);
    }
    return withButtonPart ? ReplaceLinkWithButton(command, link, kTopLink)
                          : ReplaceAll(command, link, kTopLink);
}

// Rule of "LinkPGCN n" in a command s (also what a menu-type jump becomes).
std::string ChainLink(const Context& c, const std::string& s) {
    const std::string numberText(UpTo(After(s, "LinkPGCN "), " "));
    const std::int32_t number = Number(numberText);
    const std::string target = ChainTarget(c, number);
    const std::string link = "LinkPGCN " + numberText;
    if (c.button && CheckLinkRemoved(c.v, c.j, number, 0, false)) {
        return Removed(s, link, false);
    }
    LinkRemovedFlag = false;
    return ReplaceAll(s, link, "LinkPGCN " + target);
}

// "SPECIAL_MENU_Root Menu": a jump to the unit's chain of that menu type.
std::string MenuTypeLink(const Context& c, const std::string& command) {
    std::vector<std::string_view> pieces;
    std::string_view rest = command;
    for (std::size_t at; (at = rest.find('_')) != std::string_view::npos;) {
        pieces.push_back(rest.substr(0, at));
        rest = rest.substr(at + 1);
    }
    pieces.push_back(rest);
    if (pieces.size() < 3) {
        throw Unreadable{};
    }
    // The reader spells the sub-picture menu "Subpicture Menu", the menu ids of a Muxman
    // job "Sub-Picture Menu": the menu is looked for under the name the chains bear.
    std::string menu(pieces[2]);
    if (menu == "Subpicture Menu") {
        menu = ConvertMenuId(132);
    }
    // Called only for its check: a missing unit throws Unreadable before GetMenuType is asked
    // about it.
    Unit(c);
    const std::int16_t n = GetMenuType(c.v, c.j, menu);
    const std::size_t special = command.find("SPECIAL");
    const std::string s = command.substr(0, special) + "LinkPGCN " + std::to_string(n);
    const std::string result = ChainLink(c, s);
    // A removed menu jump goes whole, whatever stood before it.
    return LinkRemovedFlag ? std::string(kTopLink) : result;
}

// The program is looked up by number in chain k. A button's link counts as removed only when every
// cell the program refers to lies in a removed VOB id; the loop stops at the first cell that is
// kept, and a program with no cells is never removed.
std::string ProgramLink(const Context& c, const std::string& command) {
    const std::string pText(UpTo(After(command, "LinkPGN "), ", "));
    const std::int32_t p = Number(pText);
    const auto program = Chain(c).PG().Find(p);
    if (program == nullptr) {
        throw NoTarget{"no program " + pText + " in its chain"};
    }
    const std::string link = "LinkPGN " + pText;
    bool removed = false;
    if (c.button) {
        for (const Cell_Ref_Properties& cell : program->cell_ref()) {
            removed = CheckLinkRemoved(c.v, c.j, c.k, cell.Vob_Id, false);
            if (!removed) {
                break;
            }
        }
    }
    if (removed) {
        return Removed(command, link, true);
    }
    LinkRemovedFlag = false;
    return ReplaceAll(command, link, "LinkPGN " + MenuProgramName(c.v, c.L, c.k, p));
}

// Cells are numbered across the chain's programs in order. With programs of 2 and 3 cells, "LinkCN
// 4" is the second cell of the second program. A cell with no VOB id or cell id of at least 1
// counts as absent.
std::string CellLink(const Context& c, const std::string& command) {
    const std::string cText(UpTo(After(command, "LinkCN "), ", "));
    const std::int32_t n = Number(cText);
    std::int32_t count = 0;
    const Cell_Ref_Properties* found = nullptr;
    for (PG_Properties& program : Chain(c).PG()) {
        for (const Cell_Ref_Properties& cell : program.cell_ref()) {
            if (++count == n && found == nullptr) {
                found = &cell;
            }
        }
    }
    if (found == nullptr || found->Vob_Id < 1 || found->CELL_ID < 1) {
        LinkRemovedFlag = false;
        throw NoTarget{"no cell " + cText + " in its chain"};
    }
    const std::string link = "LinkCN " + cText;
    if (c.button && CheckLinkRemoved(c.v, c.j, c.k, found->Vob_Id, false)) {
        // The ";" between a register setting and its link stays: without it the command
        // would not be one Muxman reads.
        return Removed(command, link, true);
    }
    LinkRemovedFlag = false;
    return ReplaceAll(command, link, "LinkCN " + MenuCellName(c.v, c.L, c.k, n));
}

// v - 1 is the title-set number, since title set n stands at n + 1 in DiscVTS. The title must have
// a row in the authored title table.
std::string TitleOfTitleSet(const Context& c, const std::string& command) {
    LinkRemovedFlag = false;
    const std::string number(UpTo(After(command, "JumpVTS_TT "), " "));
    const std::int32_t title = Number(number);
    if (!TitleDeclared(c.v - 1, title)) {
        throw NoTarget{"title " + number + " of the title set is not authored"};
    }
    return ReplaceAll(command, "JumpVTS_TT " + number, "JumpVTS_TT " + TitleName(c.v - 1, title));
}

// Title n of the disc: the title that the title search table numbers n, whichever title
// set holds it (a disc need not number its titles in title-set order).
std::string TitleOfDisc(const std::string& command) {
    LinkRemovedFlag = false;
    const std::string number(After(command, "JumpTT "));
    const std::int32_t n = Number(number);
    std::int32_t s = 0;
    for (VTS_Properties& titleSet : TitleVTS()) {
        ++s;
        std::int32_t j = 0;
        for (const TITLES_Properties& title : titleSet.TITLES()) {
            ++j;
            if (title.TitleNumber == n && TitleDeclared(s, j)) {
                return ReplaceAll(command, "JumpTT " + number, "JumpTT " + TitleName(s, j));
            }
        }
    }
    throw NoTarget{"no authored title " + number + " on the disc"};
}

// Expects "JumpVTS_PTT ptt_C <word> vts_ttn_T": the chapter comes from the first word and the
// title from the third. Within each chain, only the first program with that chapter is tested, and
// a later declared chain overwrites an earlier target.
std::string PartOfTitle(const Context& c, const std::string& command) {
    LinkRemovedFlag = false;
    const std::string_view rest = After(command, "JumpVTS_PTT ptt_");
    std::vector<std::string_view> words;
    for (std::size_t start = 0; start <= rest.size();) {
        std::size_t end = rest.find(' ', start);
        if (end == std::string_view::npos) {
            end = rest.size();
        }
        words.push_back(rest.substr(start, end - start));
        start = end + 1;
    }
    if (words.size() < 3) {
        throw Unreadable{};
    }
    const std::int32_t chapter = Number(words[0]);
    const std::int32_t title = Number(After(words[2], "vts_ttn_"));
    const std::int32_t t = c.v - 1;
    const auto titleSet = TitleVTS().Find(t);
    const auto found = titleSet == nullptr ? nullptr : titleSet->TITLES().Find(title);
    std::string target;
    if (found != nullptr) {
        std::int32_t i = 0;
        for (PGC_Number_Properties& chain : found->PGC_Number()) {
            ++i;
            std::int32_t q = 0;
            for (const PG_Properties& program : chain.PG()) {
                ++q;
                if (program.Chapter == chapter) {
                    // The last chain that carries the chapter, among those the project holds.
                    if (ProgramDeclared(t, title, i, q)) {
                        target = TitleProgramName(t, title, i, q);
                    }
                    break;
                }
            }
        }
    }
    // The log line is written here, and NoTarget then carries no reason, so Translate does not log
    // the command a second time.
    if (target.empty()) {
        if (c.log) {
            WLOG("\t*****THERE IS A VTS_PTT COMMAND ERROR, SETTING TO NOP*****");
        }
        throw NoTarget{};
    }
    // The text before the first 'J' is kept, such as a register setting, and the rest of the
    // command is rebuilt around the target.
    return command.substr(0, command.find('J')) + "JumpVTS_PTT " + target;
}

// "JumpSS pgc_N", "CallSS RSM=r, pgc_N" and "CallSS RSM=1, pgc=N": chain N of the video
// manager, counted across its language units.
std::string ManagerChain(const std::string& command) {
    LinkRemovedFlag = false;
    if (!Holds(command, "pgc")) {
        return command;
    }
    // npos is the largest size_t, so the minimum picks whichever of the two spellings occurs.
    const std::size_t at = std::min(command.find("pgc_"), command.find("pgc="));
    if (at == std::string::npos) {
        throw Unreadable{};
    }
    const std::string number = command.substr(at + 4);
    const std::int32_t n = Number(number);
    std::int32_t count = 0;
    std::int16_t u = 0;
    for (const Language_Properties& unit : DiscVTS().Item(1).Language()) {
        ++u;
        for (std::int32_t q = 1; q <= unit.PGC_Quantity; ++q) {
            if (++count == n) {
                return command.substr(0, at) + MenuChainName(1, UnitItemLanguage(1, u), q);
            }
        }
    }
    throw NoTarget{"the video manager has no chain " + number};
}

// The first keyword found, in this order, picks the rule. "SPECIAL" comes first because its rule
// rewrites the command into a "LinkPGCN" link itself.
std::string ByRule(const Context& c, const std::string& command) {
    if (Holds(command, "SPECIAL")) {
        return MenuTypeLink(c, command);
    }
    if (Holds(command, "LinkPGCN")) {
        return ChainLink(c, command);
    }
    if (Holds(command, "LinkPGN")) {
        return ProgramLink(c, command);
    }
    if (Holds(command, "LinkCN")) {
        return CellLink(c, command);
    }
    if (Holds(command, "JumpVTS_TT")) {
        return TitleOfTitleSet(c, command);
    }
    if (Holds(command, "JumpTT")) {
        return TitleOfDisc(command);
    }
    if (Holds(command, "JumpVTS_PTT")) {
        return PartOfTitle(c, command);
    }
    if (Holds(command, "JumpSS") || Holds(command, "CallSS")) {
        return ManagerChain(command);
    }
    return command;
}

// A chain reached by a relative link of a button: removed like an absolute link to it.
bool ChainLinkRemoved(const Context& c, std::int32_t target) {
    return target >= 1 && target != kResume && CheckLinkRemoved(c.v, c.j, target, 0, false);
}

bool RelativeLinkRemoved(const Context& c, const std::string& result) {
    if (Holds(result, "LinkTailPGC")) {
        return IsConditionalLinkRemoved(result, c.v, c.j, c.k);
    }
    // Before the program links: "LinkNextPG" is part of "LinkNextPGC".
    if (Holds(result, "LinkNextPGC")) {
        return ChainLinkRemoved(c, Chain(c).Next_PGC);
    }
    if (Holds(result, "LinkPrevPGC")) {
        return ChainLinkRemoved(c, Chain(c).Previous_PGC);
    }
    if (Holds(result, "LinkGoUpPGC")) {
        return ChainLinkRemoved(c, Chain(c).GoUp_PGC);
    }
    if (Holds(result, "LinkNextC")) {
        return IsCellLinkRemoved(c.v, c.j, c.k, c.vobId, c.cellId, false);
    }
    if (Holds(result, "LinkPrevC")) {
        return IsCellLinkRemoved(c.v, c.j, c.k, c.vobId, c.cellId, true);
    }
    if (Holds(result, "LinkNextPG")) {
        return IsPGLinkRemoved(c.v, c.j, c.k, c.vobId, c.cellId, false);
    }
    if (Holds(result, "LinkPrevPG")) {
        return IsPGLinkRemoved(c.v, c.j, c.k, c.vobId, c.cellId, true);
    }
    return false;
}

// Commands whose target is something no item of the project names.
constexpr std::string_view kUntranslated[] = {"LinkPTT", "JumpSS vts_", "SetTmpPML", "TT_PGCN="};

// The inner handler turns a missing target into "Nop". The outer one passes ProgramEnded on and
// turns every other failure into "Nop" for a chain or the unchanged text for a button. This
// includes Unreadable from the relative-link test, whose Chain lookup can throw.
std::string Translate(const Context& c, std::string_view text) {
    const std::string command(text);
    if (command.empty()) {
        if (c.log) {
            WLOG("\tA command the reader could not decode is written as Nop");
        }
        return "Nop";
    }
    std::string result;
    try {
        try {
            result = ByRule(c, command);
        } catch (const NoTarget& missing) {
            if (c.log && !missing.why.empty()) {
                WLOG("\t" + command + ": " + missing.why + ", written as Nop");
            }
            result = std::string(kNoTarget);
        }
        // The flag is cleared here because a dropped command keeps no link.
        if (result == kNoTarget) {
            LinkRemovedFlag = false;
            return "Nop";
        }
        if (c.log) {
            for (std::string_view keyword : kUntranslated) {
                if (Holds(result, keyword)) {
                    WLOG("\t" + result +
                         ": no item of the project names its target, written "
                         "as it is");
                    break;
                }
            }
        }
        // This runs on the translated text, after the absolute links were handled, so a relative
        // link left in a button command is still tested against the stripped menus.
        if (c.button && RelativeLinkRemoved(c, result)) {
            LinkRemovedFlag = true;
            return std::string(kTopLink);
        }
        return result;
    } catch (const ProgramEnded&) {
        throw;
    } catch (...) {
        return c.button ? command : std::string("Nop");
    }
}

}  // namespace

std::string TranslateCommandMuxman(std::string_view command, std::string_view L, std::int16_t v,
                                   std::int16_t k, std::int16_t j, bool button, std::int16_t cellId,
                                   std::int16_t vobId) {
    return Translate(Context{L, v, k, j, button, cellId, vobId, true}, command);
}

std::string TranslateQuietly(std::string_view command, std::string_view L, std::int16_t v,
                             std::int16_t k, std::int16_t j, bool button, std::int16_t cellId,
                             std::int16_t vobId) {
    return Translate(Context{L, v, k, j, button, cellId, vobId, false}, command);
}

std::string CheckGoto(std::string_view command, std::string_view prefix) {
    TraceScope scope(Proc{kModule, "CheckGoto"});
    return ReplaceAll(std::string(command), "GoTo ", "GoTo " + std::string(prefix));
}

namespace {

// The mode is split at each ", ". For example, "Wide, Letter, Pan" gives "Wide/Letter/Pan", while
// "A, B, C, D" keeps only "A". An empty mode gives an empty value.
std::string ModeValue(std::string_view mode) {
    if (mode.empty()) {
        return {};
    }
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t at = mode.find(", ", start);
        parts.push_back(mode.substr(start, at - start));
        if (at == std::string_view::npos) {
            break;
        }
        start = at + 2;
    }
    if (parts.size() > 3) {
        return std::string(parts[0]);
    }
    std::string joined;
    for (std::string_view part : parts) {
        joined += (joined.empty() ? "" : "/") + std::string(part);
    }
    return joined;
}

}  // namespace

void ConvertButtonModeMuxman(ScriptFile& script, std::string_view mode1, std::string_view mode2,
                             std::string_view mode3) {
    TraceScope scope(Proc{kModule, "ConvertButtonModeMuxman"});
    script.Key(4, "Button Mode 1", ModeValue(mode1));
    script.Key(4, "Button Mode 2", ModeValue(mode2));
    script.Key(4, "Button Mode 3", ModeValue(mode3));
}

}  // namespace velundra::muxman
