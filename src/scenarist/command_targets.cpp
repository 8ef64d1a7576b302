#include "scenarist/command_targets.h"

#include <algorithm>
#include <charconv>

#include "core/error_numbers.h"
#include "core/log_writers.h"
#include "model/model.h"
#include "platform/tracer.h"
#include "scenarist/script_names.h"

namespace velundra {
namespace {

// The command text does not have the form its keyword promises, or its destination is not
// in the model: the target is kNoTarget.
struct NoDestination {};

bool Holds(std::string_view text, std::string_view keyword) {
    return text.find(keyword) != std::string_view::npos;
}

// The text after the first occurrence of the keyword.
std::string_view After(std::string_view text, std::string_view keyword) {
    const std::size_t at = text.find(keyword);
    if (at == std::string_view::npos) {
        throw NoDestination{};
    }
    return text.substr(at + keyword.size());
}

// The text before the first occurrence of the separator, or all of it.
std::string_view UpTo(std::string_view text, std::string_view separator) {
    return text.substr(0, text.find(separator));
}

// A number of the command text, blanks around it allowed, within 16 bits.
std::int16_t Number(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    if (first == std::string_view::npos) {
        throw NoDestination{};
    }
    const std::string_view digits = text.substr(first, last - first + 1);
    std::int16_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    if (error != std::errc() || stop != end) {
        throw NoDestination{};
    }
    return value;
}

PGC_Number_Properties& CurrentChain(std::int16_t v, std::int16_t j, std::int16_t k) {
    return DiscVTS().Item(v).Language().Item(j).PGC_Number().Item(k);
}

// The cell that the n-th cell of the chain (counted across its programs) plays.
std::string CellTarget(std::int16_t n, std::int16_t v, std::int16_t j, std::int16_t k) {
    std::int32_t count = 0;
    for (PG_Properties& program : CurrentChain(v, j, k).PG()) {
        for (const Cell_Ref_Properties& cell : program.cell_ref()) {
            if (++count != n) {
                continue;
            }
            if (cell.Vob_Id <= 0 || cell.CELL_ID <= 0) {
                throw NoDestination{};
            }
            const auto vob = DiscVTS().Item(v).Vob_Id().Find(cell.Vob_Id);
            if (vob == nullptr) {
                throw NoDestination{};
            }
            return MenuCellName(MenuCellSceneName(v, cell.Vob_Id, cell.CELL_ID, vob->Vob_Type));
        }
    }
    throw NoDestination{};
}

// Title n of the disc's title search table: the reader keeps each title's number there, in
// whatever order the title sets hold their titles.
std::string DiscTitleTarget(std::int16_t n) {
    if (n <= 0) {
        return {};
    }
    std::int32_t s = 0;
    for (VTS_Properties& titleSet : TitleVTS()) {
        ++s;
        std::int32_t t = 0;
        for (const TITLES_Properties& title : titleSet.TITLES()) {
            ++t;
            if (title.TitleNumber == n) {
                return TitleName(s, t);
            }
        }
    }
    return {};
}

// The program of title `title` of the title set where chapter `chapter` starts: within a
// chain its first such program, and the last chain that has one.
std::string ChapterTarget(std::int16_t chapter, std::int16_t title, std::int16_t v) {
    const std::int32_t titleSet = v - 1;
    const auto titles = titleSet >= 1 ? TitleVTS().Find(titleSet) : nullptr;
    const auto found = titles != nullptr && title >= 1 ? titles->TITLES().Find(title) : nullptr;
    std::string target;
    if (found != nullptr) {
        std::int32_t g = 0;
        for (PGC_Number_Properties& chain : found->PGC_Number()) {
            ++g;
            std::int32_t p = 0;
            for (const PG_Properties& program : chain.PG()) {
                ++p;
                if (program.Chapter == chapter) {
                    target = TitleProgramName(titleSet, title, g, p);
                    break;
                }
            }
        }
    }
    if (target.empty()) {
        WLOG("\t*****THERE IS A VTS_PTT COMMAND ERROR, SETTING TO NOP*****");
        throw NoDestination{};
    }
    return target;
}

// The n-th menu chain of the video manager, counted across its language units.
std::string ManagerChainTarget(std::int16_t n) {
    std::int32_t count = 0;
    for (const Language_Properties& unit : DiscVTS().Item(1).Language()) {
        for (std::int32_t q = 1; q <= unit.PGC_Quantity; ++q) {
            if (++count == n) {
                return MenuPgcName(1, UnitLanguage(unit.Language_Folder), q);
            }
        }
    }
    return {};
}

// "CallSS RSM=r, pgc_N"; with no resume cell the reader writes "CallSS RSM=1, pgc=N".
std::int16_t CalledChain(std::string_view command) {
    const std::size_t underscore = command.find("pgc_");
    const std::size_t equals = command.find("pgc=");
    const std::size_t at = std::min(underscore, equals);
    if (at == std::string_view::npos) {
        throw NoDestination{};
    }
    return Number(command.substr(at + 4));
}

std::string Target(std::string_view c, std::string_view lang, std::int16_t v, std::int16_t k,
                   std::int16_t j) {
    if (Holds(c, "LinkPGCN")) {
        return MenuPgcName(v, lang, Number(UpTo(After(c, "LinkPGCN "), " ")));
    }
    if (Holds(c, "LinkPGN")) {
        return MenuProgramName(v, lang, k, Number(UpTo(After(c, "LinkPGN "), ", ")));
    }
    if (Holds(c, "LinkCN")) {
        return CellTarget(Number(UpTo(After(c, "LinkCN "), ", ")), v, j, k);
    }
    if (Holds(c, "JumpVTS_TT")) {
        return TitleName(v - 1, Number(UpTo(After(c, "JumpVTS_TT "), " ")));
    }
    if (Holds(c, "JumpTT")) {
        return DiscTitleTarget(Number(After(c, "JumpTT ")));
    }
    if (Holds(c, "JumpVTS_PTT")) {
        // "JumpVTS_PTT ptt_" chapter " @ vts_ttn_" title
        const std::string_view rest = After(c, "JumpVTS_PTT ptt_");
        const std::int16_t chapter = Number(UpTo(rest, " "));
        const std::string_view titleField = UpTo(After(rest, " @ "), " ");
        return ChapterTarget(chapter, Number(After(titleField, "vts_ttn_")), v);
    }
    if (Holds(c, "CallSS") && Holds(c, "pgc")) {
        return ManagerChainTarget(CalledChain(c));
    }
    return {};
}

}  // namespace

std::string ConvertCommandAction(std::string_view command, std::string_view lang, std::int16_t v,
                                 std::int16_t k, std::int16_t j) {
    TraceScope scope(Proc{"Scenarist_Build", "ConvertCommandAction"});
    try {
        return Target(command, lang, v, k, j);
    } catch (const NoDestination&) {
        return std::string(kNoTarget);
    }
}

}  // namespace velundra
