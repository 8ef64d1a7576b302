/*
 * Parses the lines of a sub-picture script into typed values. Split cuts a text at one separator,
 * ValueTokens takes field 1 of that cut and splits it at blanks, and each Read function picks its
 * tokens, trims the brackets with DropFirst or DropLast and reads them through SmallInteger.
 * ScriptLineKindAt and IsEventLine sort a line by its prefix and its position, and no line before
 * kScriptHeaderLines is ever an event. ReadScriptEvent, BitmapBaseName and ReadBitmapName then
 * take an event line apart, down to the VOB and cell ids carried in its bitmap's name.
 */
#include "subpicture/sst_script.h"

#include <vector>

#include "subpicture/subpicture_text.h"

namespace velundra {
namespace {

// Every separator closes one part, so n separators give n+1 parts with the empty ones kept:
// "a\t\tb" gives "a", "" and "b", and an empty text gives one empty part. The views point into
// text and live only as long as its storage does.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(separator, from)) != std::string_view::npos;
         from = at + 1) {
        parts.push_back(text.substr(from, at - from));
    }
    // The text after the last separator, or the whole text when there is none, is always the last
    // part.
    parts.push_back(text.substr(from));
    return parts;
}

// Field 1 of the line split at TAB, split at single blanks; empty without a field 1.
std::vector<std::string_view> ValueTokens(std::string_view line, char fieldSeparator) {
    const std::vector<std::string_view> fields = Split(line, fieldSeparator);
    if (fields.size() < 2) {
        return {};
    }
    // For "Pixel_Area\t(2 479)" field 1 is "(2 479)", giving the tokens "(2" and "479)".
    return Split(fields[1], ' ');
}

// An empty token is returned as it is, so substr is never asked for a start past its end.
std::string_view DropFirst(std::string_view token) {
    return token.empty() ? token : token.substr(1);
}
std::string_view DropLast(std::string_view token) {
    return token.empty() ? token : token.substr(0, token.size() - 1);
}

}  // namespace

// The four header prefixes are tested before the position, so those lines are recognised anywhere.
// Only after that are empty lines and lines before position 16 Other: "Color..." at position 3 is
// Other and at 16 is Colour, while any other non-empty text at 16 or later is an Event.
ScriptLineKind ScriptLineKindAt(std::string_view line, std::size_t position) {
    if (line.starts_with("Tape_")) {
        return ScriptLineKind::Tape;
    }
    if (line.starts_with("Pixel")) {
        return ScriptLineKind::PixelArea;
    }
    if (line.starts_with("Displ")) {
        return ScriptLineKind::DisplayArea;
    }
    if (line.starts_with("Contr")) {
        return ScriptLineKind::Contrast;
    }
    if (position < kScriptHeaderLines || line.empty()) {
        return ScriptLineKind::Other;
    }
    return line.starts_with("Color") ? ScriptLineKind::Colour : ScriptLineKind::Event;
}

// Unlike ScriptLineKindAt, a Tape_, Pixel or Displ line at position 16 or later counts as an event
// here.
bool IsEventLine(std::string_view line, std::size_t position) {
    return position >= kScriptHeaderLines && !line.empty() && !line.starts_with("Color") &&
           !line.starts_with("Contr");
}

std::string ReadTape(std::string_view line) {
    const std::vector<std::string_view> fields = Split(line, '\t');
    return fields.size() < 2 ? std::string() : std::string(fields[1]);
}

std::optional<PixelArea> ReadPixelArea(std::string_view line) {
    const std::vector<std::string_view> t = ValueTokens(line, '\t');
    if (t.size() < 2) {
        return std::nullopt;
    }
    // "(2" loses its bracket to give 2. From "479)" only the first three characters are read, so a
    // bottom with more digits is cut to three.
    const auto top = SmallInteger(DropFirst(t[0]));
    const auto bottom = SmallInteger(t[1].substr(0, 3));
    if (!top || !bottom) {
        return std::nullopt;
    }
    return PixelArea{*top, *bottom};
}

