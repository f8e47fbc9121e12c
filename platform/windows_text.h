// Text between the UTF-8 that the tools hold and the UTF-16 of Windows'
// wide-character functions. Units that make no character (a lone half of
// a surrogate pair, a stray byte) become U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace psion {

std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

}  // namespace psion
