#pragma once
// OptionsObject<Derived>: the script-side options object `<Type>JSONObject`, a plain class
// with one property per option that the host creates by name and fills by selector
// (`setServerClientId:`) before it calls the module. It has no key access and no JSON
// initialiser. Texts are held as texts, script functions as host::ScriptCallback objects.
//
//   class SignInParamsJSONObject final : public records::OptionsObject<SignInParamsJSONObject> {
//    public:
//     static constexpr std::string_view kClassName = "...SignInParamsJSONObject";
//     static constexpr records::TextOption serverClientId{"serverClientId"};
//     static constexpr auto kOptions = std::tuple{serverClientId};
//   };
//
// registerOptionsClass<O>() registers `init` and, per option, the getter and the setter
// `set<Option>:` (nil empties; a value of another kind throws objc::TypeError).
// entries() gives the pairs a record is built from: each option's name and its value, nil
// when unset, in declaration order.
//
// No lock: the host fills the object before the call, then one thread uses it at a time.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "host/script_callback.h"
#include "modules/records/record_class.h"
#include "platform/objc/runtime.h"
#include "platform/objc/value.h"

namespace records {

struct TextOption {
  using Type = std::optional<std::string>;
  std::string_view name;

  Type load(const objc::Value& stored) const {
    return stored.isNil() ? std::nullopt : Type(stored.asText());
  }
  objc::Value store(const Type& text) const { return text ? objc::Value(*text) : objc::Value(); }
  objc::Value fromProperty(const objc::Value& value) const {
    if (!value.isNil() && !value.isText())
      detail::throwPropertyTypeError(name, host::FieldType::text(), value);
    return value;
  }
};

// A script function, as the host hands it over.
struct CallbackOption {
  using Type = std::shared_ptr<host::ScriptCallback>;
  std::string_view name;

  Type load(const objc::Value& stored) const { return stored.as<host::ScriptCallback>(); }
  objc::Value store(const Type& callback) const { return objc::Value(callback); }
  objc::Value fromProperty(const objc::Value& value) const {
    if (!value.isNil() && !value.as<host::ScriptCallback>()) {
      throw objc::TypeError("option \"" + std::string(name) + "\": expected a " +
                            std::string(host::ScriptCallback::kClassName) + ", got " +
                            value.describe());
    }
    return value;
  }
};

template <class Derived>
class OptionsObject : public objc::Object {
 public:
  static std::shared_ptr<Derived> make() { return std::make_shared<Derived>(); }

  template <class Option>
  typename Option::Type get(const Option& option) const {
    return option.load(values_[indexOf(option.name)]);
  }
  template <class Option>
  void set(const Option& option, typename Option::Type value) {
    values_[indexOf(option.name)] = option.store(value);
  }

  // Each option's name and value (nil when unset), in declaration order.
  objc::Dictionary entries() const {
    objc::Dictionary pairs;
    forEachOption([&](const auto& option, std::size_t index) {
      pairs.set(std::string(option.name), values_[index]);
    });
    return pairs;
  }

  template <class Fn>
  static void forEachOption(Fn&& fn) {
    std::apply(
        [&](const auto&... option) {
          std::size_t index = 0;
          (fn(option, index++), ...);
        },
        Derived::kOptions);
  }
  static constexpr std::size_t optionCount() {
    return std::tuple_size_v<std::remove_cvref_t<decltype(Derived::kOptions)>>;
  }

  // The object runtime's property access, by option index.
  const objc::Value& valueAt(std::size_t index) const { return values_[index]; }
  void setValueAt(std::size_t index, objc::Value value) { values_[index] = std::move(value); }

  std::string_view className() const override { return Derived::kClassName; }

 protected:
  OptionsObject() : values_(optionCount()) {}

 private:
  static std::size_t indexOf(std::string_view name) {
    return detail::indexOfDeclared(
        Derived::kOptions, name, [](const auto& option) { return option.name; },
        Derived::kClassName, "option");
  }

  std::vector<objc::Value> values_;  // one per option, nil when unset
};

template <class O>
objc::ClassSpec optionsClassSpec() {
  using objc::ArgumentReader;
  objc::Methods<O> methods;
  methods.on("init", [](O& options, ArgumentReader&) {
    for (std::size_t i = 0; i < O::optionCount(); ++i)
      options.setValueAt(i, objc::Value());
    return options.shared_from_this();
  });
  O::forEachOption([&](const auto& option, std::size_t index) {
    methods.on(option.name,
               [index](O& options, ArgumentReader&) { return options.valueAt(index); });
    methods.on(detail::setterSelector(option.name),
               [option, index](O& options, ArgumentReader& in) {
                 options.setValueAt(index, option.fromProperty(in.raw(0)));
               });
  });
  return {.name = std::string(O::kClassName),
          .factory = [] { return O::make(); },
          .instanceMethods = methods.selectors()};
}

template <class O>
void registerOptionsClass() {
  objc::Runtime::shared().registerClass(optionsClassSpec<O>());
}

}  // namespace records
