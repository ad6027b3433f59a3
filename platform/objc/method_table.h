#pragma once
// Declaring a class's methods once. Each method is one {selector, body} pair, with the
// `ByJs` alias written beside its selector where the class (or a subclass) answers the same
// method under a second selector. A body reads its arguments through an ArgumentReader named
// after the method, so a refused argument says which function and which argument:
//
//   const objc::Methods<Hook> kHookMethods = objc::Methods<Hook>()
//       .on(P::onCreate, "onCreateByJs", [](Hook& h, objc::ArgumentReader&) { h.onCreate(); })
//       .on(P::applicationOpenURLOptions, "applicationOpenURLOptionsByJs:::",
//           [](Hook& h, objc::ArgumentReader& in) {
//             return h.applicationOpenURLOptions(in.object<foundation::NSURL>(1, "url"));
//           });
//   spec.instanceMethods = kHookMethods.selectors();     // the base class
//   byJsSpec.instanceMethods = kHookMethods.aliases();   // the subclass
//
//   objc::ClassMethods().on("s_sk2PurchaseByJs::::", [](objc::ArgumentReader& in) { ... });
//
// A body may return nothing (the method answers nil) or anything objc::Value is made from.
// An instance method sent to an object that is not a T throws objc::TypeError. The refusal
// name of a class method `s_<function>ByJs...` is the script function; of any other method,
// its selector. Host export tables are made from the same declarations (host/exported_methods.h).
//
// Declarations are built once, at registration; the tables they give are plain values.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/objc/argument_reader.h"
#include "platform/objc/runtime.h"

namespace objc {

using MethodTable = std::map<std::string, Method, std::less<>>;
using ClassMethodTable = std::map<std::string, ClassMethod, std::less<>>;

// The name a refusal gives a method: "sk2Purchase" for "s_sk2PurchaseByJs::::", the selector
// itself otherwise.
std::string refusalName(std::string_view selector);

namespace detail {
// Runs `body` and turns what it returns into a Value (nil for void).
template <class Body, class... A>
Value answer(const Body& body, A&... args) {
  if constexpr (std::is_void_v<std::invoke_result_t<const Body&, A&...>>) {
    body(args...);
    return Value();
  } else {
    return Value(body(args...));
  }
}
}  // namespace detail

// One declared method: its selector, its alias (empty for none), the name its refusals give,
// and its body over the typed receiver.
template <class T>
struct MethodDeclaration {
  std::string selector;
  std::string alias;
  std::string name;
  std::function<Value(T&, ArgumentReader&)> body;
};
// A class method's declaration: no receiver.
template <>
struct MethodDeclaration<void> {
  std::string selector;
  std::string alias;
  std::string name;
  std::function<Value(ArgumentReader&)> body;
};

// The instance methods of a class whose C++ type is T.
template <class T>
class Methods {
 public:
  using Declaration = MethodDeclaration<T>;

  template <class Body>
  Methods& on(std::string_view selector, Body body) {
    return on(selector, {}, std::move(body));
  }
  template <class Body>
  Methods& on(std::string_view selector, std::string_view alias, Body body) {
    return add({std::string(selector), std::string(alias), std::string(selector),
                [body = std::move(body)](T& self, ArgumentReader& in) {
                  return detail::answer(body, self, in);
                }});
  }
  // A declaration with a refusal name of its own (host/exported_methods.h uses it).
  Methods& add(Declaration declaration) {
    declarations_.push_back(std::move(declaration));
    return *this;
  }

  const std::vector<Declaration>& declarations() const { return declarations_; }

  // The runtime's table under the selectors.
  MethodTable selectors() const { return table(false); }
  // The runtime's table under the aliases (methods without one are left out); each runs the
  // same body as its selector, under the alias's name.
  MethodTable aliases() const { return table(true); }

 private:
  MethodTable table(bool underAliases) const {
    MethodTable table;
    for (const auto& d : declarations_) {
      if (underAliases && d.alias.empty())
        continue;
      std::string name = underAliases ? d.alias : d.name;
      table[underAliases ? d.alias : d.selector] = [name, body = d.body](const Id& self,
                                                                         Args args) -> Value {
        auto typed = std::dynamic_pointer_cast<T>(self);
        if (!typed) {
          throw TypeError(std::string(self ? self->className() : "nil") + " does not answer " +
                          name);
        }
        ArgumentReader in(name, args);
        return body(*typed, in);
      };
    }
    return table;
  }

  std::vector<Declaration> declarations_;
};

// The class methods of a class.
class ClassMethods {
 public:
  using Declaration = MethodDeclaration<void>;

  template <class Body>
  ClassMethods& on(std::string_view selector, Body body) {
    return on(selector, {}, std::move(body));
  }
  template <class Body>
  ClassMethods& on(std::string_view selector, std::string_view alias, Body body) {
    declarations_.push_back(
        {std::string(selector), std::string(alias), refusalName(selector),
         [body = std::move(body)](ArgumentReader& in) { return detail::answer(body, in); }});
    return *this;
  }

  const std::vector<Declaration>& declarations() const { return declarations_; }
  ClassMethodTable selectors() const { return table(false); }
  ClassMethodTable aliases() const { return table(true); }

 private:
  ClassMethodTable table(bool underAliases) const;

  std::vector<Declaration> declarations_;
};

}  // namespace objc
