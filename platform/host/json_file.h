#pragma once
// Reading the app bundle's JSON files: the text of a file, and the checks every reader of
// those files shares. Errors are HostError sentences that name the file and the entry.

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "host/host_error.h"

namespace host::detail {

using Json = nlohmann::ordered_json;

// The file's text; none when the file does not exist. Throws HostError when it exists but
// cannot be read.
std::optional<std::string> readTextFile(const std::filesystem::path& file);

// Reads a bundle file and parses it with `parse` (a T::parse(text)); none when the file does
// not exist. Errors are HostError sentences that begin with the file's path.
template <class T>
std::optional<T> loadBundleFile(const std::filesystem::path& file) {
  auto text = readTextFile(file);
  if (!text)
    return std::nullopt;
  try {
    return T::parse(*text);
  } catch (const HostError& e) {
    throw HostError(file.string() + ": " + e.what());
  }
}

// Parses JSON text whose root must be an object. `what` names the document in messages.
Json parseObject(std::string_view text, std::string_view what);

// Throws HostError naming the first key of `object` that is not among `known`.
void rejectUnknownKeys(const Json& object, std::initializer_list<std::string_view> known,
                       std::string_view what);

}  // namespace host::detail
