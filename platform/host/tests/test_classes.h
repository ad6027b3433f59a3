#pragma once
// Classes the host tests register with the object runtime: a hook class that records what it
// receives, a script module with an export table, a typed record and a closure.

#include <mutex>
#include <string>
#include <vector>

#include "host/script_module.h"
#include "host/script_record.h"
#include "platform/objc/object.h"
#include "platform/objc/value.h"

namespace host::testing {

struct Received {
  std::string selector;
  std::vector<objc::Value> args;
};

// An instance of a hook class registered by registerHookClass.
class RecordingHook : public objc::Object {
 public:
  explicit RecordingHook(std::string className) : className_(std::move(className)) {}
  std::string_view className() const override { return className_; }

  void receive(std::string selector, objc::Args args);
  std::vector<Received> received() const;
  std::vector<std::string> selectors() const;

 private:
  std::string className_;
  mutable std::mutex mutex_;  // guards received_
  std::vector<Received> received_;
};

// Registers (once per process) a hook class whose instances answer `selectors` by recording
// the call and answering `answer`, or throwing after recording when `throws` is set.
void registerHookClass(const std::string& name, const std::vector<std::string>& selectors,
                       objc::Value answer = true, bool throws = false);

// The host's hook instance of that class, from the engine's or a module host's hooks.
std::shared_ptr<RecordingHook> hookOf(const std::vector<objc::Id>& hooks, std::string_view name);

// A script module "TestEchoModule" exporting echo:withCallback: (7) and note: (12); echo answers
// its callback with {"code": 0, "msg": the first argument}, note records its argument.
void registerEchoModule();
std::vector<objc::Value> echoModuleNotes();

// A record with fields "code" (number), "msg" (text), "child" (a record of its own class) and
// "done" (closure "(TestResult) -> ()").
class TestResult : public ScriptRecord {
 public:
  static constexpr std::string_view kClassName = "TestResult";
  std::string_view className() const override { return kClassName; }
  std::vector<std::string> declaredFieldNames() const override;
  std::optional<objc::Value> storedFieldValue(std::string_view field) const override;

  objc::Dictionary fields;
};

class TestClosure : public ScriptClosure {
 public:
  explicit TestClosure(std::string signature) : signature_(std::move(signature)) {}
  std::string signature() const override { return signature_; }

 private:
  std::string signature_;
};

}  // namespace host::testing
