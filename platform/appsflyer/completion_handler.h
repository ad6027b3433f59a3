#pragma once
// CompletionHandler: a move-only callable that runs at most once, for answers that come
// later (an event was logged, an invite link was made). Calling it needs an rvalue and
// empties it, so a second call is visibly a no-op rather than a second answer. The
// callable may be handed to and run on any thread; what it captures keeps its own rules.

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

namespace appsflyer {

template <class... Args>
class CompletionHandler {
 public:
  CompletionHandler() = default;
  template <class F>
  requires(!std::same_as<std::decay_t<F>, CompletionHandler> && std::invocable<F&, Args...>)
      CompletionHandler(F function)  // NOLINT: implicit, like a block literal
      : impl_(std::make_unique<Model<F>>(std::move(function))) {}

  CompletionHandler(CompletionHandler&&) noexcept = default;
  CompletionHandler& operator=(CompletionHandler&&) noexcept = default;
  CompletionHandler(const CompletionHandler&) = delete;
  CompletionHandler& operator=(const CompletionHandler&) = delete;

  explicit operator bool() const { return impl_ != nullptr; }

  // Runs the callable once; an empty handler does nothing.
  void operator()(Args... args) && {
    auto impl = std::move(impl_);
    if (impl)
      impl->call(std::forward<Args>(args)...);
  }

 private:
  struct Concept {
    virtual ~Concept() = default;
    virtual void call(Args... args) = 0;
  };
  template <class F>
  struct Model final : Concept {
    explicit Model(F f) : function(std::move(f)) {}
    void call(Args... args) override { function(std::forward<Args>(args)...); }
    F function;
  };

  std::unique_ptr<Concept> impl_;
};

}  // namespace appsflyer
