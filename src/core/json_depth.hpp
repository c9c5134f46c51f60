#pragma once
// A scan of a JSON text's nesting before anything is parsed into memory: the
// parsed value, its copies and its printing all recurse once per level, so
// outside input must not choose the depth.
#include <cstddef>
#include <string_view>

namespace nrv {

// True when no array or object of text lies deeper than max_depth levels
// (a bare "[]" is one level). Brackets inside strings do not count. The text
// need not be valid JSON: the parser still has its own say.
bool json_depth_within(std::string_view text, std::size_t max_depth);

} // namespace nrv
