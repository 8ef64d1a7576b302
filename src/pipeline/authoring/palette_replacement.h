#pragma once

#include <string>

#include "pipeline/authoring/ifo_correction.h"

namespace velundra {

// Writes the source disc's colours back into the colour lookup table of every menu program
// chain of a repaired IFO image, from the palettes the IFO reader stored in the model, and
// returns the image. ifoPath is the source IFO the image was made from; its file name
// (VIDEO_TS.IFO or VTS_nn_0.IFO, any case) names the model item. Language unit i of the
// image takes model language i when the counts agree, else the next model language that
// has program chains (the previous unit's when none is left); program chain j takes the
// palette of the language's program chain j. A program chain without cells keeps its
// colours, and so does one for which the model holds no palette (the source's program chain
// had no cells, or lies beyond the model language's), which the main log records. Only the
// three colour bytes of each entry change. A table of the image that lies outside it raises
// DamagedIfo, naming ifoPath and the offset, for the caller to refuse the image; any other
// failure is reported and ends the program.
IfoBytes ReplacePalette(const std::string& ifoPath, IfoBytes image);

}  // namespace velundra
