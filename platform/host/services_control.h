#pragma once
// Control face of the host's small shell services: the device generation, translations of
// developer texts, the toasts shown and the status-bar style the host shows now.
// Thread-safe.

#include <string>
#include <vector>

namespace host {

struct ToastRecord {
  std::string text;
  int alignment = 0;
  bool onMainThread = false;
};

class ServicesControl {
 public:
  // Generation 2, no translations, no toasts, status-bar style 0.
  static void reset();

  static void setOsGeneration(int generation);
  static void setTranslation(std::string key, std::string text);
  static void setCurrentStatusBarStyle(int style);
  static std::vector<ToastRecord> toasts();
};

}  // namespace host
