#pragma once
// ArgumentReader: turns the host's arguments of one class method into typed values, and
// refuses values of the wrong type. An absent text (nil or null) is the empty text and an
// absent list the empty list; anything else of the wrong kind is refused, and so is a missing
// ScriptCallback. When accept() finds a refusal the operation must not run: the refusal is
// answered {"code":-1,"message":"invalid_argument: <what>"} through the callback when one was
// given, and otherwise written to the module log. Used on the caller's thread only.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/script_callback.h"
#include "platform/objc/block.h"

namespace tollbook {

class ArgumentReader {
 public:
  ArgumentReader(std::string_view function, objc::Args args) : function_(function), args_(args) {}

  std::string text(std::size_t index, std::string_view name);
  std::vector<std::string> textList(std::size_t index, std::string_view name);
  std::shared_ptr<host::ScriptCallback> callback(std::size_t index);

  // True when every argument read had its type; otherwise answers the first refusal.
  bool accept();

 private:
  void refuse(std::string what);

  std::string_view function_;
  objc::Args args_;
  std::optional<std::string> refusal_;
  std::shared_ptr<host::ScriptCallback> callback_;
};

}  // namespace tollbook
