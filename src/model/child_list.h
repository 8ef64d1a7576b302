#pragma once

#include <memory>

#include "platform/tracer.h"

namespace velundra {

// The slot of a record's child list. Nothing exists until the first read, which creates
// the empty list and keeps it; every later read returns that same list. The list is held
// by a shared reference, so it lives on while another holder keeps it.
template <class L>
class ChildList {
public:
    ChildList() = default;
    // A record is never copied whole: a copy would share the children with the original.
    ChildList(const ChildList&) = delete;
    ChildList& operator=(const ChildList&) = delete;

    // Traced under the record's class name with the child's name as the procedure.
    L& Get(const char* recordClass, const char* child) {
        return OnErrorEnd(Proc{recordClass, child}, [&]() -> L& {
            if (!list_) {
                list_ = std::make_shared<L>();
            }
            return *list_;
        });
    }

private:
    std::shared_ptr<L> list_;
};

// Records with children trace their release.
inline void TraceRecordRelease(const char* recordClass) {
    TraceScope scope(Proc{recordClass, "Class_Terminate"});
}

}  // namespace velundra
