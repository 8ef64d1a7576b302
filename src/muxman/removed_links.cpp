/*
 * Decides, under the RemoveLink and RemoveButton options, whether a link or button leads only into
 * stripped menus, VOB IDs marked Dummy and IsMenu, and rewires buttons that do. Lookups go through
 * Chain, FoundVob and the integer parsers, which throw Missing on anything absent or unreadable;
 * FalseOnFailure turns that, and any exception other than ProgramEnded, into the answer false.
 * IsButtonTargetRemoved resets LinkRemovedFlag before each TranslateQuietly call and reads it
 * after. RemoveDeadButtons marks dead buttons Dummy, points arrows at live buttons through
 * FindLiveButton and trims the forced and numeric selections.
 */
#include "muxman/removed_links.h"

#include <charconv>
#include <string>
#include <vector>

#include "core/settings.h"
#include "model/model.h"
#include "muxman/command_translation.h"
#include "muxman/item_names.h"

namespace velundra::muxman {
namespace {

// A model item that is not there, or a register or value that is no number: the test ends
// with its answer false.
struct Missing {};

bool RemoveLinkOn() {
    return Options().RemoveLink == 1;
}

bool RemoveButtonOn() {
    return Options().RemoveButton == 1;
}

bool Holds(std::string_view text, std::string_view keyword) {
    return text.find(keyword) != std::string_view::npos;
}

// Any missing level, item, unit or chain, throws Missing instead of yielding a null reference.
PGC_Number_Properties& Chain(std::int16_t v, std::int16_t j, std::int32_t k) {
    const auto item = DiscVTS().Find(v);
    const auto unit = item == nullptr ? nullptr : item->Language().Find(j);
    const auto chain = unit == nullptr ? nullptr : unit->PGC_Number().Find(k);
    if (chain == nullptr) {
        throw Missing{};
    }
    return *chain;
}

VOB_ID_Properties& FoundVob(std::int16_t v, std::int16_t vobId) {
    const auto vob = DiscVTS().Item(v).Vob_Id().Find(vobId);
    if (vob == nullptr) {
        throw Missing{};
    }
    return *vob;
}

bool StrippedMenu(std::int16_t v, std::int16_t vobId) {
    const VOB_ID_Properties& vob = FoundVob(v, vobId);
    return vob.Dummy && vob.IsMenu;
}

// The chain's cell references in play order.
std::vector<const Cell_Ref_Properties*> Cells(PGC_Number_Properties& chain) {
    std::vector<const Cell_Ref_Properties*> cells;
    for (PG_Properties& program : chain.PG()) {
        for (const Cell_Ref_Properties& cell : program.cell_ref()) {
            cells.push_back(&cell);
        }
    }
    return cells;
}

bool Is(const Cell_Ref_Properties& cell, std::int16_t vobId, std::int16_t cellId) {
    return cell.Vob_Id == vobId && cell.CELL_ID == cellId;
}

// The integer of a text, blanks around it allowed.
std::int32_t Integer(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    if (first == std::string_view::npos) {
        throw Missing{};
    }
    // last is valid here because first found a non-space character.
    text = text.substr(first, last - first + 1);
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end) {
        throw Missing{};
    }
    return value;
}

// The integer at the start of the text after the keyword ("GPRM3, 5" after "GPRM" is 3).
std::int32_t LeadingInteger(std::string_view text, std::string_view keyword) {
    const std::size_t at = text.find(keyword);
    if (at == std::string_view::npos) {
        throw Missing{};
    }
    text = text.substr(at + keyword.size());
    std::size_t end = 0;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
        ++end;
    }
    return Integer(text.substr(0, end));
}

// ProgramEnded passes through so that ending the program is never turned into an answer.
template <class F>
bool FalseOnFailure(F&& test) {
    try {
        return test();
    } catch (const ProgramEnded&) {
        throw;
    } catch (...) {
        return false;
    }
}

