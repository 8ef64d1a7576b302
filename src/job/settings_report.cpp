/*
 * Writes the job's option settings into the main log: one line per switch whose value is 1, one
 * per threshold or value, then the frame-server templates. LogPreferredSettings calls CheckAVS
 * partway, so the templates appear between the audio lines and the encoder lines.
 */
#include "job/settings_report.h"

#include <string>

#include "core/log_writers.h"
#include "core/settings.h"
#include "platform/main_view.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

// Only the value 1 counts as on; 0 or any other number writes nothing.
void LineWhenOn(std::int16_t value, const char* line) {
    if (value == 1) {
        WLOG(line);
    }
}

}  // namespace

void LogPreferredSettings() {
    TraceScope scope(Proc{"ExecuteProgram", "LogPreferredSettings"});
    const Settings_Properties& o = Options();
    WLF("Preffered settings");
    LineWhenOn(o.Conversion, "Conversion Enabled");
    LineWhenOn(o.EnableReBuilder, "ReBuilder Enabled");
    WLOG("Scenarist Compile Option = " + std::to_string(o.Sce_Compile_Option));
    LineWhenOn(o.PreviewVOBS, "Preview VOBs Enabled");
    // The subpicture-script thresholds are logged only while RewritesSubpictureScripts reports the
    // rewrite on.
    if (RewritesSubpictureScripts()) {
        WLOG("Rewriting SSTs Enabled");
        WLOG("Single SUB = " + std::to_string(o.Default_SSTSingle));
        WLOG("Multiple SUBs = " + std::to_string(o.Default_SSTThreshold));
    }
    LineWhenOn(o.Muxman, "MUXMAN set for the authoring engine");
    LineWhenOn(o.EncodeStills, "Encoding of Stills Enabled");
    WLOG("Encoding Threshold = " + std::to_string(o.Default_Encode) + " frames");
    LineWhenOn(o.TelecineIVTC, "Perform IVTC on Telecine Sources");
    LineWhenOn(o.HybridIVTC, "Perform IVTC on Hybrid Sources");
    WLOG("Audio Bitrate for Conversions is : " + std::to_string(o.Audio_Bitrate));
    LineWhenOn(o.Audio_SoftEncode, "Audio Conversions with SoftEncode");
    LineWhenOn(o.Audio_Besweet, "Audio Conversions with BeSweet");
    WLOG("Remove Registry Keys = " + std::to_string(o.Audio_DeleteRegistryKey));
    CheckAVS();
    // A restart is recognised by the Go button's caption alone, so a change to that caption's text
    // stops this line from being written.
    if (platform::View().Text(platform::ViewText::Go) == "Begin Recovery") {
        WLOG("Running from RECOVERY Console");
    }
    LineWhenOn(o.UseCCE, "Encoder=CCE");
    LineWhenOn(o.UseProcoder, "Encoder=Procoder");
    LineWhenOn(o.UseQuenc, "Encoder=Quenc");
    LineWhenOn(o.UseRejig, "Encoder=Rejig");
    // The automation's command text is logged even when empty, leaving a bare label.
    WLOG("Kolmu CommandLine=" + Run().FrontEndCommand);
    // An empty frame-server version is taken to mean it is not installed.
    if (o.Avisynth_Version.empty()) {
        WLOG("AVISYNTH NOT INSTALLED");
    }
}

void CheckAVS() {
    OnErrorEnd(Proc{"ExecuteProgram", "CheckAVS"}, [] {
        const Settings_Properties& o = Options();
        // Each template is logged after its label, even when it is empty.
        WLF("scanning avisynth scripts");
        WLOG("Header=" + o.Avisynth_Header);
        WLOG("Footer_I = " + o.Avisynth_Footer_Interlaced);
        WLOG("Footer_P = " + o.Avisynth_Footer_Progressive);
        WLOG("Interlaced = " + o.Avisynth_Interlaced);
        WLOG("Normal = " + o.Avisynth_Normal);
        WLOG("Telecine = " + o.Avisynth_Telecine);
        WLOG("Hybrid = " + o.Avisynth_Hybrid);
        WLOG("MpegSwitch = " + o.Avisynth_MpegSwitch);
    });
}

}  // namespace velundra
