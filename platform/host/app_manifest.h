#pragma once
// The app bundle's manifest.json, as the stand-in host reads it:
//
//   {
//     "apps": [ { "appId": "<identifier>" }, ... ],
//     "settings": {
//       "defaultStatusBarStyle": 1,
//       "startsFullScreen": false,
//       "orientations": ["portrait", "portraitUpsideDown", "landscapeRight", "landscapeLeft"],
//       "isDebugPlayground": false
//     },
//     "device": { "systemVersion": "17.0", "idiom": "phone", "osGeneration": 2 }
//   }
//
// Without "settings" the app has no settings at all; absent settings entries read as NO or 0.
// Without "apps" (or with an empty list) there is no first app. "device" is the device the
// app runs on (idiom "phone" or "pad"); what it leaves out stays as the platform has it.
// A value, not shared state.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/host_settings.h"

namespace host {

struct DeviceProfile {
  std::optional<std::string> systemVersion;  // checked by whoever applies it
  std::optional<std::string> idiom;          // "phone" or "pad"
  std::optional<int> osGeneration;
};

struct AppManifest {
  std::shared_ptr<const HostSettings> settings;  // null: no settings
  std::optional<std::string> firstAppID;
  std::optional<DeviceProfile> device;

  // Throws HostError for text that is not such a manifest, naming what is wrong.
  static AppManifest parse(std::string_view json);
  // None when the file does not exist; throws HostError when it is unreadable or malformed.
  static std::optional<AppManifest> load(const std::filesystem::path& file);
};

}  // namespace host
