#pragma once
// Test support for the UIKit stand-in: a fixture that owns the main loop and starts from a
// freshly booted device, a delegate class the runtime creates by name that writes down every
// selector it hears, and controllers that write down what UIKit tells them.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/objc/value.h"
#include "platform/testing/main_thread_test.h"
#include "platform/uikit/operating_system.h"
#include "platform/uikit/responder.h"
#include "platform/uikit/view.h"
#include "platform/uikit/view_controller.h"

namespace uikit::test {

class UIKitTest : public testing_support::MainThreadTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// A view's subviews as a list, to compare with one.
std::vector<std::shared_ptr<UIView>> subviewsOf(const UIView& view);

// One line per thing heard, shared by delegates and controllers, in the order heard.
std::vector<std::string>& journal();

struct DelegateCall {
  std::string selector;
  objc::Array args;
  bool onMainThread = false;
};

// "TestRecordingDelegate" answers every application selector; "TestQuietDelegate" answers
// only applicationDidEnterBackground:.
class RecordingDelegate : public UIResponder {
 public:
  explicit RecordingDelegate(std::string name) : name_(std::move(name)) {}
  std::string_view className() const override { return name_; }

  std::vector<DelegateCall> calls;
  // Runs at the end of application:didFinishLaunchingWithOptions:.
  static inline std::function<void()> onLaunch;
  // What application:supportedInterfaceOrientationsForWindow: answers.
  static inline UIInterfaceOrientationMask windowOrientations = UIInterfaceOrientationMaskAll;
  // The delegate most recently created by the runtime.
  static inline std::shared_ptr<RecordingDelegate> lastCreated;

 private:
  std::string name_;
};
void registerRecordingDelegates();
std::vector<std::string> selectorsOf(const RecordingDelegate& delegate);

// A plain view controller that writes what it is told into the journal under its name.
class RecordingController : public UIViewController {
 public:
  explicit RecordingController(std::string name) : name_(std::move(name)) {}

  void viewDidLoad() override;
  void didReceiveMemoryWarning() override;
  void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                 double duration) override;

  int viewDidLoadCount = 0;

 private:
  std::string name_;
};

}  // namespace uikit::test
