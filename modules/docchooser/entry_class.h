#pragma once
// The module entry class, as the host reaches it by name: `s_chooseFileFromModuleByJs:`
// forwards the host's options object to the adapter (choose_file.h). No state; callable from
// any thread.

#include <memory>
#include <string_view>

#include "modules/docchooser/chooser_records.h"
#include "platform/objc/object.h"

namespace sieveport {

class TsqSDKModulesJxFileChooseIndexTarvik : public objc::Object {
 public:
  static constexpr std::string_view kClassName = "TsqSDKModulesJxFileChooseIndexTarvik";
  std::string_view className() const override { return kClassName; }

  // `s_chooseFileFromModuleByJs:`
  static void s_chooseFileFromModuleByJs(std::shared_ptr<ChooseFileOptionsJSONObject> options);

  // Registers the class and its selector with the object runtime (once, at load). An argument
  // that is neither a ChooseFileOptionsJSONObject nor absent (nil or null) is refused with
  // objc::ArgumentError ("chooseFileFromModule: argument 1 (options) must be ...").
  static void registerClass();
};

}  // namespace sieveport
