#include "host/host_platform.h"

#include <mutex>
#include <string>
#include <utility>

#include "platform/host/platform_control.h"
#include "platform/objc/object.h"
#include "platform/objc/runtime.h"

namespace host {

namespace {
struct PlatformState {
  std::mutex mutex;  // guards activeViewController
  std::shared_ptr<uikit::UIViewController> activeViewController;
};
PlatformState& platformState() {
  static auto* state = new PlatformState();  // never destroyed: read until process exit
  return *state;
}
}  // namespace

std::shared_ptr<uikit::UIViewController> HostPlatform::activeViewController() {
  auto& state = platformState();
  std::lock_guard lock(state.mutex);
  return state.activeViewController;
}

bool HostPlatform::isInstance(const objc::Value& value, std::string_view className) {
  if (!value.isObject())
    return false;
  // An object is an instance of its own class even when that class was never registered.
  return value.asObject()->className() == className || objc::isKindOfClass(value, className);
}

std::vector<objc::Value> HostPlatform::resolveIterable(const objc::Value& list) {
  if (list.isNil() || list.isNull())
    return {};
  if (!list.isArray()) {
    throw objc::TypeError("resolveIterable: expected a list, got " +
                          std::string(objc::kindName(list.kind())));
  }
  return list.asArray();
}

objc::Array filterArray(const objc::Array& list,
                        const std::function<bool(const objc::Value&)>& test) {
  objc::Array passing;
  for (const auto& element : list) {
    if (test(element))
      passing.push_back(element);
  }
  return passing;
}

void PlatformControl::setActiveViewController(std::shared_ptr<uikit::UIViewController> controller) {
  auto& state = platformState();
  std::shared_ptr<uikit::UIViewController> previous;
  {
    std::lock_guard lock(state.mutex);
    previous = std::exchange(state.activeViewController, std::move(controller));
  }
  // `previous` is released here, outside the lock: its teardown may call back into the host.
}

void PlatformControl::reset() {
  setActiveViewController(nullptr);
}

}  // namespace host
