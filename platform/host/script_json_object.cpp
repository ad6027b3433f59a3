/*
 * Holds a script JSON object's entries and an optional source position. get treats an absent key,
 * nil and null alike as no value, while entries() still shows the stored nil and null.
 */
#include "host/script_json_object.h"

namespace host {

ScriptJSONObject::ScriptJSONObject(objc::Dictionary entries, std::optional<SourcePosition> position)
    : entries_(std::move(entries)), position_(std::move(position)) {}

std::shared_ptr<ScriptJSONObject> ScriptJSONObject::make(objc::Dictionary entries,
                                                         std::optional<SourcePosition> position) {
  return std::make_shared<ScriptJSONObject>(std::move(entries), std::move(position));
}

std::optional<objc::Value> ScriptJSONObject::get(std::string_view key) const {
  const objc::Value* entry = entries_.find(key);
  if (!entry || entry->isNil() || entry->isNull())
    return std::nullopt;
  return *entry;
}

const objc::Dictionary& ScriptJSONObject::entries() const {
  return entries_;
}

const std::optional<SourcePosition>& ScriptJSONObject::sourcePosition() const {
  return position_;
}

std::string ScriptJSONObject::description() const {
  // Describes through an objc::Value made from the dictionary, so it reads like any other
  // dictionary's description.
  return objc::Value(entries_).describe();
}

}  // namespace host
