/*
 * Backs the host's shell services and their test control with one process-wide state behind one
 * mutex. The service calls read the state or append to it, ServicesControl writes it, and reset
 * replaces it with defaults. The mutex and the state are allocated once and never freed, so calls
 * that come in during exit still find them.
 */
#include "host/shell_services.h"

#include <map>
#include <mutex>
#include <utility>

#include "platform/dispatch/main_queue.h"
#include "platform/host/services_control.h"

namespace host {

namespace {

struct ServicesState {
  int osGeneration = 2;  // a current system
  std::map<std::string, std::string, std::less<>> translations;
  std::vector<ToastRecord> toasts;
  int currentStatusBarStyle = 0;
};

std::mutex& servicesMutex() {  // guards servicesState()
  static auto* mutex = new std::mutex();
  return *mutex;
}
ServicesState& servicesState() {
  static auto* state = new ServicesState();
  return *state;
}

}  // namespace

int HostDeviceInfo::osGeneration() {
  std::lock_guard lock(servicesMutex());
  return servicesState().osGeneration;
}

std::string HostLocalizer::developerString(std::string_view key) {
  std::lock_guard lock(servicesMutex());
  const auto& translations = servicesState().translations;
  auto it = translations.find(key);
  // An untranslated key comes back as itself, so the developer text shows unchanged.
  return it == translations.end() ? std::string(key) : it->second;
}

void HostToast::show(std::string text, int alignment) {
  // Read before the lock is taken; it records the thread the toast was shown from.
  bool onMain = dispatch::isMainThread();
  std::lock_guard lock(servicesMutex());
  servicesState().toasts.push_back({std::move(text), alignment, onMain});
}

int HostStatusBar::currentStyle() {
  std::lock_guard lock(servicesMutex());
  return servicesState().currentStatusBarStyle;
}

void ServicesControl::reset() {
  // The fresh state is built outside the lock and swapped in, so the old contents are destroyed
  // when fresh leaves scope, after the lock has been released.
  ServicesState fresh;
  std::lock_guard lock(servicesMutex());
  std::swap(servicesState(), fresh);
}

void ServicesControl::setOsGeneration(int generation) {
  std::lock_guard lock(servicesMutex());
  servicesState().osGeneration = generation;
}

void ServicesControl::setTranslation(std::string key, std::string text) {
  std::lock_guard lock(servicesMutex());
  // A second translation for the same key replaces the first.
  servicesState().translations.insert_or_assign(std::move(key), std::move(text));
}

void ServicesControl::setCurrentStatusBarStyle(int style) {
  std::lock_guard lock(servicesMutex());
  servicesState().currentStatusBarStyle = style;
}

std::vector<ToastRecord> ServicesControl::toasts() {
  std::lock_guard lock(servicesMutex());
  return servicesState().toasts;
}

}  // namespace host
