// The program's texts and paths are UTF-8; Windows speaks UTF-16 (the
// "wide" functions, which take any file name, umlauts included).
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

}  // namespace platform
