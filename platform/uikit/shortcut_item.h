#pragma once
// UIApplicationShortcutItem: a home-screen quick action the user chose, with its type and
// title. Immutable; safe to read from any thread.

#include <string>
#include <string_view>

#include "platform/objc/object.h"

namespace uikit {

class UIApplicationShortcutItem : public objc::Object {
 public:
  UIApplicationShortcutItem(std::string type, std::string localizedTitle)
      : type_(std::move(type)), localizedTitle_(std::move(localizedTitle)) {}

  std::string_view className() const override { return "UIApplicationShortcutItem"; }

  const std::string& type() const { return type_; }
  const std::string& localizedTitle() const { return localizedTitle_; }

 private:
  std::string type_;
  std::string localizedTitle_;
};

}  // namespace uikit
