// Arithmetic on house numbers and the range numbers of street segments, as
// the component's own code names it. The rules themselves are published to
// hosts in find/FindRules.h and written only there.
#pragma once

#include "find/FindRules.h"

using find_rules::NumberDistance;
using find_rules::NumberInRange;
using find_rules::NumberSide;
using find_rules::SameParity;
