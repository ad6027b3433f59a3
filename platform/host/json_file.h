#pragma once
// Reading the app bundle's JSON files: the text of a file, and the checks every reader of
// those files shares. Errors are HostError sentences that name the file and the entry.

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace host::detail {

using Json = nlohmann::ordered_json;

// The file's text; none when the file does not exist. Throws HostError when it exists but
// cannot be read.
std::optional<std::string> readTextFile(const std::filesystem::path& file);

// Parses JSON text whose root must be an object. `what` names the document in messages.
Json parseObject(std::string_view text, std::string_view what);

// Throws HostError naming the first key of `object` that is not among `known`.
void rejectUnknownKeys(const Json& object, std::initializer_list<std::string_view> known,
                       std::string_view what);

}  // namespace host::detail
