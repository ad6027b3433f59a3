#pragma once
// The script's console, as native code writes to it. One line per call: the values' readable
// texts joined by spaces (texts as they are, lists and dictionaries spelled out, objects by
// their description, a ScriptError by its error's description). Safe from any thread.

#include <vector>

#include "platform/objc/value.h"

namespace host {

class ScriptConsole {
 public:
  static void log(const std::vector<objc::Value>& values);
};

}  // namespace host
