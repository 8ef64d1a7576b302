/*
 * Keeps the disc model's roots in one Roots instance that is never freed, and hands each root out
 * through an accessor that creates its list on first read. The release functions reset chosen
 * shared_ptrs, so the next read builds a fresh empty list. StartJobModel combines the job release
 * with clearing SubStreamModeTable and the run's Progress.
 */
#include "model/model_roots.h"

#include <memory>

#include "core/settings.h"
#include "model/navigation_records.h"
#include "model/title_set_records.h"

namespace velundra {

// Nothing in this file adds records; it is only cleared, at job start and at program end.
std::vector<SubStreamModeRecord> SubStreamModeTable;

namespace {

struct Roots {
    std::shared_ptr<VTS> discVTS;
    std::shared_ptr<VTS> titleVTS;
    std::shared_ptr<Language> menuLanguageList;
    std::shared_ptr<Palette_Number> paletteList;
    std::shared_ptr<TempCommands> titleJumpList;
    std::shared_ptr<FolderLang> sourceTreeRoot;
    std::shared_ptr<CLsDVD> dvdTables;
};

// Never destroyed: the lists trace their release, and at exit the tracer may already be
// gone. Program end releases the roots explicitly while everything is still there.
Roots& TheRoots() {
    static Roots* roots = new Roots();
    return *roots;
}

template <class L>
L& OnFirstRead(std::shared_ptr<L>& root) {
    // An empty root, never read or released, gets a new default-built list. Accessors hand out
    // references, so a reference taken before a release must not be used after it.
    if (!root) {
        root = std::make_shared<L>();
    }
    return *root;
}

}  // namespace

VTS& DiscVTS() { return OnFirstRead(TheRoots().discVTS); }
VTS& TitleVTS() { return OnFirstRead(TheRoots().titleVTS); }
Language& MenuLanguageList() { return OnFirstRead(TheRoots().menuLanguageList); }
Palette_Number& PaletteList() { return OnFirstRead(TheRoots().paletteList); }
TempCommands& TitleJumpList() { return OnFirstRead(TheRoots().titleJumpList); }
FolderLang& SourceTreeRoot() { return OnFirstRead(TheRoots().sourceTreeRoot); }
CLsDVD& DvdTables() { return OnFirstRead(TheRoots().dvdTables); }

void ReleaseDiscVTS() { TheRoots().discVTS.reset(); }

// sourceTreeRoot and dvdTables are left in place across jobs.
void ReleaseJobModel() {
    Roots& r = TheRoots();
    r.discVTS.reset();
    r.titleVTS.reset();
    r.paletteList.reset();
    r.titleJumpList.reset();
    r.menuLanguageList.reset();
}

void ReleaseSourceTreeRoot() { TheRoots().sourceTreeRoot.reset(); }

void ReleaseModelAtProgramEnd() {
    Roots& r = TheRoots();
    r.discVTS.reset();
    r.titleVTS.reset();
    r.paletteList.reset();
    r.titleJumpList.reset();
    r.sourceTreeRoot.reset();
    r.menuLanguageList.reset();
    r.dvdTables.reset();
    SubStreamModeTable.clear();
}

void StartJobModel() {
    ReleaseJobModel();
    SubStreamModeTable.clear();
    // Run() is only reached when RunState holds at least one entry.
    if (RunState.Count() >= 1) {
        Run().Progress = 0;
    }
}

}  // namespace velundra
