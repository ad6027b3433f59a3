#pragma once
// The callables through which the module answers the script. An AnswerClosure carries one
// answer: it is move-only and runs once, as an rvalue (`std::move(answer)(text)`), and lets
// go of what it holds (the host's ScriptCallback) as soon as it has run. Only the
// transaction listener keeps a repeating callable, a ListenerCallback.
// Either may be called on any thread; what it captures sets its own threading rules.

#include <cassert>
#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace tollbook {

class AnswerClosure {
 public:
  AnswerClosure() = default;
  template <class F>
  requires(!std::same_as<std::decay_t<F>, AnswerClosure> &&
           std::invocable<F&, std::string>) explicit AnswerClosure(F run)
      : run_(std::make_unique<Holder<std::decay_t<F>>>(std::move(run))) {}

  AnswerClosure(AnswerClosure&&) noexcept = default;
  AnswerClosure& operator=(AnswerClosure&&) noexcept = default;
  AnswerClosure(const AnswerClosure&) = delete;
  AnswerClosure& operator=(const AnswerClosure&) = delete;

  explicit operator bool() const { return run_ != nullptr; }

  void operator()(std::string text) && {
    assert(run_ && "an answer closure runs once");
    if (!run_)
      return;
    // Taken out first: the closure is empty, and its captures go when the call returns.
    auto run = std::move(run_);
    run->call(std::move(text));
  }

 private:
  struct Callable {
    virtual ~Callable() = default;
    virtual void call(std::string text) = 0;
  };
  template <class F>
  struct Holder final : Callable {
    explicit Holder(F f) : function(std::move(f)) {}
    void call(std::string text) override { function(std::move(text)); }
    F function;
  };

  std::unique_ptr<Callable> run_;
};

using ListenerCallback = std::function<void(const std::string& text)>;

}  // namespace tollbook