// Program p of chain k lies wholly in stripped menus.
bool ProgramRemoved(std::int16_t v, std::int16_t j, std::int32_t k, std::int32_t p) {
    const auto program = Chain(v, j, k).PG().Find(p);
    if (program == nullptr) {
        throw Missing{};
    }
    bool any = false;
    for (const Cell_Ref_Properties& cell : program->cell_ref()) {
        if (!CheckLinkRemoved(v, j, k, cell.Vob_Id, true)) {
            return false;
        }
        any = true;
    }
    return any;
}

// Cell c of chain k (counted across its programs) lies in a stripped menu.
bool CellRemoved(std::int16_t v, std::int16_t j, std::int32_t k, std::int32_t c) {
    const std::vector<const Cell_Ref_Properties*> cells = Cells(Chain(v, j, k));
    if (c < 1 || static_cast<std::size_t>(c) > cells.size()) {
        return false;
    }
    return CheckLinkRemoved(v, j, k, cells[static_cast<std::size_t>(c - 1)]->Vob_Id, true);
}

}  // namespace

// force answers regardless of the RemoveLink option.
bool CheckLinkRemoved(std::int16_t v, std::int16_t j, std::int32_t k, std::int16_t vobId,
                      bool force) {
    return (RemoveLinkOn() || force) && IsLinkTargetRemoved(v, j, k, vobId, force);
}

// vobId 0 considers every cell of the chain. The answer is true only when every cell considered
// belongs to a Dummy VOB ID and at least one of those is a menu; a chain with no cells considered
// answers false.
bool IsLinkTargetRemoved(std::int16_t v, std::int16_t j, std::int32_t k, std::int16_t vobId,
                         bool force) {
    if (!RemoveLinkOn() && !force) {
        return false;
    }
    return FalseOnFailure([&] {
        bool found = false;
        for (const Cell_Ref_Properties* cell : Cells(Chain(v, j, k))) {
            if (vobId != 0 && cell->Vob_Id != vobId) {
                continue;
            }
            const VOB_ID_Properties& vob = FoundVob(v, cell->Vob_Id);
            if (!vob.Dummy) {
                return false;
            }
            found = found || vob.IsMenu;
        }
        return found;
    });
}

// The first occurrence of the cell in play order decides: the previous cell (backward) or the next
// one must lie in a stripped menu. A cell at the start or end has no neighbour in that direction
// and answers false. Either option enables the test.
bool IsCellLinkRemoved(std::int16_t v, std::int16_t j, std::int32_t k, std::int16_t vobId,
                       std::int16_t cellId, bool backward) {
    if (!RemoveButtonOn() && !RemoveLinkOn()) {
        return false;
    }
    return FalseOnFailure([&] {
        const std::vector<const Cell_Ref_Properties*> cells = Cells(Chain(v, j, k));
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (!Is(*cells[i], vobId, cellId)) {
                continue;
            }
            if (backward ? i == 0 : i + 1 == cells.size()) {
                return false;
            }
            return StrippedMenu(v, cells[backward ? i - 1 : i + 1]->Vob_Id);
        }
        return false;
    });
}

// The first program holding the cell decides, through the first cell of the program before or
// after it; no such program answers false, and an adjacent program without cells throws Missing,
// which also answers false.
bool IsPGLinkRemoved(std::int16_t v, std::int16_t j, std::int32_t k, std::int16_t vobId,
                     std::int16_t cellId, bool backward) {
    if (!RemoveButtonOn() && !RemoveLinkOn()) {
        return false;
    }
    return FalseOnFailure([&] {
        PG& programs = Chain(v, j, k).PG();
        const std::int64_t count = programs.Count();
        for (std::int64_t p = 1; p <= count; ++p) {
            bool current = false;
            for (const Cell_Ref_Properties& cell : programs.Item(p).cell_ref()) {
                current = current || Is(cell, vobId, cellId);
            }
            if (!current) {
                continue;
            }
            const std::int64_t adjacent = backward ? p - 1 : p + 1;
            if (adjacent < 1 || adjacent > count) {
                return false;
            }
            cell_ref& first = programs.Item(adjacent).cell_ref();
            if (first.Count() == 0) {
                throw Missing{};
            }
            return StrippedMenu(v, first.Item(1).Vob_Id);
        }
        return false;
    });
}

