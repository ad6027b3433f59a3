#include "modules/docchooser/entry_class.h"

#include <string>
#include <utility>

#include "modules/docchooser/choose_file.h"
#include "platform/objc/runtime.h"

namespace sieveport {

namespace {

std::shared_ptr<ChooseFileOptionsJSONObject> optionsArg(objc::Args args) {
  const objc::Value& value = objc::arg(args, 0);
  auto options = value.as<ChooseFileOptionsJSONObject>();
  if (!options && !value.isNil()) {
    throw objc::TypeError(std::string(TsqSDKModulesJxFileChooseIndexTarvik::kClassName) +
                          ": the argument must be a " +
                          std::string(ChooseFileOptionsJSONObject::kClassName) + ", got " +
                          value.describe());
  }
  return options;
}

}  // namespace

void TsqSDKModulesJxFileChooseIndexTarvik::s_chooseFileFromModuleByJs(
    std::shared_ptr<ChooseFileOptionsJSONObject> options) {
  chooseFileFromModuleByJs(std::move(options));
}

void TsqSDKModulesJxFileChooseIndexTarvik::registerClass() {
  using Self = TsqSDKModulesJxFileChooseIndexTarvik;
  objc::Runtime::shared().registerClass({
      .name = std::string(kClassName),
      .factory = [] { return std::make_shared<Self>(); },
      .classMethods = {{"s_chooseFileFromModuleByJs:",
                        [](objc::Args args) {
                          s_chooseFileFromModuleByJs(optionsArg(args));
                          return objc::Value();
                        }}},
  });
}

}  // namespace sieveport
