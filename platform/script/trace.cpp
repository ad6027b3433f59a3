/*
 * Turns platform values into compact JSON for the trace transcript. toJson walks a value
 * recursively, mapping each kind to JSON and choosing among objects by their dynamic type. The
 * public trace functions wrap the converted values in a labelled object and dump it. Every text
 * passes through maskSignatures on the way.
 */
#include "platform/script/trace.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "host/bridge_callback.h"
#include "host/script_callback.h"
#include "host/script_json_object.h"
#include "host/script_record.h"
#include "platform/script/value_conversion.h"
#include "platform/storekit/jws.h"

namespace script {

namespace {

using Json = nlohmann::ordered_json;

bool isBase64url(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

// Whether a compact JWS header (base64url) names ES256.
bool namesES256(std::string_view header) {
  auto decoded = storekit::jws::base64urlDecode(header);
  return decoded && decoded->find(R"("alg":"ES256")") != std::string::npos;
}

// The text with every ES256 compact JWS in it (also inside a JSON text) written "<jws>": its
// ECDSA signature differs from run to run.
std::string maskSignatures(const std::string& text) {
  std::string out;
  std::size_t copied = 0;
  // Each occurrence of the marker may start a token; one found before copied lies inside a token
  // already masked, and one preceded by a base64url character is in the middle of a token.
  for (std::size_t at = text.find("eyJ"); at != std::string::npos; at = text.find("eyJ", at + 1)) {
    if (at < copied || (at > 0 && isBase64url(text[at - 1])))
      continue;
    std::size_t end = at;
    std::size_t headerEnd = 0;
    int dots = 0;
    // At most two dots are taken, so the scan stops at a third dot; headerEnd marks the first dot,
    // where the header part ends.
    while (end < text.size() && (isBase64url(text[end]) || (text[end] == '.' && dots < 2))) {
      if (text[end] == '.' && ++dots == 1)
        headerEnd = end;
      ++end;
    }
    // A token needs exactly two dots and must not end in a dot. For example, "eyJa.bb." is refused
    // because its last part is empty.
    if (dots != 2 || text[end - 1] == '.' || !namesES256(text.substr(at, headerEnd - at)))
      continue;
    out.append(text, copied, at - copied).append("<jws>");
    copied = end;
  }
  // With nothing masked, the text is returned as it came, without copying.
  if (copied == 0)
    return text;
  return out.append(text, copied);
}

// Declared ahead because dictionaryJson and objectJson recurse into it.
Json toJson(const objc::Value& value, int depth);

Json dictionaryJson(const objc::Dictionary& entries, int depth) {
  Json object = Json::object();
  for (const auto& [key, entry] : entries)
    object[key] = toJson(entry, depth + 1);
  return object;
}

Json objectJson(const objc::Id& object, int depth) {
  if (dynamic_cast<const host::ScriptCallback*>(object.get()) ||
      dynamic_cast<const host::BridgeCallback*>(object.get())) {
    return "<function>";
  }
  if (auto* record = dynamic_cast<const host::ScriptRecord*>(object.get())) {
    Json fields = Json::object();
    auto names = host::makeFieldIterator(*record);
    while (auto name = names.next()) {
      // Fields that read back empty are left out.
      if (auto field = host::readField(*record, *name))
        fields[*name] = toJson(*field, depth + 1);
    }
    return fields;
  }
  if (auto* json = dynamic_cast<const host::ScriptJSONObject*>(object.get()))
    return dictionaryJson(json->entries(), depth);
  Json handle = {{"className", std::string(object->className())}};
  if (std::string description = ownDescription(*object); !description.empty())
    handle["description"] = description;
  return handle;
}

Json toJson(const objc::Value& value, int depth) {
  // Past the depth limit, a placeholder text is written instead of failing, so a deep value can
  // still be traced.
  if (depth > kMaxDepthToScript)
    return "<nested too deeply>";
  switch (value.kind()) {
    case objc::Kind::Nil:
    case objc::Kind::Null:
      return nullptr;
    case objc::Kind::Bool:
      return value.asBool();
    case objc::Kind::Signed:
      return value.asSigned();
    case objc::Kind::Unsigned:
      return value.asUnsigned();
    case objc::Kind::Double:
      // JSON has no form for NaN or infinities, so they are written as null.
      return std::isfinite(value.asDouble()) ? Json(value.asDouble()) : Json(nullptr);
    case objc::Kind::Text:
      return maskSignatures(value.asText());
    case objc::Kind::Bytes: {
      static constexpr char kHex[] = "0123456789abcdef";
      std::string text = "<";
      for (auto byte : value.asBytes()) {
        // High nibble first: bytes 0x0a, 0x1b give "<0a1b>".
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
      }
      return text + ">";
    }
    case objc::Kind::Array: {
      Json items = Json::array();
      for (const auto& item : value.asArray())
        items.push_back(toJson(item, depth + 1));
      return items;
    }
    case objc::Kind::Dictionary:
      return dictionaryJson(value.asDictionary(), depth);
    case objc::Kind::Object:
      return objectJson(value.asObject(), depth);
  }
  // Reached only for a kind the switch does not list.
  return nullptr;
}

Json listJson(const std::vector<objc::Value>& values) {
  Json items = Json::array();
  for (const auto& value : values)
    items.push_back(toJson(value, 0));
  return items;
}

std::string dump(const Json& json) {
  // Compact output on one line; with the replace handler, invalid UTF-8 in a text becomes the
  // replacement character instead of throwing.
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::string traceValue(const objc::Value& value) {
  return dump(toJson(value, 0));
}

std::string traceCall(std::string_view function, const std::vector<objc::Value>& args) {
  return dump(Json{{"call", function}, {"args", listJson(args)}});
}

std::string traceReturn(std::string_view function, const objc::Value& value) {
  return dump(Json{{"return", function}, {"value", toJson(value, 0)}});
}

std::string traceAnswer(std::string_view label, const std::vector<objc::Value>& values) {
  return dump(Json{{"answer", label}, {"values", listJson(values)}});
}

std::string traceSim(std::string_view function, const std::vector<objc::Value>& args) {
  return dump(Json{{"sim", function}, {"args", listJson(args)}});
}

}  // namespace script
