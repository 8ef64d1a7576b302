#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velundra {

// Collects the checked title-set menus of the source tree: their menu VOB paths into
// SelectedMenuList (entries 1 to n, tree order) and, for every title-set node, whether its
// menus are read and in which language into SelectedIfoFlags and SelectedIfoLanguages (one
// entry per node, from 0, so that entry i stays paired with the i-th IFO of the folder).
// The last checked language node of a selected title set also becomes the run state's
// CurrentLanguage. Returns n; with none checked SelectedMenuList is left as it was.
std::int16_t GetTreeMenus();

// The menu VOB paths that GetTreeMenus would collect, in tree order, without changing
// anything: the title sets whose menus a job started now would rebuild.
std::vector<std::string> CheckedMenuVobs();

}  // namespace velundra
