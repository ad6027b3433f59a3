#pragma once
// ScriptJSONObject: the host's text-keyed map of JSON values. Modules wrap a dictionary in one
// to build typed records; entries may also hold objects such as records and closures.
// Immutable once made: safe to read from any thread.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/objc/object.h"
#include "platform/objc/value.h"

namespace host {

// Where in the script a JSON object was written; absent for objects the native side builds.
struct SourcePosition {
  std::string source;
  int line = 0;
  int column = 0;
};

class ScriptJSONObject : public objc::Object {
 public:
  static constexpr std::string_view kClassName = "ScriptJSONObject";

  explicit ScriptJSONObject(objc::Dictionary entries,
                            std::optional<SourcePosition> position = std::nullopt);
  static std::shared_ptr<ScriptJSONObject> make(
      objc::Dictionary entries, std::optional<SourcePosition> position = std::nullopt);

  // The entry for `key`; no value when the key is absent or its entry is nil or null (JSON
  // knows one null, and it holds no value).
  std::optional<objc::Value> get(std::string_view key) const;

  const objc::Dictionary& entries() const;
  const std::optional<SourcePosition>& sourcePosition() const;

  std::string_view className() const override { return kClassName; }
  std::string description() const override;

 private:
  objc::Dictionary entries_;
  std::optional<SourcePosition> position_;
};

}  // namespace host
