#pragma once
// A string's characters by the movie's version: UTF-16 code units from
// version 6 on, bytes before (each widened to one unit, so one code path
// serves both).

#include "player/script/Machine.h"

#include <string>
#include <string_view>

namespace player::script {

std::u16string toChars(const Machine& machine, std::string_view s);
std::string fromChars(const Machine& machine, std::u16string_view chars);
std::size_t stringLength(const Machine& machine, std::string_view s);

}  // namespace player::script
