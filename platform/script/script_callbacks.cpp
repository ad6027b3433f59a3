#include "platform/script/script_callbacks.h"

#include <utility>

#include "platform/dispatch/main_queue.h"
#include "platform/script/script_engine.h"

namespace script {

std::uint64_t CallbackTable::nextId() {
  return next_++;
}

void CallbackTable::release(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  released_.push_back(id);
}

std::vector<std::uint64_t> CallbackTable::takeReleased() {
  std::lock_guard lock(mutex_);
  return std::exchange(released_, {});
}

ScriptFunctionRef::ScriptFunctionRef(std::weak_ptr<ScriptEngine> engine,
                                     std::shared_ptr<CallbackTable> table, std::uint64_t id,
                                     std::string label)
    : engine_(std::move(engine)), table_(std::move(table)), id_(id), label_(std::move(label)) {}

ScriptFunctionRef::~ScriptFunctionRef() {
  table_->release(id_);
}

void ScriptFunctionRef::deliver(std::vector<objc::Value> values,
                                std::shared_ptr<const void> keepAlive) const {
  // `keepAlive` owns this reference until the function has run. The engine is locked on the
  // main thread only, so it is never released elsewhere.
  dispatch::runOnMain([this, values = std::move(values), keepAlive = std::move(keepAlive)] {
    if (auto engine = engine_.lock())
      engine->deliver(id_, label_, values);
  });
}

ScriptFunctionCallback::ScriptFunctionCallback(std::weak_ptr<ScriptEngine> engine,
                                               std::shared_ptr<CallbackTable> table,
                                               std::uint64_t id, std::string label)
    : function_(std::move(engine), std::move(table), id, std::move(label)) {}

void ScriptFunctionCallback::invoke(std::vector<objc::Value> values) {
  function_.deliver(std::move(values), shared_from_this());
}

ScriptFunctionBridgeCallback::ScriptFunctionBridgeCallback(std::weak_ptr<ScriptEngine> engine,
                                                           std::shared_ptr<CallbackTable> table,
                                                           std::uint64_t id, std::string label)
    : function_(std::move(engine), std::move(table), id, std::move(label)) {}

void ScriptFunctionBridgeCallback::call(objc::Dictionary result, bool repeats) {
  function_.deliver({objc::Value(std::move(result)), objc::Value(repeats)}, shared_from_this());
}

const ScriptFunctionRef* scriptFunctionOf(const objc::Id& object) {
  if (auto* callback = dynamic_cast<const ScriptFunctionCallback*>(object.get()))
    return &callback->function();
  if (auto* bridge = dynamic_cast<const ScriptFunctionBridgeCallback*>(object.get()))
    return &bridge->function();
  return nullptr;
}

}  // namespace script
