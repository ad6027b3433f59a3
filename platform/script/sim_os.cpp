// sim.os: the operating system as the app script plays it. Events go through the UIKit
// stand-in's control face, so they reach the application delegate on a later turn of the
// main loop, as on a device; the delegate and the host carry them on from there.
//
//   sim.os.setSystemVersion("26.4")           sim.os.setIdiom("phone" | "pad" | "unspecified")
//   sim.os.openURL(url, options?)             sim.os.continueUserActivity(url | {type,
//   sim.os.becomeActive() / resignActive() /      webpageURL, userInfo})
//     enterBackground() / enterForeground()   sim.os.memoryWarning()
//   sim.os.rotate("portrait" | "portraitUpsideDown" | "landscapeLeft" | "landscapeRight" | 1-4)
//   sim.os.shortcut(type, title?)             sim.os.remoteNotification(payload)
//   sim.os.pushToken("0a1b..." | Uint8Array)  sim.os.state() -> {systemVersion, idiom,
//                                                 applicationState, orientation}
// the connected scenes (sim_scenes.h), and the tracking permission, prompt and advertising
// identifier (sim_tracking.h).

#include <array>
#include <cctype>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/foundation/quoted.h"
#include "platform/foundation/url.h"
#include "platform/script/sim_fields.h"
#include "platform/script/sim_registry.h"
#include "platform/script/sim_scenes.h"
#include "platform/script/sim_tracking.h"
#include "platform/uikit/application.h"
#include "platform/uikit/device.h"
#include "platform/uikit/operating_system.h"
#include "platform/uikit/shortcut_item.h"
#include "platform/uikit/user_activity.h"

