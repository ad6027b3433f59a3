#pragma once
// Typed script records, shared by the typed-script modules. A record class declares its
// fields once and gets everything else from Record<Derived>:
//
//   class UserInfo final : public records::Record<UserInfo> {
//    public:
//     static constexpr std::string_view kClassName = "TsqSDKModulesZjSigninGoogleUserInfo";
//     static constexpr records::TextField displayName{"displayName", records::Optional};
//     static constexpr records::TextField uid{"uid", records::Required};
//     static constexpr auto kFields = std::tuple{displayName, uid};  // declaration order
//   };
//
// Field types (fields.h): TextField, NumberField, RecordField<R>, and
// ClosureField<void(P...)>{"success", "(ChooseFileResult) -> ()", status} whose closures are
// records::Closure<void(P...)> (closure.h); `records::KeyOnly` as the last member leaves a
// field without an object-runtime property.
//
// What a record class gets (record.h):
//   UserInfo::make()                       plain initialiser: every field empty
//   UserInfo::fromJSON(json)               construction from a host::ScriptJSONObject; throws
//                                          records::RecordError (missing required key, value
//                                          of another kind; no conversion between kinds)
//   UserInfo::build({{"uid", "u1"}, ...})  the builder: pairs in declaration order (nil for
//                                          no value) -> ScriptJSONObject -> fromJSON
//   get(UserInfo::uid), set(...), modify(...)            typed field access, no checks
//   valueForKey(key)                       key read through host::readField
//   setValueForKey(key, value)             validated key write through the host's checks;
//                                          answers a KeyWrite (stored / ignored / rejected)
//   modifyValueForKey(key, change)         read, change, validated write-back (also on throw)
//   makeIterator()                         the field names through host::makeFieldIterator
//
// Closure field values are made with the field: `Options::success.wrap(function)`, and called
// as `(*options->get(Options::success))(result)`.
//
// The object runtime (record_class.h): registerRecordClass<UserInfo>() once when the module's
// library loads gives `init`, `init:`, `objectForKeyedSubscript:`,
// `setObject:forKeyedSubscript:` and the property accessors (`uid`, `setUid:`; closure
// properties hand blocks in and out).
//
// Script-side options objects `<Type>JSONObject` (options_object.h): OptionsObject<Derived>
// with TextOption and CallbackOption, registered with registerOptionsClass<O>(); its
// entries() are the pairs to build the matching record from.
//
// Records and options objects have no lock: one thread uses one at a time. Registration is
// thread-safe.

#include "modules/records/closure.h"
#include "modules/records/fields.h"
#include "modules/records/options_object.h"
#include "modules/records/record.h"
#include "modules/records/record_class.h"
