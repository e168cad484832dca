// The key sequences the terminal's description names (kcuu1, kpp, kf1 ...),
// as the key decoder looks them up.
#pragma once

#include <vector>

#include "terminal/key_decoder.h"

namespace tarrowby {

std::vector<KnownSequence> described_key_sequences();

}  // namespace tarrowby
