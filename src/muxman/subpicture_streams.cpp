/*
 * Writes the sub-picture streams and the highlight stream of one segment (VOB ID n of DiscVTS item
 * p) into the authoring script. WriteSubPictureStreams walks each stream's cells by position,
 * keeps the cells that both the IFO view and the stages say carry sub-pictures, and writes one
 * play per bitmap that has a cell file. WriteHighlightStream does the same for the highlights of
 * stream SubStreamUsed, after RemoveDeadButtons has marked the buttons of each. Play lengths are
 * cut at the end of their cell through Capped. Contrasts pass through ApplyHighContrast, which
 * depends on the options HighContrast and Equalize.
 */
#include "muxman/subpicture_streams.h"

#include <algorithm>
#include <cmath>

#include "core/settings.h"
#include "core/target_standard.h"
#include "core/vertical_position.h"
#include "model/model.h"
#include "muxman/command_translation.h"
#include "muxman/muxman_common.h"
#include "muxman/removed_links.h"
#include "reader/display_mode.h"

namespace velundra::muxman {
namespace {

using std::to_string;

VOB_ID_Properties& Vob(std::int16_t p, std::int16_t n) {
    return DiscVTS().Item(p).Vob_Id().Item(n);
}

bool StillMenu(const VOB_ID_Properties& vob) {
    return vob.Vob_Type == "StillMenu";
}

std::string StartLine(const VOB_ID_Properties& vob, const BMP_Properties& bitmap) {
    // A still menu always starts its plays at zero, whatever the bitmap's track start says.
    return StillMenu(vob) ? std::string("00:00:00:00") : Colons(bitmap.Track_Start_Time_To_Video);
}

// The cell carries sub-pictures: the IFO does not make it a dummy and the stages found some.
bool CellWithSubPictures(std::int16_t p, std::int16_t n, std::int16_t c) {
    VTS_Properties& item = DiscVTS().Item(p);
    // The IFO side is looked up under video item 1. A null at any level (video, VOB or cell) makes
    // the cell count as having no sub-pictures.
    const auto video = item.Video().Find(1);
    const auto ifoVob = video == nullptr ? nullptr : video->VobId().Find(n);
    const auto ifoCell = ifoVob == nullptr ? nullptr : ifoVob->CellId().Find(c);
    const auto cell = item.Vob_Id().Item(n).CELL_ID().Find(c);
    return ifoCell != nullptr && !ifoCell->DummyCell && cell != nullptr && cell->Cell_Sub_Present;
}

void SubPicturePlay(ScriptFile& script, std::int16_t p, std::int16_t n, std::int16_t c,
                    const VOB_ID_Properties& vob, const BMP_Properties& bitmap) {
    script.Line(3, "Item=Sub-Picture Play");
    script.Open(3);
    script.Key(4, "File", ProjectPath(bitmap.FilePath));
    script.Key(4, "Start", StartLine(vob, bitmap));
    script.Key(4, "Forced Start", bitmap.ForcedStart);
    script.Line(4, TargetIsPal() ? "Time Code=PAL" : "Time Code=NTSC non-drop");
    // When EnableStop is off, the duration is written as zero instead of the capped length.
    script.Key(4, "Duration",
               bitmap.EnableStop ? GetCappedDuration(bitmap.Track_Start_Time_To_Video,
                                                     bitmap.Track_Duration, p, n, c)
                                 : std::string("00:00:00:00"));
    script.Line(4, "Origin=0,0");
    // When the target standard differs from the source, the converted display area is used, so
    // both corners always come from the same set.
    const bool converted = ConvertsStandard();
    const auto x1 = converted ? bitmap.ConvertedDisplay_Area_X1 : bitmap.Display_Area_X1;
    const auto y1 = converted ? bitmap.ConvertedDisplay_Area_Y1 : bitmap.Display_Area_Y1;
    const auto x2 = converted ? bitmap.ConvertedDisplay_Area_X2 : bitmap.Display_Area_X2;
    const auto y2 = converted ? bitmap.ConvertedDisplay_Area_Y2 : bitmap.Display_Area_Y2;
    script.Key(4, "Display Area",
               to_string(x1) + "," + to_string(y1) + "," + to_string(x2) + "," + to_string(y2));
    script.Lines({
        {4, "Color 1(Pa)=ff0000 = = ="},
        {4, "Color 2(E1)=000000 = = ="},
        {4, "Color 3(E2)=ffffff = = ="},
    });
    // Colours and contrasts are written in the order E2, E1, P, Bg.
    script.Key(4, "Color",
               to_string(bitmap.Color_E2) + " " + to_string(bitmap.Color_E1) + " " +
                   to_string(bitmap.Color_P) + " " + to_string(bitmap.Color_Bg));
    script.Key(4, "Contr",
               to_string(bitmap.Contrast_E2) + " " + to_string(bitmap.Contrast_E1) + " " +
                   to_string(bitmap.Contrast_P) + " " + to_string(bitmap.Contrast_Bg));
    script.Close(3);
}

// Four contrasts E2, E1, P, Bg as a button colour line writes them; the background as held.
std::string ContrastText(std::int16_t e2, std::int16_t e1, std::int16_t pattern,
                         std::int16_t background) {
    // Without Equalize, each of the three foreground contrasts is raised on its own. The
    // background is never raised in either branch.
    if (Options().Equalize == 0) {
        return to_string(ApplyHighContrast(e2)) + " " + to_string(ApplyHighContrast(e1)) + " " +
               to_string(ApplyHighContrast(pattern)) + " " + to_string(background);
    }
    // With Equalize, the three foreground contrasts are averaged and floored before raising, and
    // the result is repeated three times: P 9, E1 6, E2 4 give floor(19/3) = 6, and HighContrast 1
    // then gives floor(6 × 1.15) = 6.
    const std::string a = to_string(
        ApplyHighContrast(static_cast<std::int16_t>(std::floor((pattern + e1 + e2) / 3.0))));
    return a + " " + a + " " + a + " " + to_string(background);
}

std::string ColourText(std::int16_t e2, std::int16_t e1, std::int16_t pattern,
                       std::int16_t background) {
    // Each colour index is written one higher than it is held, so 0 becomes 1.
    return to_string(e2 + 1) + " " + to_string(e1 + 1) + " " + to_string(pattern + 1) + " " +
           to_string(background + 1);
}

void ButtonColours(ScriptFile& script, HIGHLIGHT_STREAM_Properties& highlight) {
    // g numbers the colour groups from 1 in list order.
    std::int32_t g = 0;
    for (const COLOR_GROUP_Properties& group : highlight.COLOR_GROUP()) {
        ++g;
        script.Line(4, "Item=Button Color " + to_string(g));
        script.Open(4);
        script.Key(5, "Selection Color",
                   ColourText(group.Selection_Color_E2, group.Selection_Color_E1,
                              group.Selection_Color_P, group.Selection_Color_Bg));
        script.Key(5, "Selection Contr",
                   ContrastText(group.Selection_Contrast_E2, group.Selection_Contrast_E1,
                                group.Selection_Contrast_P, group.Selection_Contrast_Bg));
        script.Key(5, "Action Color",
                   ColourText(group.Action_Color_E2, group.Action_Color_E1, group.Action_Color_P,
                              group.Action_Color_Bg));
        script.Key(5, "Action Contr",
                   ContrastText(group.Action_Contrast_E2, group.Action_Contrast_E1,
                                group.Action_Contrast_P, group.Action_Contrast_Bg));
        script.Close(4);
    }
}

void Buttons(ScriptFile& script, HIGHLIGHT_STREAM_Properties& highlight) {
    // b counts every button, dummies included, so each name BUTTONn keeps the position that the
    // Left/Right/Up/Down numbers refer to. Skipped dummies leave gaps in the names.
    std::int32_t b = 0;
    for (BUTTON_DETAILS_Properties& button : highlight.BUTTON_DETAILS()) {
        ++b;
        if (button.Dummy) {
            continue;
        }
        script.Line(4, "Item=Button");
        script.Open(4);
        script.Key(5, "Name", "Button" + to_string(b));
        script.Key(5, "Color Index", button.Color_Index);
        script.Key(5, "Auto Action Mode", button.Auto_Action ? "Yes" : "No");
        std::int32_t a = 0;
        for (const HIGH_LIGHT_AREA_Properties& area : button.HIGH_LIGHT_AREA()) {
            ++a;
            script.Key(5, "Area " + to_string(a),
                       to_string(area.X1) + "," + to_string(ScaleVerticalPosition(area.Y1)) + "," +
                           to_string(area.X2) + "," + to_string(ScaleVerticalPosition(area.Y2)));
        }
        // When the button has at least one area, empty entries pad it up to Area 3: one area adds
        // "Area 2=" and "Area 3=". A button with no areas, or with three or more, gets no padding.
        for (std::int32_t empty = std::max<std::int32_t>(a, 1) + 1; a >= 1 && empty <= 3; ++empty) {
            script.Line(5, "Area " + to_string(empty) + "=");
        }
        script.Key(5, "Left Button", "Button" + to_string(button.Left));
        script.Key(5, "Right Button", "Button" + to_string(button.Right));
        script.Key(5, "Up Button", "Button" + to_string(button.Up));
        script.Key(5, "Down Button", "Button" + to_string(button.Down));
        script.Close(4);
    }
}

std::string ForcedButton(std::int16_t number) {
    // Zero or a negative number means no forced button.
    return number >= 1 ? "Button" + to_string(number) : std::string("Nonexistent");
}

void HighlightPlay(ScriptFile& script, std::int16_t p, std::int16_t n, std::int16_t c,
                   const VOB_ID_Properties& vob, const BMP_Properties& bitmap,
                   HIGHLIGHT_STREAM_Properties& highlight) {
    script.Line(3, "Item=Highlight Play");
    script.Open(3);
    script.Key(4, "Start", StartLine(vob, bitmap));
    const std::string duration =
        GetCappedDuration(bitmap.Track_Start_Time_To_Video, bitmap.Track_Duration, p, n, c);
    script.Key(4, "Duration", duration);
    // For a still menu, the selection ends at the capped length measured from zero. Otherwise it
    // ends at the same duration as the play.
    script.Key(4, "Select End Time",
               StillMenu(vob) ? GetCappedEndTime("00:00:00:00", bitmap.Track_Duration, p, n, c)
                              : duration);
    ConvertButtonModeMuxman(script, highlight.ButtonMode_1, highlight.ButtonMode_2,
                            highlight.ButtonMode_3);
    script.Key(4, "Offset", highlight.Button_Offset);
    script.Key(4, "Numeric Selected Buttons", highlight.Numerical);
    script.Key(4, "Forced Selected Button", ForcedButton(highlight.Forced_Selected_Button));
    script.Key(4, "Forced Activated Button", ForcedButton(highlight.Forced_Activated_Button));
    ButtonColours(script, highlight);
    Buttons(script, highlight);
    script.Close(3);
}

}  // namespace

std::int16_t ApplyHighContrast(std::int16_t contrast) {
    // Index 0 is never read, because only levels 1 to 5 reach the multiplication.
    static constexpr double kFactors[] = {1.0, 1.15, 1.25, 1.35, 1.5, 1.75};
    const std::int16_t level = Options().HighContrast;
    std::int32_t value = contrast;
    if (level >= 1 && level <= 5) {
        // Levels 1 to 5 multiply and floor, e.g. contrast 10 at level 5 gives floor(17.5) = 17,
        // which the cap below brings down to 15. Level 6 makes every contrast 15, and any other
        // level leaves it unchanged.
        value = static_cast<std::int32_t>(std::floor(contrast * kFactors[level]));
    } else if (level == 6) {
        value = 15;
    }
    return static_cast<std::int16_t>(std::min(value, 15));
}

std::int32_t GetCellEndFrame(std::int16_t p, std::int16_t n, std::int16_t c, std::int16_t rate) {
    VOB_ID_Properties& vob = Vob(p, n);
    const bool video = vob.Vob_Type == "Video";
    std::int32_t end = 0;
    // A "Video" VOB ID runs its loop only for cell c itself. Any other type sums cells 1 to c,
    // because there each cell follows the previous one in the segment.
    for (std::int16_t i = video ? c : 1; i <= c; ++i) {
        const auto cell = vob.CELL_ID().Find(i);
        const auto frames =
            cell == nullptr ? std::nullopt : FramesOf(cell->ActualSceneEndTimeWithOutDrop, rate);
        if (!frames) {
            // A missing cell or an unreadable end time makes the whole result 0, which Capped
            // treats as no limit.
            return 0;
        }
        // Each cell adds its end frame plus one. With cell ends at frames 99 and 49, cell 2 of a
        // non-video VOB ID ends at 100 + 50 = 150.
        end += *frames + 1;
    }
    return end;
}

namespace {

// Start s and duration d at the target rate, d cut so that s + d stays within cell c.
std::pair<std::int32_t, std::int32_t> Capped(std::string_view start, std::string_view duration,
                                             std::int16_t p, std::int16_t n, std::int16_t c) {
    const std::int16_t rate = TargetRate();
    const std::int32_t s = FramesOf(start, rate).value_or(0);
    std::int32_t d = FramesOf(duration, rate).value_or(0);
    const std::int32_t e = GetCellEndFrame(p, n, c, rate);
    // The duration is cut only when the cell end is known and the play reaches it: start 30,
    // duration 200 and end 150 give a duration of 120.
    if (e > 0 && s + d >= e) {
        d = e - s;
    }
    return {s, d};
}

}  // namespace

std::string GetCappedDuration(std::string_view start, std::string_view duration, std::int16_t p,
                              std::int16_t n, std::int16_t c) {
    const auto [s, d] = Capped(start, duration, p, n, c);
    return TimeCode(d, TargetRate());
}

std::string GetCappedEndTime(std::string_view start, std::string_view duration, std::int16_t p,
                             std::int16_t n, std::int16_t c) {
    const auto [s, d] = Capped(start, duration, p, n, c);
    // The end time is start plus the capped duration, so it never passes the known cell end.
    return TimeCode(s + d, TargetRate());
}

void WriteSubPictureStreams(ScriptFile& script, std::int16_t p, std::int16_t n) {
    VOB_ID_Properties& vob = Vob(p, n);
    // Only with SingleMXP 1 does the stream carry the bitmap's language; otherwise it is always
    // "en".
    const bool wholeDisc = Options().SingleMXP == 1;
    // q counts only the streams actually opened, so stream numbers run from 1 without gaps even
    // when whole streams are skipped.
    std::int32_t q = 0;
    for (SUB_STREAM_Properties& stream : vob.SUB_STREAM()) {
        // The stream header is written on the first bitmap that qualifies, taking its language and
        // display mode from that bitmap. A stream with no qualifying bitmap writes nothing at all.
        bool open = false;
        std::int16_t c = 0;
        for (CELL_DETAILS_Properties& details : stream.CELL_DETAILS()) {
            // c is raised before the skip, so it always equals the cell's position in
            // CELL_DETAILS, which is the cell ID the lookups use.
            ++c;
            if (!CellWithSubPictures(p, n, c)) {
                continue;
            }
            for (const BMP_Properties& bitmap : details.bmp()) {
                if (bitmap.Cell_FileName.empty()) {
                    continue;
                }
                if (!open) {
                    open = true;
                    script.Line(2, "Item=Sub-Picture Stream");
                    script.Open(2);
                    script.Key(3, "Stream Number", ++q);
                    script.Key(3, "Language", wholeDisc ? bitmap.Language : std::string("en"));
                    script.Line(3, "Language Extension=0");
                    script.Key(3, "Display Mode", GetSubAspect(bitmap.Display_Mode));
                }
                SubPicturePlay(script, p, n, c, vob, bitmap);
            }
        }
        if (open) {
            script.Close(2);
        }
    }
}

void WriteHighlightStream(ScriptFile& script, std::int16_t p, std::int16_t n) {
    VOB_ID_Properties& vob = Vob(p, n);
    // With no stream chosen, or no streams at all, the segment gets no highlight stream.
    if (vob.SubStreamUsed <= 0 || vob.SUB_STREAM().Count() == 0) {
        return;
    }
    const auto stream = vob.SUB_STREAM().Find(vob.SubStreamUsed);
    if (stream == nullptr) {
        return;
    }
    bool open = false;
    std::int16_t c = 0;
    for (CELL_DETAILS_Properties& details : stream->CELL_DETAILS()) {
        ++c;
        for (BMP_Properties& bitmap : details.bmp()) {
            for (HIGHLIGHT_STREAM_Properties& highlight : bitmap.HIGHLIGHT_STREAM()) {
                // The dead-button pass runs before the file-name test, so it marks buttons of
                // highlights even when they are then skipped.
                if (RemoveDeadButtons(p, n, highlight, c) <= 0 || bitmap.Cell_FileName.empty()) {
                    continue;
                }
                if (!open) {
                    open = true;
                    script.Line(2, "Item=Highlight Stream");
                    script.Open(2);
                }
                HighlightPlay(script, p, n, c, vob, bitmap, highlight);
            }
        }
    }
    if (open) {
        script.Close(2);
    }
}

}  // namespace velundra::muxman
