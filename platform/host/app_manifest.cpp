/*
 * Parses an app manifest's JSON text into an AppManifest value, reading three optional sections:
 * settings, the app list and the device. AppManifest::parse checks the root keys, then reads
 * settings, apps and device in that order through one helper each. The first error found stops the
 * parse. Each error becomes a HostError whose message starts with "app manifest: ", raised through
 * fail, so a caller gets one message that names the faulty entry.
 */
#include "platform/host/app_manifest.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <utility>

#include "host/host_error.h"
#include "platform/host/json_file.h"

namespace host {

namespace {

constexpr std::string_view kWhat = "app manifest";

// UIKit's interface orientations by name.
constexpr std::array<std::pair<std::string_view, int>, 4> kOrientations = {{
    {"portrait", 1},
    {"portraitUpsideDown", 2},
    {"landscapeRight", 3},
    {"landscapeLeft", 4},
}};

// Prefixes every message with kWhat, so for example "\"apps\" must be a list" is thrown as "app
// manifest: \"apps\" must be a list".
[[noreturn]] void fail(const std::string& message) {
  throw HostError(std::string(kWhat) + ": " + message);
}

// An absent key reads as false. A present key must hold a JSON boolean: 1 or "true" is rejected,
// not converted.
bool readBool(const detail::Json& settings, const char* key) {
  if (!settings.contains(key))
    return false;
  const auto& value = settings.at(key);
  if (!value.is_boolean())
    fail(std::string("\"") + key + "\" must be true or false");
  return value.get<bool>();
}

int readStyle(const detail::Json& settings) {
  if (!settings.contains("defaultStatusBarStyle"))
    return 0;
  const auto& value = settings.at("defaultStatusBarStyle");
  // Unsigned and signed JSON integers are range-checked separately against int before get<int>, so
  // 3000000000 fails and -1 passes. A float such as 1.5 is neither kind, so it fails too.
  bool fits = value.is_number_unsigned()
                  ? value.get<std::uint64_t>() <= std::numeric_limits<int>::max()
                  : value.is_number_integer() &&
                        value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                        value.get<std::int64_t>() <= std::numeric_limits<int>::max();
  if (!fits)
    fail("\"defaultStatusBarStyle\" must be a whole number");
  return value.get<int>();
}

std::uint64_t readOrientationMask(const detail::Json& settings) {
  if (!settings.contains("orientations"))
    return 0;
  const auto& list = settings.at("orientations");
  if (!list.is_array())
    fail("\"orientations\" must be a list of orientation names");
  // Each name sets bit (1 << its number in kOrientations): ["portrait", "landscapeLeft"] gives 2 |
  // 16 = 18. A repeated name sets the same bit again, and an empty list gives 0, the same as an
  // absent key.
  std::uint64_t mask = 0;
  for (const auto& name : list) {
    auto known = std::find_if(kOrientations.begin(), kOrientations.end(), [&](const auto& o) {
      // A non-string entry never matches a name, so it is reported as an unknown orientation like
      // any unlisted text.
      return name.is_string() && name.get_ref<const std::string&>() == o.first;
    });
    if (known == kOrientations.end())
      fail("unknown orientation " +
           name.dump(-1, ' ', false, detail::Json::error_handler_t::replace));
    mask |= std::uint64_t{1} << known->second;
  }
  return mask;
}

std::shared_ptr<const HostSettings> readSettings(const detail::Json& settings) {
  if (!settings.is_object())
    fail("\"settings\" must be an object");
  detail::rejectUnknownKeys(
      settings, {"defaultStatusBarStyle", "startsFullScreen", "orientations", "isDebugPlayground"},
      "app manifest settings");
  // Absent entries take the readers' defaults (0, false, 0), so an empty settings object still
  // yields non-null settings.
  return std::make_shared<const HostSettings>(HostSettings::Values{
      .defaultStatusBarStyle = readStyle(settings),
      .startsFullScreen = readBool(settings, "startsFullScreen"),
      .orientationMask = readOrientationMask(settings),
      .isDebugPlayground = readBool(settings, "isDebugPlayground"),
  });
}

std::optional<std::string> readFirstAppID(const detail::Json& apps) {
  if (!apps.is_array())
    fail("\"apps\" must be a list");
  // Every entry is checked before the first one is taken, so a bad entry anywhere in the list
  // fails the parse.
  for (const auto& app : apps) {
    if (!app.is_object() || !app.contains("appId") || !app.at("appId").is_string()) {
      fail("each app must be an object with an \"appId\" text");
    }
  }
  if (apps.empty())
    return std::nullopt;
  return apps.front().at("appId").get<std::string>();
}

std::optional<int> readGeneration(const detail::Json& device) {
  if (!device.contains("osGeneration"))
    return std::nullopt;
  const auto& value = device.at("osGeneration");
  // Accepts 0 up to INT_MAX. Negative numbers and floats fail.
  if (!value.is_number_integer() || value.get<std::int64_t>() < 0 ||
      value.get<std::int64_t>() > std::numeric_limits<int>::max()) {
    fail("\"osGeneration\" must be a whole number from 0");
  }
  return value.get<int>();
}

DeviceProfile readDevice(const detail::Json& device) {
  if (!device.is_object())
    fail("\"device\" must be an object");
  detail::rejectUnknownKeys(device, {"systemVersion", "idiom", "osGeneration"},
                            "app manifest device");
  DeviceProfile profile;
  if (device.contains("systemVersion")) {
    if (!device.at("systemVersion").is_string())
      fail("\"systemVersion\" must be a text such as \"17.0\"");
    profile.systemVersion = device.at("systemVersion").get<std::string>();
  }
  if (device.contains("idiom")) {
    const auto& idiom = device.at("idiom");
    // The string check comes first, so the comparisons with "phone" and "pad" only ever see text.
    if (!idiom.is_string() || (idiom != "phone" && idiom != "pad"))
      fail("\"idiom\" must be \"phone\" or \"pad\"");
    profile.idiom = idiom.get<std::string>();
  }
  // Absent fields stay nullopt in the profile, which the header says leaves the platform's own
  // value.
  profile.osGeneration = readGeneration(device);
  return profile;
}

}  // namespace

AppManifest AppManifest::parse(std::string_view json) {
  detail::Json root = detail::parseObject(json, kWhat);
  // Root keys are checked against the three section names before any section is read.
  detail::rejectUnknownKeys(root, {"apps", "settings", "device"}, kWhat);
  AppManifest manifest;
  if (root.contains("settings"))
    manifest.settings = readSettings(root.at("settings"));
  if (root.contains("apps"))
    manifest.firstAppID = readFirstAppID(root.at("apps"));
  if (root.contains("device"))
    manifest.device = readDevice(root.at("device"));
  return manifest;
}

std::optional<AppManifest> AppManifest::load(const std::filesystem::path& file) {
  // Delegates to the shared bundle-file loader, which uses parse for the file's text.
  return detail::loadBundleFile<AppManifest>(file);
}

}  // namespace host
