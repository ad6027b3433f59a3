#pragma once
// The callback objects the script engine makes for script functions handed to native code:
// a host::ScriptCallback for typed-script modules and the platform's control face, a
// host::BridgeCallback for bridge modules. Each keeps its function alive in the engine's heap
// (by id, in the callback table) for as long as the object lives.
//
// Threads: invoke / call may come from any thread. On the main thread the function runs at
// once; from another thread the values go to the main queue first, and the function runs
// there, in the order the calls were queued. Callbacks that outlive their engine answer
// nothing. A callback may die on any thread: it only marks its id released, and the engine
// lets the function go on the main thread.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/bridge_callback.h"
#include "host/script_callback.h"
#include "platform/objc/value.h"

namespace script {

class ScriptEngine;

// Ids of the script functions that callback objects hold, and the ids released since the
// engine last looked.
class CallbackTable {
 public:
  std::uint64_t nextId();  // main thread
  void release(std::uint64_t id);
  std::vector<std::uint64_t> takeReleased();

 private:
  std::uint64_t next_ = 1;  // main thread only
  std::mutex mutex_;        // guards released_
  std::vector<std::uint64_t> released_;
};

// What both callback kinds share: the function's id and engine, and how a call reaches it.
class ScriptFunctionRef {
 public:
  ScriptFunctionRef(std::weak_ptr<ScriptEngine> engine, std::shared_ptr<CallbackTable> table,
                    std::uint64_t id, std::string label);
  ~ScriptFunctionRef();
  ScriptFunctionRef(const ScriptFunctionRef&) = delete;
  ScriptFunctionRef& operator=(const ScriptFunctionRef&) = delete;

  // Delivers `values` as described above; `keepAlive` is the callback object that holds this
  // reference, held until the function has run so that its function is still there.
  void deliver(std::vector<objc::Value> values, std::shared_ptr<const void> keepAlive) const;

  std::uint64_t id() const { return id_; }
  const std::string& label() const { return label_; }
  // The engine that runs the function, while it lives (lock it on the main thread only).
  std::shared_ptr<ScriptEngine> engine() const { return engine_.lock(); }
  const CallbackTable* table() const { return table_.get(); }

 private:
  std::weak_ptr<ScriptEngine> engine_;
  std::shared_ptr<CallbackTable> table_;
  std::uint64_t id_;
  std::string label_;
};

class ScriptFunctionCallback final : public host::ScriptCallback {
 public:
  ScriptFunctionCallback(std::weak_ptr<ScriptEngine> engine, std::shared_ptr<CallbackTable> table,
                         std::uint64_t id, std::string label);

  void invoke(std::vector<objc::Value> values) override;
  const ScriptFunctionRef& function() const { return function_; }

 private:
  ScriptFunctionRef function_;
};

// The script function receives the result dictionary and `repeats`.
class ScriptFunctionBridgeCallback final : public host::BridgeCallback {
 public:
  ScriptFunctionBridgeCallback(std::weak_ptr<ScriptEngine> engine,
                               std::shared_ptr<CallbackTable> table, std::uint64_t id,
                               std::string label);

  void call(objc::Dictionary result, bool repeats) override;
  const ScriptFunctionRef& function() const { return function_; }

 private:
  ScriptFunctionRef function_;
};

// The function behind a callback object of ours, or null for any other object.
const ScriptFunctionRef* scriptFunctionOf(const objc::Id& object);

}  // namespace script
