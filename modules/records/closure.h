#pragma once
// A native closure stored in a record's closure field: a host::ScriptClosure (so the host's
// checks see its signature text) that carries a typed C++ callable. Closures return nothing.
// Bridge<T> converts a closure's parameters to objc::Value and reads them back through the
// shared argument reader, for the blocks that the object runtime hands in and out through
// closure properties.
//
// A closure may be called from any thread and more than once; what it captures decides its
// own threading rules.

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "host/script_record.h"
#include "platform/objc/argument_reader.h"
#include "platform/objc/block.h"
#include "platform/objc/runtime.h"
#include "platform/objc/value.h"

namespace records {

template <class T>
struct Bridge;

// Any value passes as it is.
template <>
struct Bridge<objc::Value> {
  static objc::Value toValue(const objc::Value& value) { return value; }
  static objc::Value read(const objc::ArgumentReader& in, std::size_t index) {
    return in.raw(index);
  }
};

template <>
struct Bridge<std::string> {
  static objc::Value toValue(const std::string& text) { return objc::Value(text); }
  static std::string read(const objc::ArgumentReader& in, std::size_t index) {
    auto text = in.optionalText(index, "text");
    if (!text)
      in.refuse(index, "text", "a text");
    return *text;
  }
};

// Objects, records among them; absent stands for none.
template <class T>
requires std::derived_from<T, objc::Object>
struct Bridge<std::shared_ptr<T>> {
  static objc::Value toValue(const std::shared_ptr<T>& object) { return objc::Value(object); }
  static std::shared_ptr<T> read(const objc::ArgumentReader& in, std::size_t index) {
    return in.template object<T>(index, "object");
  }
};

template <class T>
using BridgeOf = Bridge<std::remove_cvref_t<T>>;

template <class Signature>
class Closure;

template <class... P>
class Closure<void(P...)> final : public host::ScriptClosure {
 public:
  using Function = std::function<void(P...)>;

  Closure(std::string signature, Function function)
      : signature_(std::move(signature)), function_(std::move(function)) {}

  std::string signature() const override { return signature_; }

  void operator()(P... args) const {
    if (function_)
      function_(std::forward<P>(args)...);
  }

  // A new block that calls this closure with its arguments converted back from values; the
  // block keeps the closure alive.
  std::shared_ptr<objc::Block> toBlock() const {
    auto self = std::static_pointer_cast<const Closure>(shared_from_this());
    return objc::Block::make([self](objc::Args args) {
      self->callWithValues(args, std::index_sequence_for<P...>{});
      return objc::Value();
    });
  }

  // A closure of `signature` that calls `block` with its arguments as values; the closure
  // keeps the block alive.
  static std::shared_ptr<Closure> fromBlock(std::string signature,
                                            std::shared_ptr<objc::Block> block) {
    return std::make_shared<Closure>(std::move(signature), [block](P... args) {
      objc::Value values[] = {BridgeOf<P>::toValue(args)..., objc::Value()};
      block->call(objc::Args(values, sizeof...(P)));
    });
  }

 private:
  // A block's arguments of another kind are refused, naming the closure's signature.
  template <std::size_t... I>
  void callWithValues(objc::Args args, std::index_sequence<I...>) const {
    objc::ArgumentReader in(signature_, args);
    (*this)(BridgeOf<P>::read(in, I)...);
  }

  std::string signature_;
  Function function_;
};

}  // namespace records
