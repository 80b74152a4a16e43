// Columns of the package listing: names are padded by the width a terminal gives them, so a name
// with accents (combining marks take no column) or CJK characters (two columns each) keeps the
// columns after it in line. Bytes that are not UTF-8 count one column each.
#pragma once

#include <cstddef>
#include <string>

namespace velmor::pack {

// The columns a terminal gives the text.
size_t DisplayWidth(const std::string& text);
// The text followed by blanks up to `width` columns; a wider text is left as it is.
std::string PadToWidth(const std::string& text, size_t width);

}  // namespace velmor::pack
