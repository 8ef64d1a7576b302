/*
 * Builds the disc's title table TitleArray and derives from it which program chains and programs
 * of each title are authored. GetTitleArray gives the table one row per title plus row 0, so that
 * a row's index is its title number. It fills each row with the title's number, title set and TTN,
 * raises MaxChapter to the highest program a title jump names, and then places that chapter
 * through FindChapter. AuthoredTitles reads only what the last GetTitleArray left, so it must run
 * after it.
 */
#include "scenarist/title_array.h"

#include <algorithm>
#include <string>

#include "core/log_writers.h"
#include "model/model.h"
#include "platform/tracer.h"

namespace velundra {

// Indexed by disc title number. Each GetTitleArray call rebuilds it with assign.
std::vector<TitleArrayRow> TitleArray;

namespace {

using std::to_string;

std::string RowText(std::size_t t, const TitleArrayRow& row) {
    return "Title = " + to_string(t) + " ; VTS# = " + to_string(row.VTS) +
           " ; TTN# = " + to_string(row.TTN) + " ; MaxChapter# = " + to_string(row.MaxChapter);
}

// Where the title's highest chapter lies. The chapter a jump names is where that program
// chain and program are: a later, shorter program chain must not take its place, or the
// chapter would never be authored. Only a chapter no program begins falls back to the
// last program of the last program chain with fewer programs than the chapter number.
void FindChapter(TitleArrayRow& row, TITLES_Properties& title) {
    // First pass: the first program, in chain order and then program order, whose Chapter equals
    // MaxChapter wins, and the search stops there.
    std::int16_t p = 0;
    for (PGC_Number_Properties& chain : title.PGC_Number()) {
        ++p;
        std::int16_t g = 0;
        for (const PG_Properties& program : chain.PG()) {
            ++g;
            if (program.Chapter == row.MaxChapter) {
                row.MaxPGC = p;
                row.MaxPG = g;
                return;
            }
        }
    }
    // Second pass: the last chain with at least one program but fewer programs than MaxChapter
    // wins. Example: MaxChapter 5 and chains of 3, 7 and 2 programs give MaxPGC 3 and MaxPG 2. If
    // no chain is that short, both columns stay 0 and AuthoredTitles then lists no chains for the
    // title.
    p = 0;
    for (PGC_Number_Properties& chain : title.PGC_Number()) {
        ++p;
        const auto programs = static_cast<std::int16_t>(chain.PG().Count());
        if (programs >= 1 && row.MaxChapter > programs) {
            row.MaxPGC = p;
            row.MaxPG = programs;
        }
    }
}

}  // namespace

// A title's number t counts its position in TITLES() from 1. A row whose VTS and TTN match t adds
// one entry, so two matching rows give the title twice.
std::vector<AuthoredTitle> AuthoredTitles(std::int16_t titleSet) {
    std::vector<AuthoredTitle> authored;
    const auto titles = TitleVTS().Find(titleSet);
    if (titles == nullptr) {
        return authored;
    }
    std::int16_t t = 0;
    for (TITLES_Properties& title : titles->TITLES()) {
        ++t;
        for (const TitleArrayRow& row : TitleArray) {
            if (!row.IsTitle(titleSet, t)) {
                continue;
            }
            AuthoredTitle entry{t, {}};
            std::int16_t g = 0;
            for (PGC_Number_Properties& chain : title.PGC_Number()) {
                ++g;
                const std::int64_t programs = chain.PG().Count();
                // MaxPG caps every chain up to MaxPGC, not only chain MaxPGC. Example: MaxPGC 2,
                // MaxPG 3 and chains of 5, 0 and 2 programs give chain 1 with 3 programs only.
                // Chain 2 is skipped because it is empty, and chain 3 because it lies past MaxPGC.
                if (g > row.MaxPGC || programs == 0) {
                    continue;
                }
                const auto reach = static_cast<std::int16_t>(
                    std::clamp<std::int64_t>(programs, 0, std::max<std::int16_t>(row.MaxPG, 0)));
                entry.chains.push_back({g, reach});
            }
            authored.push_back(std::move(entry));
        }
    }
    return authored;
}

void GetTitleArray() {
    OnErrorEnd(Proc{"Scenarist_Build", "GetTitleArray"}, [&] {
        std::size_t n = 0;
        for (VTS_Properties& titleSet : TitleVTS()) {
            n += static_cast<std::size_t>(titleSet.TITLES().Count());
        }
        // The n + 1 fresh rows clear the previous build. Row indexes 1 to n match the title
        // numbers.
        TitleArray.assign(n + 1, TitleArrayRow{});

        for (VTS_Properties& titleSet : TitleVTS()) {
            for (const TITLES_Properties& title : titleSet.TITLES()) {
                // A title number past n would index beyond the table, so that title is logged and
                // gets no row.
                if (title.TitleNumber < 0 || static_cast<std::size_t>(title.TitleNumber) > n) {
                    WLOG("\tTitle number " + to_string(title.TitleNumber) + " of VTS# " +
                         to_string(title.VTS) + " is outside the title table: not authored");
                    continue;
                }
                TitleArrayRow& row = TitleArray[static_cast<std::size_t>(title.TitleNumber)];
                row.Title = title.TitleNumber;
                row.VTS = title.VTS;
                row.TTN = title.VTS_TTN;
                // Chapter 1 is where every listed title starts. Jumps can only raise it.
                row.MaxChapter = 1;
            }
        }

        // Each jump is checked against every row. A duplicate or lower jump leaves MaxChapter as
        // it is.
        for (const TempCommands_Properties& jump : TitleJumpList()) {
            for (std::size_t t = 1; t <= n; ++t) {
                TitleArrayRow& row = TitleArray[t];
                if (row.TTN == jump.Title && row.VTS == jump.VTS && jump.Program > row.MaxChapter) {
                    row.MaxChapter = jump.Program;
                }
            }
        }

        WLOG("TitleArray:");
        for (std::size_t t = 1; t <= n; ++t) {
            WLOG(RowText(t, TitleArray[t]));
        }

        // Placement waits until every jump has raised MaxChapter. v and k count title sets and
        // titles from 1 in TitleVTS order, the same numbering that IsTitle is asked about.
        for (std::size_t t = 1; t <= n; ++t) {
            TitleArrayRow& row = TitleArray[t];
            std::int16_t v = 0;
            for (VTS_Properties& titleSet : TitleVTS()) {
                ++v;
                std::int16_t k = 0;
                for (TITLES_Properties& title : titleSet.TITLES()) {
                    ++k;
                    if (row.IsTitle(v, k)) {
                        FindChapter(row, title);
                    }
                }
            }
        }

        WLOG("TitleArray with PGC/PG");
        for (std::size_t t = 1; t <= n; ++t) {
            const TitleArrayRow& row = TitleArray[t];
            WLOG(RowText(t, row) + " ; MaxPGC# = " + to_string(row.MaxPGC) +
                 " ; MaxPG# = " + to_string(row.MaxPG));
        }
    });
}

}  // namespace velundra
