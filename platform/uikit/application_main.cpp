#include "platform/uikit/application_main.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/concurrency/shared_pool.h"
#include "platform/dispatch/main_queue.h"
#include "platform/objc/runtime.h"
#include "platform/uikit/application.h"
#include "platform/uikit/operating_system.h"
#include "platform/uikit/scene.h"

namespace uikit {

namespace {

objc::Id createDelegate(const char* delegateClassName) {
  if (!delegateClassName)
    return nullptr;
  objc::Id delegate = objc::Runtime::shared().createInstance(delegateClassName);
  if (!delegate) {
    throw std::invalid_argument(
        "Unable to instantiate the UIApplication delegate instance. No class named " +
        std::string(delegateClassName) + " is loaded.");
  }
  return delegate;
}

template <class... A>
void sendIfAnswered(const objc::Id& delegate, std::string_view selector, A&&... args) {
  if (objc::respondsToSelector(delegate, selector)) {
    objc::send(delegate, selector, std::forward<A>(args)...);
  }
}

}  // namespace

int UIApplicationMain(int argc, char* argv[], const char* principalClassName,
                      const char* delegateClassName) {
  if (argc < 0 || (argc > 0 && !argv))
    throw std::invalid_argument("UIApplicationMain: no argv");
  if (principalClassName && std::string_view(principalClassName) != "UIApplication") {
    throw std::invalid_argument(
        "UIApplicationMain: the principal class must be UIApplication, not " +
        std::string(principalClassName));
  }
  auto& queue = dispatch::MainQueue::shared();
  queue.makeCurrentThreadMain();
  auto application = UIApplication::sharedApplication();
  if (objc::Id delegate = createDelegate(delegateClassName)) {
    application->setDelegate(std::move(delegate));
  }

  struct LoopFlag {
    UIApplication& application;
    explicit LoopFlag(UIApplication& a) : application(a) { application.mainLoopRunning_ = true; }
    ~LoopFlag() { application.mainLoopRunning_ = false; }
  } loopFlag(*application);

  // The application's window scene, connected as the application launches.
  application->connectScene(std::make_shared<UIWindowScene>(
      OperatingSystem::sceneStateFor(application->applicationState())));

  const objc::Id delegate = application->delegate();
  objc::Value launchOptions = application->launchOptions();
  sendIfAnswered(delegate, "application:willFinishLaunchingWithOptions:", application,
                 launchOptions);
  sendIfAnswered(delegate, "application:didFinishLaunchingWithOptions:", application,
                 launchOptions);
  while (!application->terminated_)
    queue.run();

  sendIfAnswered(application->delegate(), "applicationWillTerminate:", application);
  // The process ends here, as a device's would: no task may still be running while the
  // program's statics and the libraries' exit handlers are torn down.
  concurrency::stopSharedPool();
  return application->exitStatus_;
}

}  // namespace uikit
