#include "modules/docchooser/entry_class.h"

#include <string>
#include <utility>

#include "modules/docchooser/choose_file.h"
#include "platform/objc/method_table.h"

namespace sieveport {

void TsqSDKModulesJxFileChooseIndexTarvik::s_chooseFileFromModuleByJs(
    std::shared_ptr<ChooseFileOptionsJSONObject> options) {
  chooseFileFromModuleByJs(std::move(options));
}

void TsqSDKModulesJxFileChooseIndexTarvik::registerClass() {
  using Self = TsqSDKModulesJxFileChooseIndexTarvik;
  auto methods =
      objc::ClassMethods().on("s_chooseFileFromModuleByJs:", [](objc::ArgumentReader& in) {
        // No options, nil or null alike, is options without functions: the pick still happens.
        s_chooseFileFromModuleByJs(in.object<ChooseFileOptionsJSONObject>(0, "options"));
      });
  objc::Runtime::shared().registerClass({
      .name = std::string(kClassName),
      .factory = [] { return std::make_shared<Self>(); },
      .classMethods = methods.selectors(),
  });
}

}  // namespace sieveport
