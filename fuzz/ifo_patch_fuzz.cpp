// Two arbitrary IFOs, a source and an authored one (fuzz_frame.h's pair), joined by the IFO
// repair after authoring: once as the video manager's and once as title set 1's, whose
// palettes are replaced from the source's. A damaged pair must be refused before anything is
// written, never crash, hang or take memory its size cannot justify.
#include <filesystem>
#include <string>

#include "fuzz_frame.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "pipeline/authoring/ifo_correction.h"

namespace velundra::fuzz {

void OneInput(Bytes input) {
    const auto [source, authored] = SplitPair(input);
    const std::string root = (WorkFolder() / "work").string();
    for (int i = 0; i < 2; ++i) {
        DiscVTS().Add(0, "", "", "");
    }
    DiscVTS().Item(1).Root = root;
    DiscVTS().Item(2).VTS_Type = "Default";
    DiscVTS().Item(2).Vob_Id().Add()->Audio_Transcoded = true;
    const std::filesystem::path authoredFolder = workdir::AuthoredVideoTs(root, 1);
    for (const char* name : {"VIDEO_TS.IFO", "VTS_01_0.IFO"}) {
        const std::string sourceIfo = WriteInput(std::string("source/") + name, source).string();
        WriteInput(std::filesystem::relative(authoredFolder / name, WorkFolder()).string(),
                   authored);
        (void)CorrectIfos(sourceIfo, 1);
    }
    ReleaseModelAtProgramEnd();
}

}  // namespace velundra::fuzz
