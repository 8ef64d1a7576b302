/*
 * Builds a stream's frame-server script in two calls. WriteAVS writes the header, the Mpeg2Source
 * line on FRAMESERVING/<stream>.d2v and the filter block that the video class and options choose.
 * CorrectAVS then appends the footer and completion marker. When the standard is converted, it
 * instead rewrites the written script's colour-space and Kernelbob field-order lines. Both read
 * the shared options and run state and run under OnErrorEnd.
 */
#include "pipeline/video/avs_scripts.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "core/target_standard.h"
#include "core/timecode.h"
#include "platform/folders.h"
#include "platform/process_runner.h"
#include "platform/text.h"
#include "platform/tracer.h"

namespace fs = std::filesystem;

namespace velundra {
namespace {

constexpr char kAvsScriptsModule[] = "AssetProcess";

// The search resumes after the inserted text, so inserted text is never searched again; a line
// with two ConvertToYUY2 calls gets two replacements.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

// A template goes in unchanged and ends with a line break; an empty one is an empty line.
void AddBlock(std::string& script, std::string_view block) {
    // Each line goes out with platform::kLineEnd, so text joined by \r\n in the fallback blocks
    // comes out one filter per line.
    for (const std::string& line : platform::SplitLines(block)) {
        script += line;
        script += platform::kLineEnd;
    }
}

// The conversion script of the class; none for a text outside the six classes.
const std::string* ConversionScript(const std::string& videoType) {
    const Settings_Properties& o = Options();
    // pal_interlaced, pal_progressive and ntsc_film each have their own option; the three other
    // NTSC classes share Conversion3.
    if (videoType == "pal_interlaced") {
        return &o.Conversion1;
    }
    if (videoType == "pal_progressive") {
        return &o.Conversion2;
    }
    if (videoType == "ntsc_interlaced" || videoType == "ntsc_hybrid" ||
        videoType == "ntsc_telecine") {
        return &o.Conversion3;
    }
    return videoType == "ntsc_film" ? &o.Conversion4 : nullptr;
}

bool DeinterlaceAsked(bool forced) {
    // forced overrides the Deinterlace option but not the run state's Deinterlace flag: forced,
    // with the option on and the flag off, gives false.
    return (Options().Deinterlace == 1 && !forced) || Run().Deinterlace;
}

std::string PluginLine() {
    // The frame server reads the path, so it is written as the Windows side sees it.
    return "LoadPlugin(\"" +
           platform::ToolPath((platform::ProgramFolder() / "new.avs" / "decomb.dll").string()) +
           "\")";
}

std::string ReadAnsi(const std::string& path) {
    // Opened binary so the bytes reach FromAnsi unchanged; a failed open throws a system_error
    // carrying errno inside CorrectAVS's OnErrorEnd call.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::system_error(errno, std::generic_category(), "cannot open " + path);
    }
    return platform::FromAnsi(
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

}  // namespace

void WriteAVS(const std::string& scriptPath, const std::string& videoType,
              const std::string& streamName, bool fallback, bool conversion, bool forced) {
    OnErrorEnd(Proc{kAvsScriptsModule, "WriteAVS"}, [&] {
        Settings_Properties& o = Options();
        const Temp_Settings_Properties& run = Run();
        WLOG(fallback ? std::string("\tCreating New AVS Script to correct AVS ERROR")
                      : "\tCreating " + scriptPath);
        std::string script;
        // With DGDecode chosen, the header's mpeg2dec3dg.dll load is renamed to DGDecode.dll.
        AddBlock(script, o.DGDecode != 0
                             ? ReplaceAll(o.Avisynth_Header, "mpeg2dec3dg.dll", "DGDecode.dll")
                             : o.Avisynth_Header);
        const std::string index = platform::ToolPath(
            (fs::path(TitleFolder) / "FRAMESERVING" / (streamName + ".d2v")).string());
        std::string source = "Mpeg2Source(\"" + index + "\"";
        // A non-empty Avisynth_MpegSwitch is added as further Mpeg2Source arguments after " ,".
        if (!o.Avisynth_MpegSwitch.empty()) {
            source += " ," + o.Avisynth_MpegSwitch;
        }
        AddBlock(script, source + ")");

        // A conversion adds only the class's conversion script, or nothing for an unknown class;
        // the IVTC and deinterlace templates are not used.
        if (conversion) {
            if (const std::string* text = ConversionScript(videoType)) {
                AddBlock(script, *text);
            }
        } else {
            // With CCEBasic and an IVTC option on, the Hybrid and Telecine templates are changed
            // in the options themselves, so later scripts of the run use them too; a second pass
            // finds no Decimate() and changes nothing.
            if (run.CCEBasic && (o.TelecineIVTC == 1 || o.HybridIVTC == 1)) {
                o.Avisynth_Hybrid =
                    ReplaceAll(o.Avisynth_Hybrid, "Decimate()", "Decimate(mode=1,threshold=3)");
                o.Avisynth_Telecine =
                    ReplaceAll(o.Avisynth_Telecine, "Decimate()", "Decimate(cycle=5)");
                WLOG("Correcting AVS script as CCEBasic is the default encoder");
            }
            // Normal scripts use the option templates; pal_interlaced gets the deinterlace
            // template only when DeinterlaceAsked, and otherwise no filter block.
            if (!fallback) {
                if (videoType == "ntsc_interlaced") {
                    AddBlock(script, o.Avisynth_Interlaced);
                } else if (videoType == "ntsc_hybrid") {
                    AddBlock(script, o.Avisynth_Hybrid);
                } else if (videoType == "ntsc_film" || videoType == "pal_progressive") {
                    AddBlock(script, o.Avisynth_Normal);
                } else if (videoType == "ntsc_telecine") {
                    AddBlock(script, o.Avisynth_Telecine);
                } else if (videoType == "pal_interlaced" && DeinterlaceAsked(forced)) {
                    AddBlock(script, o.Avisynth_DeinterlaceScript);
                }
            } else {
                // The fallback script after an AVS error uses built-in decomb lines instead of the
                // interlaced, hybrid and telecine templates; ntsc_film gets one empty line.
                if (videoType == "ntsc_interlaced") {
                    AddBlock(script, PluginLine() + "\r\nFieldDeinterlace()");
                } else if (videoType == "ntsc_hybrid") {
                    AddBlock(script,
                             PluginLine() + "\r\nTelecide()\r\nDecimate(mode=1,threshold=3)");
                } else if (videoType == "ntsc_film") {
                    AddBlock(script, "");
                } else if (videoType == "ntsc_telecine") {
                    AddBlock(script, PluginLine() + "\r\nTelecide()\r\nDecimate(cycle=5)");
                } else if (videoType == "pal_interlaced" && DeinterlaceAsked(forced)) {
                    AddBlock(script, o.Avisynth_DeinterlaceScript);
                } else if (videoType == "pal_progressive") {
                    AddBlock(script, o.Avisynth_Normal);
                }
            }
        }
        // No footer is written here; CorrectAVS appends it to this file.
        platform::WriteAnsiFile(scriptPath, script);
    });
}

void CorrectAVS(const std::string& scriptPath, std::int16_t progressiveFlag,
                const std::string& fieldOrder) {
    OnErrorEnd(Proc{kAvsScriptsModule, "CorrectAVS"}, [&] {
        const Settings_Properties& o = Options();
        std::string progressive = o.Avisynth_Footer_Progressive;
        std::string interlaced = o.Avisynth_Footer_Interlaced;
        // UseQuenc or UseHC switches both footers from ConvertToYUY2 to ConvertToYV12.
        if (o.UseQuenc == 1 || o.UseHC == 1) {
            progressive = ReplaceAll(progressive, "ConvertToYUY2", "ConvertToYV12");
            interlaced = ReplaceAll(interlaced, "ConvertToYUY2", "ConvertToYV12");
        }
        if (!ConvertsStandard(o.Conversion)) {
            // The progressive footer is used when progressiveFlag is 1, or for PAL when
            // deinterlacing is on in the options or the run; a PAL interlaced stream with
            // Deinterlace 1 gets the progressive footer.
            const bool deinterlaced = o.Deinterlace == 1 || Run().Deinterlace;
            std::string tail;
            AddBlock(tail, progressiveFlag == 1 || (VideoStandard == "PAL" && deinterlaced)
                               ? progressive
                               : interlaced);
            AddBlock(tail, kAvsCompletedMarker);
            platform::AppendAnsiText(scriptPath, tail);
            return;
        }
        // With a conversion no footer or marker is added; the script is read back and rewritten
        // line by line.
        std::string text = ReadAnsi(scriptPath);
        const bool endsWithBreak = text.ends_with("\n");
        // One trailing \n or \r\n is dropped before splitting; every line gets kLineEnd back in
        // the rewrite.
        if (endsWithBreak) {
            text.pop_back();
            if (text.ends_with("\r")) {
                text.pop_back();
            }
        }
        std::string script;
        for (std::string line : platform::SplitLines(text)) {
            // In this rewrite only UseQuenc turns YUY2 into YV12; UseHC alone leaves it.
            if (platform::ContainsIgnoreCase(line, "ConvertToYUY2") && o.UseQuenc == 1) {
                line = ReplaceAll(line, "ConvertToYUY2", "ConvertToYV12");
            }
            // Kernelbob's order follows the field order: with BFF, Kernelbob(order=1) becomes
            // Kernelbob(order=0), and TFF does the reverse; any other field order leaves the line
            // as it is.
            if (platform::ContainsIgnoreCase(line, "Kernelbob(order=1") && fieldOrder == "BFF") {
                line = ReplaceAll(line, "order=1", "order=0");
            } else if (platform::ContainsIgnoreCase(line, "Kernelbob(order=0") &&
                       fieldOrder == "TFF") {
                line = ReplaceAll(line, "order=0", "order=1");
            }
            script += line;
            script += platform::kLineEnd;
        }
        platform::WriteAnsiFile(scriptPath, script);
    });
}

}  // namespace velundra
