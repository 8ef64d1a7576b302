// Arbitrary bytes as the encoder control file EclCCE.ini of the program folder, read at the
// start for the encoder's path, version and edition.
#include <fstream>
#include <string>

#include "core/settings.h"
#include "core/version_resource.h"
#include "fuzz_frame.h"
#include "platform/folders.h"
#include "ui/main/ecl_file.h"

namespace velundra::fuzz {

void OneInput(Bytes input) {
    const auto ini = platform::ProgramFolder() / "EclCCE.ini";
    std::ofstream(ini, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
    ui::OpenECLFile();
    std::string().swap(VersionFile);
    std::string().swap(FileVersionText);
}

}  // namespace velundra::fuzz
