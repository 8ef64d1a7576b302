#pragma once

#include <cstdint>
#include <string>

#include "core/currency.h"
#include "core/keyed_collection.h"

namespace velundra {

// The user's options. A list option is a pair: the _Index field holds the position of the
// chosen entry in its dialog's list (from 0) and is saved; the value field is derived from
// it by the dialog and is not saved. Toggles and check boxes hold 1 (on) or 0 (off).
struct Settings_Properties {
    std::string Start_OutputDir;
    std::string Avisynth_Version;
    bool Encoder{false};
    std::int16_t CCE_Method{0};
    bool CCE_Close_Gops{false};
    bool CCE_Scanning_Order{false};
    std::int16_t CCE_Quality_Setting{0};
    std::int16_t CCE_Matrix{0};
    bool CCE_Resolution{false};
    std::int16_t CCE_Passes{0};
    std::int16_t CCE_Passes_Index{0};
    std::int16_t CCE_Average_Bitrate{0};
    std::int16_t CCE_Average_Bitrate_Index{0};
    std::int16_t CCE_Q_Factor{0};
    std::int16_t CCE_Q_Factor_Index{0};
    std::int16_t CCE_Setting{0};
    std::int16_t Field_Index{0};
    std::string Field;
    std::int16_t ECL_Index{0};
    std::int16_t ECL_Assets{0};
    std::int16_t Procoder_CQ{0};
    std::int16_t Procoder_Index{0};
    std::int16_t Rejig_Quality{0};
    std::int16_t Rejig_Index{0};
    std::string Encode_Setting;
    std::int16_t Compliant{0};
    std::int16_t Low_Pass_Filter_Index{0};
    std::int16_t Low_Pass_Filter{0};
    std::int16_t Vertical_Filter{0};
    std::int16_t Vertical_Filter_Index{0};
    std::int16_t Dithered_Index{0};
    std::int16_t Dithered{0};
    std::int16_t Quantizer_Index{0};
    std::int16_t Quantizer{0};
    std::int16_t Low_Pass{0};
    std::int16_t Vertical{0};
    std::int16_t Dither{0};
    std::int16_t EncodeStills{0};
    std::int16_t m{0};
    std::int16_t M_Index{0};
    std::int16_t N{0};
    std::int16_t N_Index{0};
    std::int16_t Sequence{0};
    std::int16_t Sequence_Index{0};
    std::int16_t Close_Gops{0};
    std::int16_t Restrict_I_Frame{0};
    std::int16_t Sce_Compile_Option{0};
    bool Sce_Minimize_Script_Import{false};
    bool Sce_Minimize_Compile{false};
    std::string ScenaristVersion;
    std::int16_t Automate{0};
    std::int16_t Default_Kolmu{0};
    std::int16_t Strip_UOP{0};
    std::int16_t Default_Minimize_Velundra{0};
    std::int16_t Default_Close_Velundra{0};
    std::string Default_Language;
    std::int16_t Default_Language_Index{0};
    std::int16_t Default_Save_Settings{0};
    std::int16_t Default_Enable_Log{0};
    std::int16_t Default_Pause{0};
    Currency Default_Threshold{};
    std::int16_t Default_Threshold_index{0};
    std::int16_t Default_Copy{0};
    std::int16_t Default_Min_CCE{0};
    std::int16_t Default_Encode_Threshold{0};
    std::int32_t Default_Encode{0};
    std::int16_t Default_OutputDestination{0};
    std::int16_t Default_SST_index{0};
    std::int16_t Default_RewriteSST{0};
    std::int16_t Default_SSTThreshold{0};
    std::int16_t Default_SSTSingle{0};
    std::int16_t Default_SSTSingleThreshold{0};
    std::int16_t Audio_Bitrate{0};
    std::int16_t Audio_Correct_AC3_Delay{0};
    std::int16_t Audio_AC3_Encode_Threshold{0};
    std::int16_t Audio_Bitrate_Index{0};
    std::int16_t Audio_AC3_Encode_Threshold_Index{0};
    std::int16_t Audio_SoftEncode{0};
    std::int16_t Audio_Besweet{0};
    std::string Audio_SoftEncode_Path;
    std::int16_t Audio_DeleteRegistryKey{0};
    std::int16_t Audio_CorrectCRC{0};
    std::int16_t Audio_Pad{0};
    std::string Avisynth_Header;
    std::string Avisynth_Footer_Interlaced;
    std::string Avisynth_Footer_Progressive;
    std::string Avisynth_Interlaced;
    std::string Avisynth_Normal;
    std::string Avisynth_Telecine;
    std::string Avisynth_Hybrid;
    std::string Avisynth_MpegSwitch;
    std::string Avisynth_DeinterlaceScript;
    bool Avisynth_Dvd2avi_Version{false};
    std::int16_t Deinterlace{0};
    std::int16_t No_ReEncode{0};
    std::int16_t No_ReEncodeSave{0};
    std::int16_t ProgressiveFlag{0};
    std::string Scanning;
    std::int16_t Scanning_Index{0};
    std::int16_t ScanningFlag{0};
    std::int16_t Intra{0};
    std::int16_t Intra_Index{0};
    std::int16_t Detailed{0};
    std::int16_t Templates{0};
    std::string FrameType;
    std::int16_t FrameType_Index{0};
    std::int16_t Conversion{0};
    std::string Conversion1;
    std::string Conversion2;
    std::string Conversion3;
    std::string Conversion4;
    std::int16_t ConvertFPS{0};
    std::int16_t UseCCE{0};
    std::int16_t UseProcoder{0};
    std::int16_t UseQuenc{0};
    std::int16_t UseRejig{0};
    std::int16_t UseHC{0};
    std::string CCEPath;
    std::string ProcoderPath;
    std::string QuencPath;
    std::string RejigPath;
    std::string HCPath;
    std::int16_t Extreme{0};
    std::int16_t Trellis{0};
    std::string RebuilderPath;
    std::int16_t EnableReBuilder{0};
    std::int16_t Reverse{0};
    std::int16_t SourceCopy{0};
    std::int16_t NoCopy{0};
    std::int16_t CopyFiles{0};
    std::int16_t UseDVD{0};
    std::int16_t HybridIVTC{0};
    std::int16_t TelecineIVTC{0};
    std::int16_t PreviewVOBS{0};
    std::int16_t Muxman{0};
    std::int16_t SingleMXP{0};
    std::int16_t HighContrast{0};
    std::int16_t Equalize{0};
    std::int16_t KolmuOverRide{0};
    std::int16_t ConfirmAR{0};
    std::int16_t DummyPGC{0};
    std::int16_t ExamineHighlights{0};
    std::int16_t HighlightsFirst{0};
    std::int16_t HighlightsAll{0};
    std::int16_t ProcessAssets{0};
    std::int16_t RemovePGCCommands{0};
    std::int16_t RemoveLink{0};
    std::int16_t RemoveButton{0};
    std::int16_t ScenaidMode{0};
    std::int16_t RemoveAssets{0};
    std::int16_t RemoveAssetsVMG{0};
    std::int16_t AutoSelectVMG{0};
    std::int16_t AutoSelectVTS{0};
    std::int16_t AutoSelectConversion{0};
    std::int16_t MakeISO{0};
    std::int16_t DGDecode{0};
    std::int16_t AutoGopSize{0};
    std::int16_t DeleteTempFiles{0};
    std::string SourceText;
    std::int16_t SourceDrive{0};
    std::int16_t SourceSet{0};
    std::string DestText;
    std::int16_t DestDrive{0};
    std::int16_t DestSet{0};
    std::string DestDriveText;
    std::string WorkingText;
    std::int16_t WorkingSet{0};
    std::int16_t HCProfile{0};
    std::int16_t HCMatrix{0};
    std::int16_t HCOriginal{0};
    std::int16_t GUI{0};
    std::int16_t PixelThreshold{0};
    std::int16_t ShowCommands{0};
    std::int16_t ShowLinks{0};
    // Where the support mail goes; empty (no mail anywhere) unless set.
    std::string SupportAddress;
};

// The state of the running program and its current job; never saved.
struct Temp_Settings_Properties {
    bool Control{false};
    bool CCE{false};
    bool Rejig{false};
    bool OnePass{false};
    bool MultiPass{false};
    std::int16_t Passes{0};
    bool Start{false};
    bool Pause{false};
    bool RoBa{false};
    std::int16_t Rejig_Compression{0};
    std::int32_t Ave_Bitrate{0};
    bool Minimize{false};
    bool Deinterlace{false};
    std::int32_t Threshold{0};
    std::string CurrentLanguage;
    std::int16_t StreamCount{0};
    std::string FilePath;
    std::string Root;
    bool Files_Encoded{false};
    std::string RootFolder;
    std::string DriveRoot;
    Currency FolderSize{};
    std::string Location;
    std::int16_t Progress{0};
    std::string cProcedure;
    std::int16_t ProgressCounter{0};
    std::int16_t TotalMenus{0};
    std::int16_t CurrentMenu{0};
    bool Demuxing{false};
    std::string CurrentFolder;
    std::int32_t SubSize{0};
    std::int16_t ZipCount{0};
    bool AudioEncoding{false};
    std::int16_t AudioCount{0};
    bool SoftTest{false};
    std::int16_t CCEBatch{0};
    std::string CCEBatchPath;
    std::int16_t CCEInstance{0};
    bool Encoding{false};
    std::int16_t VideoCount{0};
    bool SpecialTestMode{false};
    std::int16_t SpecialTestCount{0};
    bool Scan{false};
    bool WindowState{false};
    std::string CurrentProcedure;
    bool Activate{false};
    bool Film{false};
    bool ConvertAudio{false};
    std::int16_t AudioBitrate{0};
    std::string AudioChannels;
    bool MultiChannel{false};
    std::int16_t RecoveryVTS{0};
    std::int16_t RecoveryModule{0};
    bool Recover{false};
    std::string RecoveryLanguage;
    bool ResumePGC{false};
    std::int16_t StreamReduction{0};
    std::string CCEVersion;
    bool CCEBasic{false};
    bool CCERetail{false};
    std::string CCEPath;
    bool Works{false};
    std::string ProductName;
    std::int16_t MaxTitles{0};
    bool ForcedStrip{false};
    bool Pgcdemux{false};
    bool NoAuthor{false};
    bool MuxScripts{false};
    std::string FrontEndCommand;
    std::string TempDrive;
    bool LoadOnly{false};
    std::string FolderOnly;
    bool FolderString{false};
    bool ScriptFailure{false};
    Currency RemainingFiles{};
    bool TemporaryOriginal{false};
    bool AlternateGUI{false};
    bool ResetDVDDEC{false};
    bool FrontEndFromINI{false};
    // No indexer runs: the user places the frame-serving files by hand (set with the
    // option No_ReEncode by the main window's check box).
    bool ManualTransfer{false};
    // 1 once the transfer prompt was shown for the title set; the run driver resets it.
    std::int16_t ManualTransferCount{0};
};

class Settings : public KeyedCollection<Settings_Properties> {
public:
    Settings() : KeyedCollection("Settings") {}
};

class Temp_Settings : public KeyedCollection<Temp_Settings_Properties> {
public:
    Temp_Settings() : KeyedCollection("Temp_Settings") {}
};

// The options (one record, added by the main window's load) and the run state (likewise).
// Every reader takes item 1.
extern Settings AppSettings;
extern Temp_Settings RunState;

// Item 1 of each, for the many readers. Only valid once the record has been added.
inline Settings_Properties& Options() {
    return AppSettings.Item(1);
}
inline Temp_Settings_Properties& Run() {
    return RunState.Item(1);
}

// Whether jobs keep the source video, encoding none: the saved option (No_ReEncode), or a
// test run (ManualTransfer, the main window's test-run box), which lasts for this run of the
// program only and is never saved.
inline bool NoReEncoding() {
    return Options().No_ReEncode != 0 || (RunState.Count() > 0 && Run().ManualTransfer);
}

// Whether jobs rewrite the sub-picture scripts' event times before loading them (the option
// Default_RewriteSST at 1; any other stored value leaves them as the converter wrote them).
inline bool RewritesSubpictureScripts() {
    return Options().Default_RewriteSST == 1;
}

}  // namespace velundra
