/*
 * Shared helpers for bundle JSON readers: reading a file's text, parsing it into an object-rooted
 * document, and refusing keys outside a fixed list, each failure raised as a HostError sentence.
 */
#include "platform/host/json_file.h"

#include <algorithm>

#include "host/host_error.h"
#include "platform/foundation/file_manager.h"

namespace host::detail {

std::optional<std::string> readTextFile(const std::filesystem::path& file) {
  std::error_code ec;
  // The error_code form returns false when existence cannot be checked, so that case also counts
  // as an absent file.
  if (!std::filesystem::exists(file, ec))
    return std::nullopt;
  auto text = foundation::NSFileManager::defaultManager().contentsAtPath(file);
  if (!text)
    throw HostError("cannot read " + file.string());
  return text;
}

Json parseObject(std::string_view text, std::string_view what) {
  Json json;
  try {
    json = Json::parse(text);
  } catch (const Json::exception& e) {
    throw HostError(std::string(what) + " is not valid JSON: " + e.what());
  }
  if (!json.is_object())
    throw HostError(std::string(what) + " must be a JSON object");
  return json;
}

void rejectUnknownKeys(const Json& object, std::initializer_list<std::string_view> known,
                       std::string_view what) {
  // Keys are checked in the document's written order, so the message names the first stray one.
  for (const auto& [key, value] : object.items()) {
    if (std::find(known.begin(), known.end(), key) == known.end()) {
      throw HostError(std::string(what) + " has an unknown entry \"" + key + "\"");
    }
  }
}

}  // namespace host::detail
