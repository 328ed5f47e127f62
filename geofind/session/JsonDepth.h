// A bound on the nesting of JSON text, checked before it is parsed: copying,
// printing or freeing a parsed value recurses once per level, so a request
// of a hundred thousand nested arrays would run the stack out.
#pragma once

#include <cstddef>
#include <string_view>

namespace geocoder {

// The deepest nesting any JSON the session reads may have.
constexpr std::size_t kMaxJsonDepth = 64;

// False when `text` opens more than `limit` arrays or objects inside each
// other (brackets within strings do not count). Malformed text otherwise
// passes, for the parser to refuse.
bool JsonDepthWithin(std::string_view text, std::size_t limit = kMaxJsonDepth);

}  // namespace geocoder
