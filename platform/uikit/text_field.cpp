#include "platform/uikit/text_field.h"

namespace uikit {

const std::string& UITextField::noText() {
  static const std::string none;
  return none;
}

UITextField::Texts& UITextField::texts() {
  if (!texts_)
    texts_ = std::make_unique<Texts>();
  return *texts_;
}

}  // namespace uikit
