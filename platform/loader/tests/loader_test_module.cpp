// A library the tests map as a weakly linked module: like a module, it registers an
// object-runtime class when it is loaded, and exports nothing anyone imports.

#include "platform/objc/runtime.h"

namespace {

[[maybe_unused]] const bool registered = [] {
  objc::Runtime::shared().registerClass({.name = "LoaderTestModuleEntry"});
  return true;
}();

}  // namespace
