// sim.screen: the views of the screen the app shows now.
//
//   sim.screen.show(tree)   builds the view tree and makes it the view of a new view
//                           controller, which becomes the host's active view controller
//   sim.screen.fields()     the text fields of the active view controller's view tree, depth
//                           first: [{id, placeholder, text, secure, hidden, contentType,
//                           keyboard}]
//
// A node of the tree: {type: "view" | "textField", id, hidden, secure, placeholder, text,
// contentType, keyboard, children: [nodes]}; everything but type may be left out, and type
// defaults to "view". `secure`, `placeholder`, `text`, `contentType` and `keyboard` belong to
// text fields. Keyboards by name: default, asciiCapable, numbersAndPunctuation, url,
// numberPad, phonePad, emailAddress.

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/host_platform.h"
#include "platform/foundation/quoted.h"
#include "platform/host/platform_control.h"
#include "platform/script/sim_fields.h"
#include "platform/script/sim_registry.h"
#include "platform/uikit/screen.h"
#include "platform/uikit/text_field.h"
#include "platform/uikit/view_controller.h"

namespace script {

namespace {

constexpr std::array<std::pair<std::string_view, uikit::UIKeyboardType>, 7> kKeyboards = {{
    {"default", uikit::UIKeyboardTypeDefault},
    {"asciiCapable", uikit::UIKeyboardTypeASCIICapable},
    {"numbersAndPunctuation", uikit::UIKeyboardTypeNumbersAndPunctuation},
    {"url", uikit::UIKeyboardTypeURL},
    {"numberPad", uikit::UIKeyboardTypeNumberPad},
    {"phonePad", uikit::UIKeyboardTypePhonePad},
    {"emailAddress", uikit::UIKeyboardTypeEmailAddress},
}};

constexpr int kMaxDepth = 64;

// The ids the script gave its views (main thread only: the script's thread).
std::vector<std::pair<std::weak_ptr<uikit::UIView>, std::string>>& viewIds() {
  static auto* ids = new std::vector<std::pair<std::weak_ptr<uikit::UIView>, std::string>>();
  return *ids;
}

std::string idOf(const std::shared_ptr<uikit::UIView>& view) {
  for (const auto& [known, id] : viewIds()) {
    if (known.lock() == view)
      return id;
  }
  return "";
}

uikit::UIKeyboardType keyboardFrom(const SimFields& node) {
  const objc::Value& value = node.at("keyboard");
  if (value.isText()) {
    for (const auto& [name, type] : kKeyboards) {
      if (name == value.asText())
        return type;
    }
    throw std::invalid_argument("unknown keyboard '" + value.asText() + "'");
  }
  return simNumber<std::int64_t>(node.field("keyboard"), 0, node.name("keyboard"));
}

objc::Value keyboardName(uikit::UIKeyboardType type) {
  for (const auto& [name, known] : kKeyboards) {
    if (known == type)
      return name;
  }
  return type;
}

// The view at `index` of `in`, with its children.
std::shared_ptr<uikit::UIView> buildView(const objc::ArgumentReader& in, std::size_t index,
                                         int depth) {
  static constexpr std::array<std::string_view, 5> kFieldKeys = {"secure", "placeholder", "text",
                                                                 "contentType", "keyboard"};
  if (depth > kMaxDepth)
    throw std::invalid_argument("the view tree is nested too deeply");
  auto node = SimFields::required(in, index, "a view",
                                  {"type", "id", "hidden", "children", "secure", "placeholder",
                                   "text", "contentType", "keyboard"});
  std::string type = node.optionalText("type").value_or("view");
  if (type != "view" && type != "textField")
    throw std::invalid_argument("unknown view type '" + type + "' (known: view, textField)");
  bool textField = type == "textField";

  std::shared_ptr<uikit::UIView> view;
  if (textField) {
    auto input = std::make_shared<uikit::UITextField>();
    input->setSecureTextEntry(node.flag("secure"));
    input->setPlaceholder(node.optionalText("placeholder").value_or(""));
    input->setText(node.optionalText("text").value_or(""));
    input->setTextContentType(node.optionalText("contentType").value_or(""));
    if (!node.at("keyboard").isNil())
      input->setKeyboardType(keyboardFrom(node));
    view = input;
  } else {
    for (auto key : kFieldKeys) {
      if (!node.at(key).isNil())
        throw std::invalid_argument(foundation::inQuotes(key) +
                                    " belongs to text fields, not views");
    }
    view = std::make_shared<uikit::UIView>();
  }
  view->setHidden(node.flag("hidden"));
  if (auto id = node.optionalText("id"))
    viewIds().emplace_back(view, *id);
  if (auto children = node.field("children").list(0, node.name("children"))) {
    auto nodes = in.inside(index, *children);
    for (std::size_t i = 0; i < children->size(); ++i)
      view->addSubview(buildView(nodes, i, depth + 1));
  }
  return view;
}

objc::Value show(const objc::ArgumentReader& in) {
  std::erase_if(viewIds(), [](const auto& entry) { return entry.first.expired(); });
  auto root = buildView(in, 0, 0);
  root->setFrame(uikit::UIScreen::mainScreen()->bounds());
  auto controller = std::make_shared<uikit::UIViewController>();
  controller->setView(root);
  host::PlatformControl::setActiveViewController(controller);
  return {};
}

void collectFields(const std::shared_ptr<uikit::UIView>& view, objc::Array& fields) {
  if (auto input = std::dynamic_pointer_cast<uikit::UITextField>(view)) {
    fields.emplace_back(objc::Dictionary{
        {"id", idOf(view)},
        {"placeholder", input->placeholder()},
        {"text", input->text()},
        {"secure", input->isSecureTextEntry()},
        {"hidden", input->isHidden()},
        {"contentType", input->textContentType()},
        {"keyboard", keyboardName(input->keyboardType())},
    });
  }
  for (const auto& child : view->subviews())
    collectFields(child, fields);
}

objc::Value fields(const objc::ArgumentReader&) {
  objc::Array list;
  if (auto controller = host::HostPlatform::activeViewController())
    collectFields(controller->view(), list);
  return list;
}

[[maybe_unused]] const bool registered = [] {
  registerSimSection(SimSection{.name = "screen"}.add("show", show).add("fields", fields));
  return true;
}();

}  // namespace

}  // namespace script