// The command must set a GPRM to a constant without any SPRM. Chain k's post commands of the form
// "if ( GPRMr == n )" with the same register and the same constant are then tried, and the answer
// is true as soon as one links to a chain, program or cell that is removed.
bool IsConditionalLinkRemoved(std::string_view command, std::int16_t v, std::int16_t j,
                              std::int32_t k) {
    if (!RemoveLinkOn()) {
        return false;
    }
    return FalseOnFailure([&] {
        if (Holds(command, "SPRM") || !Holds(command, "GPRM")) {
            return false;
        }
        // "{ Mov GPRM3, 5 ; LinkTailPGC, button=1 }": register 3, value 5.
        const std::size_t comma = command.find(',');
        if (comma == std::string_view::npos) {
            throw Missing{};
        }
        const std::int32_t reg = LeadingInteger(command.substr(0, comma), "GPRM");
        const std::string_view second = command.substr(comma + 1);
        // The value is the text between the comma and the first ';', trimmed by Integer; in the
        // example " 5 " gives 5.
        const std::int32_t value = Integer(second.substr(0, second.find(';')));

        for (const POST_COMMAND_Properties& post : Chain(v, j, k).POST_COMMAND()) {
            const std::string_view text = post.Command;
            if (!text.starts_with("if") || !Holds(text, "==") || !Holds(text, "GPRM") ||
                Holds(text, "SPRM")) {
                continue;
            }
            // "if ( GPRM3 == 5 ) LinkPGCN 7"
            const std::size_t equals = text.find("==");
            const std::int32_t postReg = LeadingInteger(text.substr(0, equals), "GPRM");
            const std::string_view rest = text.substr(equals + 2);
            const std::string_view operand = rest.substr(0, rest.find(" )"));
            // A comparison against another register cannot be settled here, so the whole test
            // answers false.
            if (Holds(operand, "SPRM") || Holds(operand, "GPRM")) {
                return false;
            }
            if (postReg != reg || Integer(operand) != value) {
                continue;
            }
            // "PGCN" is tested before "CN" because "PGCN" also holds "CN"; the chain named is
            // tested with all its cells.
            if (Holds(text, "PGCN")) {
                const std::int32_t n = LeadingInteger(text, "PGCN ");
                if (IsLinkTargetRemoved(v, j, n, 0, true)) {
                    return true;
                }
            } else if (Holds(text, "PGN")) {
                if (ProgramRemoved(v, j, k, LeadingInteger(text, "PGN "))) {
                    return true;
                }
            } else if (Holds(text, "CN")) {
                if (CellRemoved(v, j, k, LeadingInteger(text, "CN "))) {
                    return true;
                }
            }
        }
        return false;
    });
}

