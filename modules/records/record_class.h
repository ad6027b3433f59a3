#pragma once
// Registers a record class with the object runtime under its kClassName, adopting ScriptRecord:
//
//   init                           every field empty; answers the record
//   init:                          refills the record from a ScriptJSONObject; answers the
//                                  record, or nil when construction fails (no JSON object, a
//                                  required key missing, a value of another kind)
//   objectForKeyedSubscript:       the key read: the value, or nil for none
//   setObject:forKeyedSubscript:   the validated key write (nil value: no value); answers nil,
//                                  or an NSError in domain kKeyWriteErrorDomain whose
//                                  description says why a value was rejected
//   <field>, set<Field>:           the property of each field declared with one: nil for an
//                                  empty field, nil writes empty it; a value of another kind
//                                  throws objc::TypeError (closure fields: blocks, fields.h)
//
// A module calls registerRecordClass<R>() once, when its library loads. Thread-safe.

#include <memory>
#include <string>
#include <string_view>

#include "host/script_json_object.h"
#include "host/script_record.h"
#include "modules/records/record.h"
#include "platform/objc/method_table.h"

namespace records {

inline constexpr std::string_view kKeyWriteErrorDomain = "ScriptRecordKeyWrite";

namespace detail {
// "setCode:" for "code".
std::string setterSelector(std::string_view key);
objc::Value keyWriteAnswer(const KeyWrite& write);
}  // namespace detail

template <class R>
objc::ClassSpec recordClassSpec() {
  using objc::ArgumentReader;
  objc::Methods<R> methods;
  methods.on("init", [](R& record, ArgumentReader&) {
    record.clear();
    return record.shared_from_this();
  });
  // An initialiser that fails answers nil: no JSON object, or one the record is not built from.
  methods.on("init:", [](R& record, ArgumentReader& in) -> objc::Value {
    try {
      auto json = in.object<host::ScriptJSONObject>(0, "json");
      if (!json)
        return {};
      record.assignFromJSON(*json);
    } catch (const objc::ArgumentError&) {
      return {};
    } catch (const RecordError&) {
      return {};
    }
    return record.shared_from_this();
  });
  // A nil key names no field.
  methods.on("objectForKeyedSubscript:", [](R& record, ArgumentReader& in) {
    auto key = in.optionalText(0, "key");
    return key ? record.valueForKey(*key).value_or(objc::Value()) : objc::Value();
  });
  methods.on("setObject:forKeyedSubscript:", [](R& record, ArgumentReader& in) {
    auto key = in.optionalText(1, "key");
    if (!key)
      return objc::Value();
    const objc::Value& value = in.raw(0);
    return detail::keyWriteAnswer(
        record.setValueForKey(*key, value.isNil() ? std::nullopt : std::optional(value)));
  });
  R::forEachField([&](const auto& field, std::size_t) {
    if (field.accessor != Accessor::Property)
      return;
    methods.on(field.key, [field](R& record, ArgumentReader&) {
      return field.toProperty(field.store(record.get(field)));
    });
    methods.on(detail::setterSelector(field.key), [field](R& record, ArgumentReader& in) {
      record.set(field, field.load(field.fromProperty(in.raw(0))));
    });
  });
  return {.name = std::string(R::kClassName),
          .factory = [] { return R::make(); },
          .instanceMethods = methods.selectors(),
          .protocols = {std::string(host::ScriptRecord::kProtocolName)}};
}

template <class R>
void registerRecordClass() {
  objc::Runtime::shared().registerClass(recordClassSpec<R>());
}

}  // namespace records
