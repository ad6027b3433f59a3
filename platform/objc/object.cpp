/*
 * Gives each object a default log text made of its class name and address.
 */
#include "platform/objc/object.h"

#include <cstdio>

namespace objc {

std::string Object::description() const {
  char address[32];
  std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
  return "<" + std::string(className()) + ": " + address + ">";
}

}  // namespace objc
