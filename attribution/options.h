#pragma once
// The script's options objects for starting the client and logging an event, read leniently
// into typed values at the edge: a null value counts as absent, a value of the wrong type
// counts as absent (or, for a truth value, takes the default), and nothing is validated here.
// Pure functions of their argument; any thread.

#include <optional>
#include <string>

#include "platform/objc/value.h"

namespace attribution {

struct StartOptions {
  std::optional<std::string> devKey;  // present only when given as a text (maybe empty)
  std::optional<std::string> appId;
  std::optional<double> timeToWaitForATTUserAuthorization;  // seconds; none: no wait
  bool isDebug = false;
  bool onInstallConversionDataListener = true;
  bool onDeepLinkListener = false;

  // Reads all six options; none when there are no options (absent or null).
  static std::optional<StartOptions> read(const std::optional<objc::Dictionary>& options);
};

struct EventOptions {
  std::optional<std::string> eventName;  // present only when given as a text (maybe empty)
  objc::Value eventValues;               // passed on unchanged; nil when absent

  // No options (absent or null) count as having neither.
  static EventOptions read(const std::optional<objc::Dictionary>& options);
};

// A truth-value option: absent, null or not a number takes `fallback`; a number counts as
// true unless it is zero.
bool readTruthOption(const objc::Dictionary& options, std::string_view key, bool fallback);
// A text option, or none when absent, null or not a text.
std::optional<std::string> readTextOption(const objc::Dictionary& options, std::string_view key);
// The option's value, with null read as absent (nil).
objc::Value readOption(const objc::Dictionary& options, std::string_view key);

}  // namespace attribution
