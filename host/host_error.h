#pragma once
// The error the host raises for what it cannot do: an unknown class in its configuration,
// a malformed app bundle file, a call to a method a module does not export. The message is a
// full sentence that names what was asked for.

#include <stdexcept>

namespace host {

class HostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace host
