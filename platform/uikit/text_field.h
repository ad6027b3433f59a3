#pragma once
// UITextField: a view for one line of text, with the traits that AutoFill and the keyboard
// read. Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/uikit/constants.h"
#include "platform/uikit/view.h"

namespace uikit {

class UITextField : public UIView {
 public:
  using UIView::UIView;

  std::string_view className() const override { return "UITextField"; }
  const std::type_info* typeSharingClassName() const override { return &typeid(UITextField); }

  bool isSecureTextEntry() const { return secureTextEntry_; }
  void setSecureTextEntry(bool secure) { secureTextEntry_ = secure; }

  // Empty when the field has no content type (nil).
  const std::string& textContentType() const { return textContentType_; }
  void setTextContentType(std::string type) { textContentType_ = std::move(type); }

  UIKeyboardType keyboardType() const { return keyboardType_; }
  void setKeyboardType(UIKeyboardType type) { keyboardType_ = type; }

  const std::string& placeholder() const { return texts_ ? texts_->placeholder : noText(); }
  void setPlaceholder(std::string placeholder) { texts().placeholder = std::move(placeholder); }

  const std::string& text() const { return texts_ ? texts_->text : noText(); }
  void setText(std::string text) { texts().text = std::move(text); }

 private:
  bool secureTextEntry_ = false;
  std::string textContentType_;
  UIKeyboardType keyboardType_ = UIKeyboardTypeDefault;
  // What the user sees, which a walk over a screen does not read: kept apart, made when
  // first set, so that a field stays small. Until then both are empty.
  struct Texts {
    std::string placeholder;
    std::string text;
  };
  Texts& texts();
  static const std::string& noText();
  std::unique_ptr<Texts> texts_;
};

}  // namespace uikit
