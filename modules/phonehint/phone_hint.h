#pragma once
// The phone-number hint module's typed functions. The platform offers no phone-number hint
// pop-up, so the module says so, and instead marks the text fields of the screen the app
// shows for the system's telephone-number AutoFill. The module keeps no state and reports no
// failure.
//
// Threads: isPhoneHintSupported and requestPhoneHint run wholly on the caller's thread.
// markTelephoneField may be called from any thread; it touches views only on the main
// thread. markTextFields is main thread only, as UIKit is.

#include <memory>

#include "modules/phonehint/phone_hint_result.h"
#include "platform/dispatch/once_callback.h"
#include "platform/uikit/constants.h"

namespace uikit {
class UIView;
}  // namespace uikit

namespace dialmark {

using dispatch::OnceCallback;

inline constexpr int kPhoneHintUnsupportedCode = -2;
inline constexpr const char* kPhoneHintUnsupportedMessage =
    "Phone Number Hint popup is not supported on iOS. Use markTelephoneField + system AutoFill "
    "instead.";

// Receives the one answer of requestPhoneHint.
using PhoneHintCallback = OnceCallback<std::shared_ptr<PhoneHintResult>>;

// Always false: there is no hint pop-up on any device or system version.
bool isPhoneHintSupported();

// The fixed answer: code -2, the empty phone number and kPhoneHintUnsupportedMessage, as a
// new record built from its key/value pairs.
std::shared_ptr<PhoneHintResult> phoneHintUnsupported();

// Hands the fixed answer to `callback` once, before returning.
void requestPhoneHint(PhoneHintCallback callback);

// Queues the marking on the main queue and returns. When the block runs it takes the view
// controller the host shows at that moment (nothing happens when it shows none), loads its
// view if need be and marks the text fields below it.
void markTelephoneField();

// Gives every text field below `view` (not `view` itself) that is neither secure nor hidden
// itself the telephone-number content type, and answers how many it set. Only a field's own
// hidden flag counts: fields inside hidden containers are marked. A field already marked is
// marked and counted again; nothing else of a field changes. Depth-first, each subview before
// its own subviews, back to front; any depth, without using the thread's stack for it.
uikit::NSInteger markTextFields(const uikit::UIView& view);

}  // namespace dialmark
