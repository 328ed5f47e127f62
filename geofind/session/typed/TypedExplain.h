// The front end's last stage: the chosen street's answer told as the
// typed find's result: its codes with the name fix the front end made,
// what it read, every correction in the order made, and whether the
// answer rests on a guess.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "geofind/session/Correction.h"
#include "geofind/session/Locator.h"
#include "geofind/session/typed/StreetChoice.h"

namespace geocoder {

// The result code from its three parts, negated when not found.
void RecomposeCode(FindResult& r);

// `street` and `number` as asked; `corrections` those made before the
// choice; `guess` set when the place was a guess.
FindResult ExplainChoice(StreetChoice choice, const std::string& street, std::optional<int> number,
                         bool regionNamed, TypedReading reading, std::vector<Correction> corrections,
                         bool guess);

}  // namespace geocoder
