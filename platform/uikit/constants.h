#pragma once
// UIKit's enumerations, numbered as the platform numbers them. They are NSInteger values so
// that they cross the object runtime as plain numbers.

#include <cstdint>

namespace uikit {

using NSInteger = std::int64_t;
using NSUInteger = std::uint64_t;

using UIInterfaceOrientation = NSInteger;
inline constexpr UIInterfaceOrientation UIInterfaceOrientationUnknown = 0;
inline constexpr UIInterfaceOrientation UIInterfaceOrientationPortrait = 1;
inline constexpr UIInterfaceOrientation UIInterfaceOrientationPortraitUpsideDown = 2;
// As the platform numbers them: the interface's landscape left is the device's landscape right.
inline constexpr UIInterfaceOrientation UIInterfaceOrientationLandscapeLeft = 4;
inline constexpr UIInterfaceOrientation UIInterfaceOrientationLandscapeRight = 3;

using UIInterfaceOrientationMask = NSUInteger;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskPortrait = 1 << 1;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskPortraitUpsideDown = 1 << 2;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskLandscapeLeft = 1 << 4;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskLandscapeRight = 1 << 3;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskLandscape =
    UIInterfaceOrientationMaskLandscapeLeft | UIInterfaceOrientationMaskLandscapeRight;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskAllButUpsideDown =
    UIInterfaceOrientationMaskPortrait | UIInterfaceOrientationMaskLandscape;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskAll =
    UIInterfaceOrientationMaskAllButUpsideDown | UIInterfaceOrientationMaskPortraitUpsideDown;

// The mask bit of one orientation (0 for unknown or out-of-range values).
constexpr UIInterfaceOrientationMask maskForOrientation(UIInterfaceOrientation orientation) {
  return orientation >= 1 && orientation <= 4 ? UIInterfaceOrientationMask{1} << orientation : 0;
}
constexpr bool UIInterfaceOrientationIsLandscape(UIInterfaceOrientation orientation) {
  return orientation == UIInterfaceOrientationLandscapeLeft ||
         orientation == UIInterfaceOrientationLandscapeRight;
}

using UIStatusBarAnimation = NSInteger;
inline constexpr UIStatusBarAnimation UIStatusBarAnimationNone = 0;
inline constexpr UIStatusBarAnimation UIStatusBarAnimationFade = 1;
inline constexpr UIStatusBarAnimation UIStatusBarAnimationSlide = 2;

using UIStatusBarStyle = NSInteger;
inline constexpr UIStatusBarStyle UIStatusBarStyleDefault = 0;
inline constexpr UIStatusBarStyle UIStatusBarStyleLightContent = 1;
inline constexpr UIStatusBarStyle UIStatusBarStyleDarkContent = 3;

using UIUserInterfaceIdiom = NSInteger;
inline constexpr UIUserInterfaceIdiom UIUserInterfaceIdiomUnspecified = -1;
inline constexpr UIUserInterfaceIdiom UIUserInterfaceIdiomPhone = 0;
inline constexpr UIUserInterfaceIdiom UIUserInterfaceIdiomPad = 1;

using UISceneActivationState = NSInteger;
inline constexpr UISceneActivationState UISceneActivationStateUnattached = -1;
inline constexpr UISceneActivationState UISceneActivationStateForegroundActive = 0;
inline constexpr UISceneActivationState UISceneActivationStateForegroundInactive = 1;
inline constexpr UISceneActivationState UISceneActivationStateBackground = 2;

using UIApplicationState = NSInteger;
inline constexpr UIApplicationState UIApplicationStateActive = 0;
inline constexpr UIApplicationState UIApplicationStateInactive = 1;
inline constexpr UIApplicationState UIApplicationStateBackground = 2;

using UIKeyboardType = NSInteger;
inline constexpr UIKeyboardType UIKeyboardTypeDefault = 0;
inline constexpr UIKeyboardType UIKeyboardTypeASCIICapable = 1;
inline constexpr UIKeyboardType UIKeyboardTypeNumbersAndPunctuation = 2;
inline constexpr UIKeyboardType UIKeyboardTypeURL = 3;
inline constexpr UIKeyboardType UIKeyboardTypeNumberPad = 4;
inline constexpr UIKeyboardType UIKeyboardTypePhonePad = 5;
inline constexpr UIKeyboardType UIKeyboardTypeEmailAddress = 7;

using UIModalPresentationStyle = NSInteger;
inline constexpr UIModalPresentationStyle UIModalPresentationAutomatic = -2;
inline constexpr UIModalPresentationStyle UIModalPresentationFullScreen = 0;
inline constexpr UIModalPresentationStyle UIModalPresentationPageSheet = 1;
inline constexpr UIModalPresentationStyle UIModalPresentationFormSheet = 2;

// Text content types are texts.
inline constexpr const char* UITextContentTypeTelephoneNumber = "telephoneNumber";
inline constexpr const char* UITextContentTypeEmailAddress = "emailAddress";
inline constexpr const char* UITextContentTypeOneTimeCode = "oneTimeCode";

}  // namespace uikit
