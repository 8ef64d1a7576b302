#include "core/log_writers.h"
#include "core/settings.h"
#include "platform/tracer.h"
#include "scenarist/section_writers.h"

namespace velundra {

void GenerateVersion(ScriptFile& script) {
    OnErrorEnd(Proc{"Scenarist_Build", "GenerateVersion"}, [&] {
        WLOG("Generating Version");
        script.Lines({
            {0, "Object=Version"},
            {0, "{"},
            {1, "Name=MODIFIER VERSION"},
            {1, "Major Version=1"},
            {1, "Minor Version=2"},
            {1, "Bug Fix Version=0"},
        });
        // Version 3.0 of the authoring application reads the newer data format.
        script.Key(1, "Data Format Version", Options().ScenaristVersion == "3.0" ? "5" : "4");
        script.Lines({
            {1, "Build Version=19980918"},
            {1, "Edition Version=1000"},
            // Four blanks after the brace, unlike every other section: kept as the
            // authoring application has always been given it.
            {0, "}    "},
        });
    });
}

}  // namespace velundra