// Every occurrence of the cell in any chain of any unit of item v is checked, and the button
// counts as dead only when its translated command flags a removed link at each one. A cell that no
// chain plays answers true.
bool IsButtonTargetRemoved(std::int16_t v, std::int16_t vobId, std::string_view command,
                           std::int16_t cellId) {
    if (!RemoveButtonOn()) {
        return false;
    }
    std::int16_t l = 0;
    for (Language_Properties& unit : DiscVTS().Item(v).Language()) {
        ++l;
        const std::string L = UnitItemLanguage(v, l);
        std::int16_t k = 0;
        for (PGC_Number_Properties& chain : unit.PGC_Number()) {
            ++k;
            for (PG_Properties& program : chain.PG()) {
                for (const Cell_Ref_Properties& cell : program.cell_ref()) {
                    if (!Is(cell, vobId, cellId)) {
                        continue;
                    }
                    LinkRemovedFlag = false;
                    TranslateQuietly(command, L, v, k, l, true, cellId, vobId);
                    if (!LinkRemovedFlag) {
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

// A single button answers 1 at once. Forward searches start + 1 to n and then wraps to 1 through
// start, backward searches start − 1 down to 1 and then wraps from n down to start. Example: n 5,
// start 4 forward, button 5 dead, button 1 live gives 1. A button number absent from
// BUTTON_DETAILS ends the search, and with no live button found start comes back unchanged.
std::int16_t FindLiveButton(HIGHLIGHT_STREAM_Properties& highlight, std::int16_t n,
                            std::int16_t start, bool backward) {
    if (n == 1) {
        return 1;
    }
    BUTTON_DETAILS& buttons = highlight.BUTTON_DETAILS();
    auto live = [&](std::int16_t b) {
        const auto button = buttons.Find(b);
        if (button == nullptr) {
            throw Missing{};
        }
        return !button->Dummy;
    };
    try {
        if (!backward) {
            for (std::int16_t b = start; b <= n; ++b) {
                if (b != start && live(b)) {
                    return b;
                }
            }
            for (std::int16_t b = 1; b <= start; ++b) {
                if (live(b)) {
                    return b;
                }
            }
        } else {
            for (std::int16_t b = start; b >= 1; --b) {
                if (b != start && live(b)) {
                    return b;
                }
            }
            for (std::int16_t b = n; b >= start; --b) {
                if (live(b)) {
                    return b;
                }
            }
        }
    } catch (const Missing&) {
    }
    return start;
}

// Returns the count of live buttons, at least 1, and 1 on any failure; changes made before a
// failure stay. Arrows are re-pointed only when a live button remains: up and left search
// backward, down and right forward. kept counts the non-Dummy buttons, so Numerical and
// Button_Offset are capped at that count, 0 when none is live.
std::int16_t RemoveDeadButtons(std::int16_t v, std::int16_t vobId,
                               HIGHLIGHT_STREAM_Properties& highlight, std::int16_t cellId) {
    std::int16_t live = 0;
    try {
        BUTTON_DETAILS& buttons = highlight.BUTTON_DETAILS();
        for (BUTTON_DETAILS_Properties& button : buttons) {
            if (IsButtonTargetRemoved(v, vobId, button.Button_Action, cellId)) {
                if (RemoveButtonOn()) {
                    button.Dummy = true;
                }
            } else {
                ++live;
            }
        }
        const auto n = static_cast<std::int16_t>(buttons.Count());
        auto dead = [&](std::int16_t b) {
            const auto button = buttons.Find(b);
            if (button == nullptr) {
                throw Missing{};
            }
            return button->Dummy;
        };
        std::int16_t kept = 0;
        if (live > 0) {
            for (BUTTON_DETAILS_Properties& button : buttons) {
                std::int16_t* arrows[] = {&button.Up, &button.Down, &button.Left, &button.Right};
                const bool backward[] = {true, false, true, false};
                std::int16_t moved[4];
                for (int a = 0; a < 4; ++a) {
                    moved[a] = dead(*arrows[a])
                                   ? FindLiveButton(highlight, n, *arrows[a], backward[a])
                                   : *arrows[a];
                }
                for (int a = 0; a < 4; ++a) {
                    *arrows[a] = moved[a];
                }
                if (!button.Dummy) {
                    ++kept;
                }
            }
        }
        // With no live button left the highlight is written without buttons: it may then name
        // no forced button and offer no numeric selection.
        if (highlight.Forced_Activated_Button > 0 && dead(highlight.Forced_Activated_Button)) {
            highlight.Forced_Activated_Button = 0;
        }
        if (highlight.Forced_Selected_Button > 0 && dead(highlight.Forced_Selected_Button)) {
            highlight.Forced_Selected_Button = 0;
        }
        if (highlight.Numerical > kept) {
            highlight.Numerical = kept;
        }
        if (highlight.Button_Offset > kept) {
            highlight.Button_Offset = kept;
        }
    } catch (const ProgramEnded&) {
        throw;
    } catch (...) {
        return 1;
    }
    return live > 0 ? live : std::int16_t{1};
}

}  // namespace velundra::muxman
