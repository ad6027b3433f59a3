#pragma once
// UIKit objects are used on the main thread. Debug builds check it where a wrong thread
// would corrupt the view tree or the application state.

#include <cassert>

#include "platform/dispatch/main_queue.h"

#define UIKIT_ASSERT_MAIN_THREAD() \
  assert(dispatch::isMainThread() && "UIKit used off the main thread")