std::optional<DisplayArea> ReadDisplayArea(std::string_view line) {
    const std::vector<std::string_view> t = ValueTokens(line, '\t');
    if (t.size() < 4) {
        return std::nullopt;
    }
    // For "(0 2 719 479)" the tokens are "(0", "2", "719" and "479)".
    const auto x1 = SmallInteger(DropFirst(t[0]));
    const auto y1 = SmallInteger(t[1]);
    const auto x2 = SmallInteger(t[2]);
    const auto y2 = SmallInteger(t[3].substr(0, 3));
    if (!x1 || !y1 || !x2 || !y2) {
        return std::nullopt;
    }
    return DisplayArea{*x1, *y1, *x2, *y2};
}

std::optional<PixelValues> ReadContrast(std::string_view line) {
    // The line is cut at "(" rather than TAB: "Contrast\t(15 15 15 0)" gives field 1 "15 15 15 0)"
    // and the tokens "15", "15", "15" and "0)", and DropLast removes the ")".
    const std::vector<std::string_view> t = ValueTokens(line, '(');
    if (t.size() < 4) {
        return std::nullopt;
    }
    const auto e1 = SmallInteger(t[0]);
    const auto p = SmallInteger(t[1]);
    const auto bg = SmallInteger(t[2]);
    const auto e2 = SmallInteger(DropLast(t[3]));
    if (!e1 || !p || !bg || !e2) {
        return std::nullopt;
    }
    return PixelValues{*e1, *p, *bg, *e2};
}

std::optional<PixelValues> ReadColour(std::string_view line) {
    // Token 0 is what stands between the TAB and the first blank: nothing, as written.
    const std::vector<std::string_view> t = ValueTokens(line, '\t');
    if (t.size() < 5) {
        return std::nullopt;
    }
    // For "Color\t (1 2 3 0)" the tokens are "", "(1", "2", "3" and "0)", so the values start at
    // token 1.
    const auto e1 = SmallInteger(DropFirst(t[1]));
    const auto p = SmallInteger(t[2]);
    const auto bg = SmallInteger(t[3]);
    const auto e2 = SmallInteger(DropLast(t[4]));
    if (!e1 || !p || !bg || !e2) {
        return std::nullopt;
    }
    return PixelValues{*e1, *p, *bg, *e2};
}

std::optional<ScriptEvent> ReadScriptEvent(std::string_view line) {
    const std::vector<std::string_view> f = Split(line, '\t');
    // Fields after the fourth are not kept. "Highlight" is searched for in the whole line instead.
    if (f.size() < 4) {
        return std::nullopt;
    }
    ScriptEvent event;
    event.number = std::string(f[0]);
    event.start = std::string(f[1]);
    event.end = std::string(f[2]);
    event.bitmap = std::string(f[3]);
    // The "#" stays in number, so writing the event back keeps it commented out.
    event.commentedOut = f[0].starts_with("#");
    event.highlight = line.find("Highlight") != std::string_view::npos;
    return event;
}

std::string BitmapBaseName(std::string_view bitmap) {
    // "PGC_10x20_0001_V1_C1_Highlight.bmp" becomes "PGC_10x20_0001_V1_C1_Highlight". A name
    // shorter than four characters gives an empty text.
    return std::string(bitmap.substr(0, bitmap.size() < 4 ? 0 : bitmap.size() - 4));
}

// "PGC_10x20_0001_V1_C1_Highlight" splits into six fields: field1 is "10x20", field2 is "0001",
// and "V1" and "C1" give ids 1 and 1. Fields after the fifth are ignored.
std::optional<BitmapNameFields> ReadBitmapName(std::string_view baseName) {
    const std::vector<std::string_view> f = Split(baseName, '_');
    if (f.size() < 5) {
        return std::nullopt;
    }
    BitmapNameFields fields;
    fields.field1 = std::string(f[1]);
    fields.field2 = std::string(f[2]);
    // An id that does not read stays empty, but the fields are still returned.
    fields.vobId = SmallInteger(DropFirst(f[3]));
    fields.cellId = SmallInteger(DropFirst(f[4]));
    return fields;
}

}  // namespace velundra
