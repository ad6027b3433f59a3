#pragma once
// The stand-in host's script callbacks: each records every call with its values and the thread
// it came on, and may pass the call on to an observer (a test, or later the script engine).
// Calls may come from any thread. A test waits for calls with waitForCalls: on the main
// thread it runs the main queue meanwhile, so answers queued there can arrive.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "host/bridge_callback.h"
#include "host/script_callback.h"
#include "platform/objc/value.h"

namespace host {

struct ScriptCall {
  std::vector<objc::Value> values;
  std::thread::id thread;
  bool onMainThread = false;
};

struct BridgeCall {
  objc::Dictionary result;
  bool repeats = false;
  std::thread::id thread;
  bool onMainThread = false;
};

namespace detail {
// The calls one callback received, in arrival order (made for ScriptCall and BridgeCall).
template <class Call>
class CallLog {
 public:
  void add(Call call);
  std::vector<Call> calls() const;
  std::size_t count() const;
  bool waitFor(std::size_t count, std::chrono::milliseconds timeout) const;

 private:
  mutable std::mutex mutex_;  // guards calls_
  mutable std::condition_variable arrived_;
  std::vector<Call> calls_;
};
}  // namespace detail

class RecordingScriptCallback : public ScriptCallback {
 public:
  using Observer = std::function<void(const ScriptCall&)>;

  explicit RecordingScriptCallback(Observer observer = {});
  static std::shared_ptr<RecordingScriptCallback> make(Observer observer = {});

  void invoke(std::vector<objc::Value> values) override;

  std::vector<ScriptCall> calls() const;
  std::size_t callCount() const;
  bool waitForCalls(std::size_t count,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

 private:
  Observer observer_;
  detail::CallLog<ScriptCall> log_;
};

class RecordingBridgeCallback : public BridgeCallback {
 public:
  using Observer = std::function<void(const BridgeCall&)>;

  explicit RecordingBridgeCallback(Observer observer = {});
  static std::shared_ptr<RecordingBridgeCallback> make(Observer observer = {});

  void call(objc::Dictionary result, bool repeats) override;

  std::vector<BridgeCall> calls() const;
  std::size_t callCount() const;
  bool waitForCalls(std::size_t count,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

 private:
  Observer observer_;
  detail::CallLog<BridgeCall> log_;
};

}  // namespace host
