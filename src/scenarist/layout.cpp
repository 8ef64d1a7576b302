#include "platform/tracer.h"
#include "scenarist/section_writers.h"

namespace velundra {

// The scenario section, whole. Until the scenario is written here, the section is empty.
void GenerateLayout(ScriptFile& script) {
    OnErrorEnd(Proc{"Scenarist_Build", "GenerateLayout"}, [&] {
        script.Lines({
            {0, "Object=Scenario"},
            {0, "{"},
            {0, "}"},
        });
    });
}

}  // namespace velundra
