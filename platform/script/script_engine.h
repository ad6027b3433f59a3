#pragma once
// The stand-in host's script engine: one Duktape heap that runs the app's script with the
// globals `host` (module access), `sim` (the platform's control face), `console`, and
// `setTimeout` / `clearTimeout`.
//
// Script runs on the main thread only. Native code reaches script functions through the
// callback objects the engine makes for them (host::ScriptCallback, host::BridgeCallback);
// those may be called from any thread and hand their values to the main queue first.
//
// A run ends once: at sim.exit(code), at the first uncaught script error (status 1), or when
// its owner ends it (end()). After that the engine delivers nothing more and every native
// call from script fails, so the script unwinds. The owner learns the status through onEnd.
//
// Everything here is main-thread only, including destruction.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/objc/value.h"

// Duktape's context type, as duktape.h declares it.
struct duk_hthread;
typedef struct duk_hthread duk_context;

namespace host {
class ModuleHost;
}  // namespace host

namespace script {

// Exit statuses of a run that the engine or its runner decides.
inline constexpr int kStatusScriptError = 1;
inline constexpr int kStatusBundleProblem = 2;

class CallbackTable;
class Timers;

struct EngineOptions {
  // The modules `host.require` reaches; null: the app has no modules.
  std::shared_ptr<host::ModuleHost> modules;
  // Print every module call, sim call and delivered answer as one JSON line.
  bool trace = false;
  // Called once, on the main thread, with the run's status when it ends.
  std::function<void(int status)> onEnd;
};

class ScriptEngine : public std::enable_shared_from_this<ScriptEngine> {
 public:
  static std::shared_ptr<ScriptEngine> create(EngineOptions options);
  ~ScriptEngine();
  ScriptEngine(const ScriptEngine&) = delete;
  ScriptEngine& operator=(const ScriptEngine&) = delete;

  // Runs `source` as global code named `fileName`. False when it did not compile (reported,
  // the run ends with kStatusBundleProblem) or threw (reported, the run ends with
  // kStatusScriptError), or when the run had ended already.
  bool run(std::string_view source, std::string_view fileName);

  // Evaluates an expression and converts its value, for tools and tests. Throws
  // std::runtime_error with the script's error text; a failure here does not end the run.
  objc::Value evaluate(std::string_view expression);
  // Sets a global variable to the script form of `value`; throws std::runtime_error when the
  // value cannot be carried.
  void setGlobal(std::string_view name, const objc::Value& value);

  // Ends the run with `status` (the first end counts); onEnd runs now.
  void end(int status);
  bool hasEnded() const { return endStatus_.has_value(); }
  std::optional<int> endStatus() const { return endStatus_; }
  // Whether script or a native call from script is on the stack now.
  bool isRunningScript() const { return depth_ > 0; }
  bool traces() const { return options_.trace; }
  const std::shared_ptr<host::ModuleHost>& modules() const { return options_.modules; }

  // Internal to platform/script: the pieces that bind the script's globals use these.
  duk_context* context() const { return ctx_; }
  const std::shared_ptr<CallbackTable>& callbacks() const { return callbacks_; }
  Timers& timers() { return *timers_; }
  // A native function: reads its arguments from the Duktape stack and returns the number of
  // results it pushed (0 or 1). It may throw; the script then sees an Error with the message.
  using NativeBody = std::function<int(duk_context*)>;
  // Pushes a new script function named `name` that runs `body`.
  void pushNative(std::string name, NativeBody body);
  // Calls the script function held for callback `id` with `values`, unless the run has ended
  // or the function is gone. `label` names the answer in the trace. An error the function
  // throws while a native call from script is running (an answer given before the call
  // returns) comes out of that call, as from any function the call runs; otherwise it ends
  // the run.
  void deliver(std::uint64_t id, const std::string& label, const std::vector<objc::Value>& values);
  // Whether an answer threw during the native call running now: the call ends with that error.
  bool answerThrew();
  // Calls the function on top of the stack with no arguments, popping it; a throw is reported
  // and ends the run.
  void callTopFunction(const std::string& what);
  // Reports an uncaught script error (the value at `index`) and ends the run.
  void failWithError(int index, const std::string& context);
  // Reports a failure that is not a script value and ends the run.
  void fail(const std::string& message, int status = kStatusScriptError);
  // Writes the line `makeLine()` gives, when tracing; otherwise the line is never made.
  template <class MakeLine>
  void trace(MakeLine&& makeLine) {
    if (options_.trace)
      writeTraceLine(std::forward<MakeLine>(makeLine)());
  }

  // Counts script on the stack; the outermost scope releases functions whose callbacks died.
  class ScriptScope {
   public:
    explicit ScriptScope(ScriptEngine& engine);
    ~ScriptScope();
    ScriptScope(const ScriptScope&) = delete;
    ScriptScope& operator=(const ScriptScope&) = delete;

   private:
    ScriptEngine& engine_;
  };

 private:
  explicit ScriptEngine(EngineOptions options);
  void install();
  void releaseDeadCallbacks();

  struct Native;
  static int trampoline(duk_context* ctx);
  static int runNative(Native& native, duk_context* ctx);
  static int runBody(Native& native, duk_context* ctx);
  void writeTraceLine(const std::string& json);
  // Keeps the error at `index` for the running native call to throw; false when it cannot (no
  // native call runs, or the call holds an error already).
  bool keepErrorForNativeCall(int index);
  // Pushes the error kept for the native call returning now; false when there is none.
  bool takeErrorOfNativeCall();

  EngineOptions options_;
  duk_context* ctx_ = nullptr;
  std::shared_ptr<CallbackTable> callbacks_;
  std::unique_ptr<Timers> timers_;
  std::vector<std::unique_ptr<Native>> natives_;
  int depth_ = 0;
  int nativeCalls_ = 0;  // native calls from script running now, nested
  // The nesting levels of the native calls that hold an answer's error, innermost last.
  std::vector<int> errorLevels_;
  std::optional<int> endStatus_;
};

}  // namespace script
