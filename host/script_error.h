#pragma once
// ScriptError: a platform error handed to the script, e.g. as a console value. It adopts the
// error protocol that script-facing failure types refine. Immutable: safe on any thread.

#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/error.h"
#include "platform/objc/object.h"

namespace host {

// The protocol name of errors the script can receive.
inline constexpr std::string_view ScriptErrorProtocol = "ScriptErrorProtocol";

class ScriptError : public objc::Object {
 public:
  static constexpr std::string_view kClassName = "ScriptError";

  explicit ScriptError(foundation::Error error);
  static std::shared_ptr<ScriptError> make(foundation::Error error);

  const foundation::Error& error() const;

  std::string_view className() const override { return kClassName; }
  // The wrapped error's description.
  std::string description() const override;

 private:
  foundation::Error error_;
};

}  // namespace host
