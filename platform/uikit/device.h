#pragma once
// UIDevice: the running system's version and the device's interface idiom, and the
// availability test every module uses, isSystemVersionAtLeast. The operating system (the
// control face, OperatingSystem) sets them. Thread-safe: reads may come from any thread.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/objc/object.h"
#include "platform/uikit/constants.h"

namespace uikit {

// A system version as numbers; "26.4" is 26.4.0.
struct SystemVersion {
  int major = 0;
  int minor = 0;
  int patch = 0;
  friend auto operator<=>(const SystemVersion&, const SystemVersion&) = default;
};

// "17", "17.0" or "26.4.1"; nullopt for anything else (empty parts, signs, letters, more
// than three parts, numbers that do not fit).
std::optional<SystemVersion> parseSystemVersion(std::string_view text);

class UIDevice : public objc::Object {
 public:
  static std::shared_ptr<UIDevice> currentDevice();

  std::string_view className() const override { return "UIDevice"; }

  std::string systemName() const { return "iOS"; }
  std::string systemVersion() const;
  SystemVersion parsedSystemVersion() const;

  // Whether this system can be asked for the idiom at all. Code that cannot ask must treat
  // the device as not a pad.
  bool respondsToUserInterfaceIdiom() const;
  // Throws objc::UnrecognizedSelector when respondsToUserInterfaceIdiom() is false, as
  // sending the selector would.
  UIUserInterfaceIdiom userInterfaceIdiom() const;

 private:
  friend class OperatingSystem;
  UIDevice() = default;

  // Throws std::invalid_argument for a text parseSystemVersion does not accept.
  void setSystemVersion(std::string version);
  void setUserInterfaceIdiom(UIUserInterfaceIdiom idiom);
  void setRespondsToUserInterfaceIdiom(bool responds);
  void reset();

  struct State {
    std::string versionText = "17.0";
    SystemVersion version{17, 0, 0};
    UIUserInterfaceIdiom idiom = UIUserInterfaceIdiomPhone;
    bool idiomAvailable = true;
  };
  mutable std::mutex mutex_;  // guards state_
  State state_;
};

// True when the running system's version is major.minor.patch or later. Inside a
// SystemVersionReading on this thread, it answers from that reading.
bool isSystemVersionAtLeast(int major, int minor = 0, int patch = 0);

// One reading of the system version for a stretch of code on one thread, as a compiled
// availability test is one fact for the code it guards: while the reading lives,
// isSystemVersionAtLeast on this thread (and so every availability-gated API) answers from
// it, and a version the operating system changes meanwhile cannot split a test from the call
// it guards. Readings nest; the innermost counts. Never keep one across a suspension point:
// a task may resume on another thread.
class SystemVersionReading {
 public:
  // Reads the version now (the enclosing reading's, inside one).
  SystemVersionReading();
  // Holds a reading taken earlier, on any thread.
  explicit SystemVersionReading(SystemVersion version);
  ~SystemVersionReading();
  SystemVersionReading(const SystemVersionReading&) = delete;
  SystemVersionReading& operator=(const SystemVersionReading&) = delete;

  SystemVersion version() const { return version_; }
  // The version this thread sees now: the innermost reading's, else the running system's.
  static SystemVersion current();

 private:
  SystemVersion version_;
  const SystemVersionReading* enclosing_;
};

}  // namespace uikit
