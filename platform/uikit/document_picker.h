#pragma once
// UIDocumentPickerViewController: the system's document picker. It is made with the type
// identifiers of the documents it offers and a mode, holds its delegate weakly and is
// presented modally like any view controller. When the user picks or cancels, the picker goes
// away and its delegate hears, through the object runtime and on a later turn of the main
// loop, documentPicker:didPickDocumentsAtURLs: (the picker and an array of NSURL objects) or
// documentPickerWasCancelled: (the picker); a delegate that does not answer a selector, or
// that is gone by then, hears nothing. In open mode the URLs name the documents themselves,
// which need security-scoped access (foundation/security_scope.h lets tests refuse it).
//
// Control face (tests and the simulator play the user): userPicks and userCancels.
//
// Creating a picker and setting its properties may happen on any thread before it is shown
// (modules prepare pickers on the script's thread); presenting it and the control face belong
// to the main thread.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/url.h"
#include "platform/objc/object.h"
#include "platform/uikit/constants.h"
#include "platform/uikit/view_controller.h"

namespace uikit {

// The uniform type identifier of any data.
inline constexpr const char* kUTTypeData = "public.data";

using UIDocumentPickerMode = NSUInteger;
inline constexpr UIDocumentPickerMode UIDocumentPickerModeImport = 0;
inline constexpr UIDocumentPickerMode UIDocumentPickerModeOpen = 1;
inline constexpr UIDocumentPickerMode UIDocumentPickerModeExportToService = 2;
inline constexpr UIDocumentPickerMode UIDocumentPickerModeMoveToService = 3;

inline constexpr std::string_view kDidPickDocumentsSelector =
    "documentPicker:didPickDocumentsAtURLs:";
inline constexpr std::string_view kWasCancelledSelector = "documentPickerWasCancelled:";

class UIDocumentPickerViewController : public UIViewController {
 public:
  // initWithDocumentTypes:inMode:. Throws std::invalid_argument for a mode the platform does
  // not know.
  UIDocumentPickerViewController(std::vector<std::string> documentTypes, UIDocumentPickerMode mode);

  std::string_view className() const override { return "UIDocumentPickerViewController"; }

  const std::vector<std::string>& documentTypes() const { return documentTypes_; }
  UIDocumentPickerMode documentPickerMode() const { return mode_; }

  // Held weakly: whoever sets the delegate keeps it alive.
  std::shared_ptr<objc::Object> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<objc::Object>& delegate) { delegate_ = delegate; }

  bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
  void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }

  // --- Control face (main thread) ---
  // The user picks `urls` (any list, also none or several: the delegate must cope with what
  // the platform hands over). The picker is dismissed at once and the delegate hears the pick
  // on a later turn of the main loop. Throws std::logic_error when the picker is not on
  // screen, or when a controller presented over it covers it (the user acts on the top-most).
  void userPicks(std::vector<std::shared_ptr<foundation::NSURL>> urls);
  // The user cancels: dismissed at once, the delegate hears it on a later turn. Refused as
  // userPicks is.
  void userCancels();

 private:
  void dismissForUser(std::string_view action);

  std::vector<std::string> documentTypes_;
  UIDocumentPickerMode mode_;
  std::weak_ptr<objc::Object> delegate_;
  bool allowsMultipleSelection_ = false;
};

}  // namespace uikit
