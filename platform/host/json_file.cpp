#include "platform/host/json_file.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "host/host_error.h"

namespace host::detail {

std::optional<std::string> readTextFile(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec))
    return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in)
    throw HostError("cannot read " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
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
  for (const auto& [key, value] : object.items()) {
    if (std::find(known.begin(), known.end(), key) == known.end()) {
      throw HostError(std::string(what) + " has an unknown entry \"" + key + "\"");
    }
  }
}

}  // namespace host::detail
