#pragma once

#include <string>

namespace velundra {

// True when the first sequence header within the stream's first 2048 bytes declares a 16:9
// display (aspect ratio information 3). A stream that cannot be read, or holds no header
// there, is not wide.
bool IsM2VWide(const std::string& m2vPath);

// Some discs announce their menus as 4:3 pan-scan while the video is coded 16:9. For a title
// set whose IFO says "4 : 3 (Pan-scan)", reads the aspect from the demuxed stream and, when
// it is 16:9, makes the title set 16:9 without pan-scan and switches its lowest-numbered
// pan-scan sub-picture stream to letterbox. Any failure leaves the model as far as it came.
void ConfirmAspectRatio(const std::string& m2vPath);

}  // namespace velundra
