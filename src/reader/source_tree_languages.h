#pragma once

#include <string>

namespace velundra {

// Adds the menu language units of one IFO as children of its menu VOB node "chk" + n: one
// node per unit (key: the language name, "Lang" and n; text: the name), behind an "ALL"
// node (key "ALLLang" + n) when there are several, and sets their check marks from the
// general settings' menu language, the language of the run being resumed, or, for an
// automation start, from column `column` of IfoLanguageNames. Nothing happens when the
// IFO is missing; no nodes are added when its menu VOB is missing.
void GetIfoLanguages(const std::string& ifoPath, int n, int column);

}  // namespace velundra
