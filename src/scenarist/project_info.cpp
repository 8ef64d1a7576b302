/*
 * Writes the "Object=Project Info" section of a project script: fixed jacket, text-data,
 * disc-image and lead-in blocks, the current batch's target, multiplexer and DVD root folders, all
 * eight region codes, empty encryption keys and copy-control blocks. The whole body runs inside
 * OnErrorEnd under a Proc naming the build and this function. Copy-control values come from one
 * helper, used once for the video manager block and once for each item of the Title CMI list.
 * Every node opened here is closed in reverse order, so the section ends back at depth 0.
 */
#include "model/model.h"
#include "platform/process_runner.h"
#include "platform/tracer.h"
#include "scenarist/create_scp.h"
#include "scenarist/section_writers.h"

namespace velundra {
namespace {

// A folder of the batch as the authoring application sees it, with its closing separator.
// The script names paths in the Windows tool's form; our own file work uses our paths.
std::string ToolFolder(const std::filesystem::path& folder) {
    // The "/" is added to our path text before conversion, so the converted folder ends with its
    // separator; for example, the batch folder and the "mux_data" folder under it both end in "/".
    return platform::ToolPath(folder.string() + "/");
}

// The same four keys for every CMI block; the caller opens the node before this call and closes it
// after.
void WriteCopyControl(ScriptFile& script, std::int16_t depth) {
    script.Key(depth, "CPM", "Not copyrighted");
    script.Key(depth, "CP_SEC", "NO Protection System");
    script.Key(depth, "CGMS", "permitted");
    script.Key(depth, "APS", "Off");
}

}  // namespace

// A single-sided, single-layer 12 cm disc for every region, without encryption, copying
// permitted. Only the batch's folders and the number of copy-control items vary.
void GenerateProjectInfo(ScriptFile& script) {
    OnErrorEnd(Proc{"Scenarist_Build", "GenerateProjectInfo"}, [&] {
        // Read before any line is written; with zero items the Title CMI list is written with no
        // items between its braces.
        const std::int64_t items = DiscVTS().Count();
        // ScriptBatchNumber must already hold this batch's number, or the folders below name
        // another batch.
        const std::filesystem::path batch = BatchFolder(ScriptBatchNumber);
        script.Lines({
            {0, "Object=Project Info"},
            {0, "{"},
            {1, "Jacket Information=Jacket Info"},
            {1, "{"},
            {2, "Jacket Information exists=No"},
            {2, "NTSC Large File="},
            {2, "NTSC Medium File="},
            {2, "NTSC Small File="},
            {2, "PAL Large File="},
            {2, "PAL Medium File="},
            {2, "PAL Small File="},
            {1, "}"},
            {1, "Text Data Information=Text Data Info"},
            {1, "{"},
            {2, "Text Data exists=No"},
            {2, "Text Data File="},
            {1, "}"},
            {1, "Layout Information=Layout Info"},
            {1, "{"},
        });
        // The target is the batch folder itself; the multiplexer and DVD root folders are its
        // subfolders "mux_data" and "0".
        script.Key(2, "Target Directory", ToolFolder(batch));
        // An empty value leaves the line ending in "=", like the blank keys of the fixed blocks.
        script.Key(2, "Disc Image Directory", "");
        script.Key(2, "Multiplexer Directory", ToolFolder(batch / "mux_data"));
        script.Key(2, "DVD Root Directory", ToolFolder(batch / "0"));
        script.Lines({
            {1, "}"},
            {1, "Disc Information=Disc Info"},
            {1, "{"},
            {2, "Disc Type=DVD Video"},
            {2, "DVD Video Information="},
            {2, "{"},
            {3, "Volume Number=1"},
            {3, "Number of Volumes=1"},
            {3, "Disc Side=Side A"},
            {3, "Number of Disc Side=1"},
            {3, "Layer Type=Single Layer"},
            {3, "Track Path=Parallel Track"},
            {3, "Disc Size=12cm"},
            {3, "Provider ID="},
            {3, "Pos Code="},
            {3, "Regional Area="},
            {3, "{"},
        });
        // Codes #1 through #8, each "May be played", at depth 4 inside the Regional Area braces.
        for (int region = 1; region <= 8; ++region) {
            script.Key(4, "Regional Code #" + std::to_string(region), "May be played");
        }
        script.Lines({
            {3, "}"},
            {2, "}"},
            {2, "Disc Image Information="},
            {2, "{"},
            {3, "PC Directory="},
            {3, "First File of Second Layer="},
            {3, "Volume Name=VELUNDRA_SCN"},
            {3, "File System=DVD Video"},
            {3, "File Names=Restricted(8+3 characters)"},
            {2, "}"},
            {2, "Leadin Information="},
            {2, "{"},
            {3, "BCA Flag=BCA does not exist"},
            {3, "Disc Manufacturing File="},
            {3, "Contents Provider File="},
            {2, "}"},
            {1, "}"},
            {1, "Encryption Information=Encryption Info"},
            {1, "{"},
            {2, "CSS Directory="},
        });
        // Each of the three keys becomes a node holding one empty Encrypt Key at depth 3, closed
        // again at depth 2.
        for (const char* key : {"Disc Key", "Video Manager Key", "Jacket Information Key"}) {
            script.Node(2, key, "Encrypt Key");
            script.Key(3, "Encrypt Key", "");
            script.Close(2);
        }
        script.EmptyList(2, "Title Key");
        script.Node(2, "Video Manager CMI", "CMI Information");
        WriteCopyControl(script, 3);
        script.Close(2);
        // Left open through the loop and closed at depth 2 after it.
        script.Node(2, "Title CMI", "List");
        // One per IFO of the disc, the video manager's included, in every batch.
        for (std::int64_t i = 0; i < items; ++i) {
            script.Node(3, "Item", "CMI Information");
            WriteCopyControl(script, 4);
            script.Close(3);
        }
        // Closes, in turn, the Title CMI list, the Encryption Information node and the Project
        // Info object.
        script.Close(2);
        script.Close(1);
        script.Close(0);
    });
}

}  // namespace velundra
