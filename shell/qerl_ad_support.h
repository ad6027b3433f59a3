#pragma once
// QerlAdSupport: offers the host the advertising identifier, behind the system's
// tracking-permission gate, as the class method getIdfaIndentify (registered with the object
// runtime under that name). Nothing in the system calls it. No state.
//
// Any thread: it never blocks, and the tracking request's answer is not awaited.

#include <string>
#include <string_view>

#include "platform/objc/object.h"

namespace shell {

class QerlAdSupport : public objc::Object {
 public:
  std::string_view className() const override { return "QerlAdSupport"; }

  // The identifier as its 36-character UUID text, or "" while tracking is not authorised.
  // On system 14.0 and later an undecided status asks the system to request authorisation
  // and answers "" at once; below 14.0 there is no gate.
  static std::string getIdfaIndentify();
};

}  // namespace shell
