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
#include "platform/objc/runtime.h"

namespace records {

inline constexpr std::string_view kKeyWriteErrorDomain = "ScriptRecordKeyWrite";

namespace detail {
// "setCode:" for "code".
std::string setterSelector(std::string_view key);
objc::Value keyWriteAnswer(const KeyWrite& write);
// The key argument of a subscript: a text, or nil (which names no field).
std::optional<std::string> keyArgument(const objc::Value& key);

template <class R>
std::shared_ptr<R> receiver(const objc::Id& self) {
  auto record = std::dynamic_pointer_cast<R>(self);
  if (!record) {
    throw objc::TypeError(std::string(self->className()) + " is not a " +
                          std::string(R::kClassName));
  }
  return record;
}
}  // namespace detail

template <class R>
objc::ClassSpec recordClassSpec() {
  objc::ClassSpec spec{.name = std::string(R::kClassName),
                       .factory = [] { return R::make(); },
                       .protocols = {std::string(host::ScriptRecord::kProtocolName)}};
  auto& methods = spec.instanceMethods;
  methods["init"] = [](const objc::Id& self, objc::Args) {
    detail::receiver<R>(self)->clear();
    return objc::Value(self);
  };
  methods["init:"] = [](const objc::Id& self, objc::Args args) {
    auto record = detail::receiver<R>(self);
    auto json = objc::arg(args, 0).as<host::ScriptJSONObject>();
    if (!json)
      return objc::Value();
    try {
      record->assignFromJSON(*json);
    } catch (const RecordError&) {
      return objc::Value();
    }
    return objc::Value(self);
  };
  methods["objectForKeyedSubscript:"] = [](const objc::Id& self, objc::Args args) {
    auto key = detail::keyArgument(objc::arg(args, 0));
    if (!key)
      return objc::Value();
    return detail::receiver<R>(self)->valueForKey(*key).value_or(objc::Value());
  };
  methods["setObject:forKeyedSubscript:"] = [](const objc::Id& self, objc::Args args) {
    auto record = detail::receiver<R>(self);
    auto key = detail::keyArgument(objc::arg(args, 1));
    if (!key)
      return objc::Value();
    const objc::Value& value = objc::arg(args, 0);
    return detail::keyWriteAnswer(
        record->setValueForKey(*key, value.isNil() ? std::nullopt : std::optional(value)));
  };
  R::forEachField([&](const auto& field, std::size_t) {
    if (field.accessor != Accessor::Property)
      return;
    methods[std::string(field.key)] = [field](const objc::Id& self, objc::Args) {
      auto record = detail::receiver<R>(self);
      return field.toProperty(field.store(record->get(field)));
    };
    methods[detail::setterSelector(field.key)] = [field](const objc::Id& self, objc::Args args) {
      auto record = detail::receiver<R>(self);
      record->set(field, field.load(field.fromProperty(objc::arg(args, 0))));
      return objc::Value();
    };
  });
  return spec;
}

template <class R>
void registerRecordClass() {
  objc::Runtime::shared().registerClass(recordClassSpec<R>());
}

}  // namespace records
