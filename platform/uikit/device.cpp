#include "platform/uikit/device.h"

#include <charconv>
#include <stdexcept>

#include "platform/objc/runtime.h"

namespace uikit {

std::optional<SystemVersion> parseSystemVersion(std::string_view text) {
  int parts[3] = {0, 0, 0};
  std::size_t count = 0;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = text.find('.', start);
    std::string_view part = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (count == 3 || part.empty())
      return std::nullopt;
    for (char c : part) {
      if (c < '0' || c > '9')
        return std::nullopt;
    }
    auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), parts[count]);
    if (error != std::errc() || end != part.data() + part.size())
      return std::nullopt;
    ++count;
    if (dot == std::string_view::npos)
      break;
    start = dot + 1;
  }
  return SystemVersion{parts[0], parts[1], parts[2]};
}

std::shared_ptr<UIDevice> UIDevice::currentDevice() {
  // Never destroyed: other threads may still read it while the process exits.
  static auto* device = new std::shared_ptr<UIDevice>(new UIDevice());
  return *device;
}

std::string UIDevice::systemVersion() const {
  std::lock_guard lock(mutex_);
  return state_.versionText;
}

SystemVersion UIDevice::parsedSystemVersion() const {
  std::lock_guard lock(mutex_);
  return state_.version;
}

bool UIDevice::respondsToUserInterfaceIdiom() const {
  std::lock_guard lock(mutex_);
  return state_.idiomAvailable;
}

UIUserInterfaceIdiom UIDevice::userInterfaceIdiom() const {
  std::lock_guard lock(mutex_);
  if (!state_.idiomAvailable) {
    throw objc::UnrecognizedSelector(
        "-[UIDevice userInterfaceIdiom]: unrecognized selector sent to instance");
  }
  return state_.idiom;
}

void UIDevice::setSystemVersion(std::string version) {
  auto parsed = parseSystemVersion(version);
  if (!parsed)
    throw std::invalid_argument("not a system version: \"" + version + "\"");
  std::lock_guard lock(mutex_);
  state_.versionText = std::move(version);
  state_.version = *parsed;
}

void UIDevice::setUserInterfaceIdiom(UIUserInterfaceIdiom idiom) {
  std::lock_guard lock(mutex_);
  state_.idiom = idiom;
}

void UIDevice::setRespondsToUserInterfaceIdiom(bool responds) {
  std::lock_guard lock(mutex_);
  state_.idiomAvailable = responds;
}

void UIDevice::reset() {
  std::lock_guard lock(mutex_);
  state_ = State{};
}

namespace {

thread_local const SystemVersionReading* innermostReading = nullptr;

}  // namespace

SystemVersionReading::SystemVersionReading() : SystemVersionReading(current()) {}

SystemVersionReading::SystemVersionReading(SystemVersion version)
    : version_(version), enclosing_(innermostReading) {
  innermostReading = this;
}

SystemVersionReading::~SystemVersionReading() {
  innermostReading = enclosing_;
}

SystemVersion SystemVersionReading::current() {
  if (innermostReading)
    return innermostReading->version_;
  return UIDevice::currentDevice()->parsedSystemVersion();
}

bool isSystemVersionAtLeast(int major, int minor, int patch) {
  return SystemVersionReading::current() >= SystemVersion{major, minor, patch};
}

}  // namespace uikit
