#pragma once
// The document chooser's typed records, the failure type of its `fail` callback and its
// script-side options object. Declarations only: everything else comes from the records
// mechanism (modules/records/records.h).
// Records have no lock; one thread uses a record at a time.

#include <memory>
#include <string_view>
#include <tuple>

#include "modules/records/records.h"
#include "platform/objc/object.h"
#include "platform/objc/value.h"

namespace sieveport {

// The answer of a choice: the copy's size in bytes, "file://" + its path, an empty name.
class ChooseFileResult final : public records::Record<ChooseFileResult> {
 public:
  static constexpr std::string_view kClassName = "TsqSDKModulesJxFileChooseChooseFileResult";
  static constexpr records::NumberField size{"size", records::Required};
  static constexpr records::TextField path{"path", records::Required};
  static constexpr records::TextField name{"name", records::Required};
  static constexpr records::TextField thumbPath{"thumbPath", records::Optional};  // never set
  static constexpr auto kFields = std::tuple{size, path, name, thumbPath};
};

// The argument type of `fail`: an error the script can receive. A protocol refining the
// host's ScriptErrorProtocol with nothing of its own; an adopting class lists both protocol
// names. Nothing in the module adopts it or makes one.
class ChooseFileFail : public objc::Object {
 public:
  static constexpr std::string_view kProtocolName = "ChooseFileFail";

 protected:
  ChooseFileFail() = default;
};

// The three callbacks of a choice, as closures. `fail` is reached only by key.
class ChooseFileOptions final : public records::Record<ChooseFileOptions> {
 public:
  static constexpr std::string_view kClassName = "TsqSDKModulesJxFileChooseChooseFileOptions";
  static constexpr records::ClosureField<void(std::shared_ptr<ChooseFileResult>)> success{
      "success", "(ChooseFileResult) -> ()", records::Optional};
  static constexpr records::ClosureField<void(std::shared_ptr<ChooseFileFail>)> fail{
      "fail", "(ChooseFileFail) -> ()", records::Optional, records::KeyOnly};
  static constexpr records::ClosureField<void(objc::Value)> complete{"complete", "(Any) -> ()",
                                                                     records::Optional};
  static constexpr auto kFields = std::tuple{success, fail, complete};
};

// The script's options object of a choice, created and filled by the host.
class ChooseFileOptionsJSONObject final
    : public records::OptionsObject<ChooseFileOptionsJSONObject> {
 public:
  static constexpr std::string_view kClassName =
      "TsqSDKModulesJxFileChooseChooseFileOptionsJSONObject";
  static constexpr records::CallbackOption success{"success"};
  static constexpr records::CallbackOption fail{"fail"};
  static constexpr records::CallbackOption complete{"complete"};
  static constexpr auto kOptions = std::tuple{success, fail, complete};
};

}  // namespace sieveport