namespace script {

namespace {

using uikit::OperatingSystem;

constexpr std::array<std::pair<std::string_view, uikit::UIUserInterfaceIdiom>, 3> kIdioms = {{
    {"phone", uikit::UIUserInterfaceIdiomPhone},
    {"pad", uikit::UIUserInterfaceIdiomPad},
    {"unspecified", uikit::UIUserInterfaceIdiomUnspecified},
}};

constexpr std::array<std::pair<std::string_view, uikit::UIInterfaceOrientation>, 4> kOrientations =
    {{
        {"portrait", uikit::UIInterfaceOrientationPortrait},
        {"portraitUpsideDown", uikit::UIInterfaceOrientationPortraitUpsideDown},
        {"landscapeLeft", uikit::UIInterfaceOrientationLandscapeLeft},
        {"landscapeRight", uikit::UIInterfaceOrientationLandscapeRight},
    }};

template <class Table>
std::string namesOf(const Table& table) {
  std::string names;
  for (const auto& [name, value] : table)
    names += (names.empty() ? "" : ", ") + std::string(name);
  return names;
}

template <class Table, class Number>
std::string nameOf(const Table& table, Number value) {
  for (const auto& [name, number] : table) {
    if (number == value)
      return std::string(name);
  }
  return std::to_string(value);
}

std::shared_ptr<foundation::NSURL> urlFrom(const std::string& text) {
  auto url = foundation::NSURL::URLWithString(text);
  if (!url)
    throw std::invalid_argument(foundation::inQuotes(text) + " is not a URL");
  return url;
}

// An application event that takes no arguments.
SimFunction event(void (*raise)()) {
  return [raise](const objc::ArgumentReader&) {
    raise();
    return objc::Value();
  };
}

objc::Value setSystemVersion(const objc::ArgumentReader& in) {
  OperatingSystem::setSystemVersion(in.requiredText(0, "the system version"));
  return {};
}

objc::Value setIdiom(const objc::ArgumentReader& in) {
  std::string name = in.requiredText(0, "the idiom");
  for (const auto& [known, idiom] : kIdioms) {
    if (known == name) {
      OperatingSystem::setUserInterfaceIdiom(idiom);
      return {};
    }
  }
  throw std::invalid_argument("unknown idiom '" + name + "' (known: " + namesOf(kIdioms) + ")");
}

objc::Value openURL(const objc::ArgumentReader& in) {
  auto url = urlFrom(in.requiredText(0, "the URL"));
  OperatingSystem::openURL(url, in.dictionary(1, "the options").value_or(objc::Dictionary()));
  return {};
}

objc::Value continueUserActivity(const objc::ArgumentReader& in) {
  std::shared_ptr<uikit::NSUserActivity> activity;
  if (in.raw(0).isText()) {
    activity = std::make_shared<uikit::NSUserActivity>(uikit::NSUserActivityTypeBrowsingWeb);
    activity->setWebpageURL(urlFrom(in.raw(0).asText()));
  } else {
    auto fields = SimFields::required(in, 0, "the activity", {"type", "webpageURL", "userInfo"});
    activity = std::make_shared<uikit::NSUserActivity>(
        fields.optionalText("type").value_or(uikit::NSUserActivityTypeBrowsingWeb));
    if (auto page = fields.optionalText("webpageURL"))
      activity->setWebpageURL(urlFrom(*page));
    activity->setUserInfo(fields.optionalDictionary("userInfo"));
  }
  OperatingSystem::continueUserActivity(std::move(activity));
  return {};
}

objc::Value rotate(const objc::ArgumentReader& in) {
  if (in.raw(0).isText()) {
    std::string name = in.raw(0).asText();
    for (const auto& [known, orientation] : kOrientations) {
      if (known == name) {
        OperatingSystem::rotate(orientation);
        return {};
      }
    }
    throw std::invalid_argument("unknown orientation '" + name +
                                "' (known: " + namesOf(kOrientations) + ")");
  }
  OperatingSystem::rotate(simNumber<std::int64_t>(in, 0, "the orientation"));
  return {};
}

objc::Value shortcut(const objc::ArgumentReader& in) {
  std::string type = in.requiredText(0, "the shortcut's type");
  std::string title = in.optionalText(1, "the shortcut's title").value_or(type);
  OperatingSystem::performShortcutItem(
      std::make_shared<uikit::UIApplicationShortcutItem>(std::move(type), std::move(title)));
  return {};
}

objc::Value remoteNotification(const objc::ArgumentReader& in) {
  OperatingSystem::receiveRemoteNotification(in.requiredDictionary(0, "the payload"));
  return {};
}

objc::Bytes tokenFromHex(const std::string& hex) {
  if (hex.empty() || hex.size() % 2 != 0)
    throw std::invalid_argument("the push token must be an even number of hex digits");
  objc::Bytes token;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    if (!std::isxdigit(static_cast<unsigned char>(hex[i])) ||
        !std::isxdigit(static_cast<unsigned char>(hex[i + 1]))) {
      throw std::invalid_argument("the push token must be hex digits, not '" + hex + "'");
    }
    token.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return token;
}

objc::Value pushToken(const objc::ArgumentReader& in) {
  const objc::Value& token = in.raw(0);
  if (token.isBytes()) {
    OperatingSystem::registerForRemoteNotifications(token.asBytes());
  } else {
    OperatingSystem::registerForRemoteNotifications(
        tokenFromHex(in.requiredText(0, "the push token")));
  }
  return {};
}

objc::Value state(const objc::ArgumentReader&) {
  auto device = uikit::UIDevice::currentDevice();
  auto application = uikit::UIApplication::sharedApplication();
  std::string idiom = device->respondsToUserInterfaceIdiom()
                          ? nameOf(kIdioms, device->userInterfaceIdiom())
                          : "unavailable";
  static constexpr std::array<std::pair<std::string_view, uikit::UIApplicationState>, 3> kStates = {
      {{"active", uikit::UIApplicationStateActive},
       {"inactive", uikit::UIApplicationStateInactive},
       {"background", uikit::UIApplicationStateBackground}}};
  return objc::Dictionary{
      {"systemVersion", device->systemVersion()},
      {"idiom", idiom},
      {"applicationState", nameOf(kStates, application->applicationState())},
      {"orientation", nameOf(kOrientations, application->statusBarOrientation())},
  };
}

[[maybe_unused]] const bool registered = [] {
  SimSection os{.name = "os"};
  os.add("setSystemVersion", setSystemVersion)
      .add("setIdiom", setIdiom)
      .add("openURL", openURL)
      .add("continueUserActivity", continueUserActivity)
      .add("becomeActive", event(OperatingSystem::becomeActive))
      .add("resignActive", event(OperatingSystem::resignActive))
      .add("enterBackground", event(OperatingSystem::enterBackground))
      .add("enterForeground", event(OperatingSystem::enterForeground))
      .add("memoryWarning", event(OperatingSystem::receiveMemoryWarning))
      .add("rotate", rotate)
      .add("shortcut", shortcut)
      .add("remoteNotification", remoteNotification)
      .add("pushToken", pushToken)
      .add("state", state);
  addSceneFunctions(os);
  addTrackingFunctions(os);
  registerSimSection(std::move(os));
  return true;
}();

}  // namespace

}  // namespace script
