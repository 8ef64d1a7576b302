#pragma once

#include <cstdint>
#include <string>

namespace velundra {

// The closing scan of an IFO whose menus were read: every menu VOB of the title set at
// position none of whose cells got any frames from the menu PGCs is marked Dummy.
void DummyScan(std::int16_t position, const std::string& ifoPath);

}  // namespace velundra
