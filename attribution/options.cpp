/*
 * Reads script options. readOption maps null to nil, so every helper treats null like absent. The
 * two read functions apply the helpers key by key, each key with its own default.
 */
#include "attribution/options.h"

namespace attribution {

objc::Value readOption(const objc::Dictionary& options, std::string_view key) {
  objc::Value value = options.get(key);
  return value.isNull() ? objc::Value() : value;
}

bool readTruthOption(const objc::Dictionary& options, std::string_view key, bool fallback) {
  objc::Value value = readOption(options, key);
  if (!value.isNumber())
    return fallback;
  // Any nonzero number counts as true: 0.5 gives true and 0 gives false. A text such as "true" is
  // not a number, so it takes the fallback.
  return value.doubleValue() != 0;
}

std::optional<std::string> readTextOption(const objc::Dictionary& options, std::string_view key) {
  objc::Value value = readOption(options, key);
  if (!value.isText())
    return std::nullopt;
  return value.asText();
}

std::optional<StartOptions> StartOptions::read(const std::optional<objc::Dictionary>& options) {
  // Without options there is no StartOptions at all, not one full of defaults.
  if (!options)
    return std::nullopt;
  const objc::Dictionary& given = *options;
  StartOptions read;
  read.devKey = readTextOption(given, "devKey");
  read.appId = readTextOption(given, "appId");
  // The value is read raw so that a truth value can be told apart from a number of seconds.
  objc::Value wait = readOption(given, "timeToWaitForATTUserAuthorization");
  // A truth value is no number of seconds, though the platform keeps both as numbers.
  if (wait.isNumber() && !wait.isBool())
    read.timeToWaitForATTUserAuthorization = wait.doubleValue();
  read.isDebug = readTruthOption(given, "isDebug", false);
  // The conversion listener defaults to on, unlike isDebug and onDeepLinkListener.
  read.onInstallConversionDataListener =
      readTruthOption(given, "onInstallConversionDataListener", true);
  read.onDeepLinkListener = readTruthOption(given, "onDeepLinkListener", false);
  return read;
}

EventOptions EventOptions::read(const std::optional<objc::Dictionary>& options) {
  // Without options both fields are absent, and eventValues is nil.
  if (!options)
    return {};
  const objc::Dictionary& given = *options;
  return {.eventName = readTextOption(given, "eventName"),
          .eventValues = readOption(given, "eventValues")};
}

}  // namespace attribution
