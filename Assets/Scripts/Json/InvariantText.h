#pragma once
// Values as the game writes them into log lines and reads them out of loosely typed fields, in
// the invariant notation the SDK side uses: booleans capitalised, everything else as JSON writes it.
#include <string>

#include "Json/MiniJson.h"

namespace quarvel {

// "True" or "False".
const char* BoolText(bool value);

// null as "", a string as it is, a boolean as BoolText does, any other value as its JSON text.
std::string ValueText(const JsonValue& value);

}  // namespace quarvel
