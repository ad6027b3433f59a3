#pragma once
// OnceCallback<Args...>: a move-only callable that runs at most once, and only as an rvalue
// (`std::move(callback)(args...)`), for one-shot answers. Running it leaves it
// empty; running an empty callback does nothing. What it captures is released when it has run
// or when the callback is destroyed unrun.
//
// Not thread-safe: one owner at a time, handed from thread to thread by moving it.

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

namespace dispatch {

template <class... Args>
class OnceCallback {
 public:
  OnceCallback() = default;
  template <class F>
  requires(!std::same_as<std::remove_cvref_t<F>, OnceCallback> && std::invocable<F&&, Args...>)
      OnceCallback(F&& function)  // NOLINT(google-explicit-constructor): closures convert
      : impl_(std::make_unique<Model<std::decay_t<F>>>(std::forward<F>(function))) {}

  OnceCallback(OnceCallback&&) noexcept = default;
  OnceCallback& operator=(OnceCallback&&) noexcept = default;
  OnceCallback(const OnceCallback&) = delete;
  OnceCallback& operator=(const OnceCallback&) = delete;

  explicit operator bool() const { return impl_ != nullptr; }

  void operator()(Args... args) && {
    // Taken out first, so the callable is released after it ran even if it throws.
    std::unique_ptr<Concept> impl = std::move(impl_);
    if (impl)
      impl->run(std::forward<Args>(args)...);
  }

 private:
  struct Concept {
    virtual ~Concept() = default;
    virtual void run(Args... args) = 0;
  };
  template <class F>
  struct Model final : Concept {
    explicit Model(F f) : function(std::move(f)) {}
    void run(Args... args) override { std::move(function)(std::forward<Args>(args)...); }
    F function;
  };

  std::unique_ptr<Concept> impl_;
};

// Holds a OnceCallback inside a copyable completion (the platform clients take copyable
// callables): the first run takes the callback out; later runs find it empty.
template <class... Args>
std::shared_ptr<OnceCallback<Args...>> shareOnce(OnceCallback<Args...> callback) {
  return std::make_shared<OnceCallback<Args...>>(std::move(callback));
}

}  // namespace dispatch
