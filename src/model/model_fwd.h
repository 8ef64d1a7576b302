#pragma once

namespace velundra {

// The list classes of the disc model, so that records can name their children before the
// child's own header is read. Include "model/model.h" to use them.
class VTS;
class Video;
class Audio;
class VobId;
class CellId;
class Language;
class PGC_Number;
class PG;
class cell_ref;
class Palette;
class PRE_COMMANDS;
class POST_COMMAND;
class CELL_COMMAND;
class UOPs;
class TITLES;
class TempCommands;
class Palette_Number;
class FolderLang;
class Vob_Id;
class CELL_ID;
class SUB_STREAM;
class CELL_DETAILS;
class bmp;
class HIGHLIGHT_STREAM;
class BUTTON_DETAILS;
class HIGH_LIGHT_AREA;
class COLOR_GROUP;

}  // namespace velundra
