#pragma once
// ArgumentError: a call refused because one of its arguments is not of the kind the method
// takes. It names the function, the argument's position (from 1) and name, the kind expected
// and the kind given, and reads
//
//   sk2QueryProducts: argument 2 (callback) must be a function, not a number
//
// The host turns it, message unchanged, into a script error the script can catch. It is an
// objc::TypeError, so code that catches wrong-type access catches it too. Immutable.

#include <cstddef>
#include <string>

#include "platform/objc/value.h"

namespace objc {

class ArgumentError : public TypeError {
 public:
  ArgumentError(std::string function, std::size_t position, std::string name, std::string expected,
                std::string actual);

  const std::string& function() const { return function_; }
  std::size_t position() const { return position_; }  // 1 for the first argument
  const std::string& name() const { return name_; }
  const std::string& expected() const { return expected_; }  // "a function"
  const std::string& actual() const { return actual_; }      // "a number"
  // What the message says after the function: "argument 2 (callback) must be a function, not
  // a number". Modules that answer a refusal in their own format use it.
  std::string reason() const;

 private:
  std::string function_;
  std::size_t position_;
  std::string name_;
  std::string expected_;
  std::string actual_;
};

}  // namespace objc
