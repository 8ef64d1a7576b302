#pragma once

#include <string>

#include "core/currency.h"

namespace velundra {

// Shows how far the running demuxer has got: the size of what it has written into folder so
// far against the size expected. Any failure leaves it silently; the next wake tries again.
void DemuxProgress(const std::string& folder, Currency expectedSize);

}  // namespace velundra
