#pragma once

#include <cstdint>

#include "model/navigation_records.h"

namespace velundra {

// An empty record as the fillers make it: the keyed shape with no key, or, for PGC
// records, a PGC of type 0 (which also brings its visit placeholders).
template <class L>
void AppendEmpty(L& list) {
    list.Add();
}
inline void AppendEmpty(PGC_Number& list) { list.Add(0); }

// The item at a position that stands for a disc identifier (VOB id, cell id, title,
// PGC or program number, sub-picture stream number + 1): empty records are appended
// until the position exists, so the gaps keep their defaults. A position below 1 is
// reported by the list's Item like any other bad position.
template <class L>
auto& DenseItem(L& list, std::int64_t position) {
    while (list.Count() < position) {
        AppendEmpty(list);
    }
    return list.Item(position);
}

}  // namespace velundra
