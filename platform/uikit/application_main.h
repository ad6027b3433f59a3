#pragma once
// UIApplicationMain: the application loop. It makes the calling thread the main thread,
// creates the delegate through the object runtime by class name, sends it
// application:didFinishLaunchingWithOptions: with the launch options the operating system
// set (nil when none), runs the main queue until the application is asked to terminate,
// then sends applicationWillTerminate:, stops the task runtime's shared pool (work still
// queued there never runs; a step running now finishes and its thread is joined) and returns
// the status the application was terminated with (0 unless the operating system's terminate
// was given another). Returning ends the process in order: the caller returns it from main.

namespace uikit {

// `principalClassName` is none or "UIApplication"; `delegateClassName` names a class the
// runtime can create, or none for no delegate. Anything else throws std::invalid_argument
// before the loop starts.
int UIApplicationMain(int argc, char* argv[], const char* principalClassName,
                      const char* delegateClassName);

}  // namespace uikit
