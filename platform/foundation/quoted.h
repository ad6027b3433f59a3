#pragma once
// A name as messages show it: between quote marks, single ones unless told otherwise.

#include <string>
#include <string_view>

namespace foundation {

inline std::string inQuotes(std::string_view name, char mark = '\'') {
  std::string quoted;
  quoted.reserve(name.size() + 2);
  quoted += mark;
  quoted += name;
  quoted += mark;
  return quoted;
}

}  // namespace foundation
