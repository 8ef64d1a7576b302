#pragma once

namespace velundra::testing {

// A navigation pack as a player finds one: the pack header, the system header, then the PCI
// packet (private stream 2, sub-stream 0) and the DSI packet (sub-stream 1), each where the
// pack layout puts it. `b` holds a whole 2048-byte sector.
inline bool IsNavPack(const unsigned char* b) {
    auto startCode = [b](int at, unsigned char id) {
        return b[at] == 0 && b[at + 1] == 0 && b[at + 2] == 1 && b[at + 3] == id;
    };
    return startCode(0, 0xBA) && startCode(0x0E, 0xBB) && startCode(0x26, 0xBF) && b[0x2C] == 0 &&
           startCode(0x400, 0xBF) && b[0x406] == 1;
}

}  // namespace velundra::testing
