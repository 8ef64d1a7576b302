#pragma once

#include <string>

namespace velundra {

// The two small files the outside encoder tools find in the install folder.

// Writes EclCCE.ini, which tells the EclCCE front end where the CCE encoder is; replaces
// any earlier file.
void CreateECLFile(const std::string& ccePath);
// Writes SoftEncodeTest.ecl, a fixed one-item control list that encodes audio only, for the
// SoftEncode stability test (which provides the script and media it names).
void BlankClip();

}  // namespace velundra
