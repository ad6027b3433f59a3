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
#include "platform/host/platform_control.h"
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

uikit::UIKeyboardType keyboardFrom(const objc::Value& value) {
  if (value.isText()) {
    for (const auto& [name, type] : kKeyboards) {
      if (name == value.asText())
        return type;
    }
    throw std::invalid_argument("unknown keyboard '" + value.asText() + "'");
  }
  objc::Value args[] = {value};
  return SimArguments(args).integer(0, "keyboard");
}

objc::Value keyboardName(uikit::UIKeyboardType type) {
  for (const auto& [name, known] : kKeyboards) {
    if (known == type)
      return name;
  }
  return type;
}

void checkKeys(const objc::Dictionary& node, bool textField) {
  static constexpr std::array<std::string_view, 4> kViewKeys = {"type", "id", "hidden", "children"};
  static constexpr std::array<std::string_view, 5> kFieldKeys = {"secure", "placeholder", "text",
                                                                 "contentType", "keyboard"};
  for (const auto& [key, value] : node) {
    bool known = std::find(kViewKeys.begin(), kViewKeys.end(), key) != kViewKeys.end();
    bool fieldKey = std::find(kFieldKeys.begin(), kFieldKeys.end(), key) != kFieldKeys.end();
    if (fieldKey && !textField)
      throw std::invalid_argument("'" + key + "' belongs to text fields, not views");
    if (!known && !fieldKey)
      throw std::invalid_argument("a view has no field '" + key + "'");
  }
}

std::shared_ptr<uikit::UIView> buildView(const objc::Value& value, int depth) {
  if (depth > kMaxDepth)
    throw std::invalid_argument("the view tree is nested too deeply");
  objc::Value nodeArgs[] = {value};
  objc::Dictionary node = SimArguments(nodeArgs).dictionary(0, "a view");
  objc::Value fields[] = {node.get("type"),       node.get("id"),          node.get("hidden"),
                          node.get("secure"),     node.get("placeholder"), node.get("text"),
                          node.get("contentType")};
  SimArguments field(fields);
  std::string type = field.optionalText(0, "a view's type").value_or("view");
  if (type != "view" && type != "textField")
    throw std::invalid_argument("unknown view type '" + type + "' (known: view, textField)");
  bool textField = type == "textField";
  checkKeys(node, textField);

  std::shared_ptr<uikit::UIView> view;
  if (textField) {
    auto input = std::make_shared<uikit::UITextField>();
    input->setSecureTextEntry(field.flag(3, "secure"));
    input->setPlaceholder(field.optionalText(4, "placeholder").value_or(""));
    input->setText(field.optionalText(5, "text").value_or(""));
    input->setTextContentType(field.optionalText(6, "contentType").value_or(""));
    if (node.contains("keyboard"))
      input->setKeyboardType(keyboardFrom(node.get("keyboard")));
    view = input;
  } else {
    view = std::make_shared<uikit::UIView>();
  }
  view->setHidden(field.flag(2, "hidden"));
  if (auto id = field.optionalText(1, "a view's id"))
    viewIds().emplace_back(view, *id);
  if (node.contains("children")) {
    objc::Value childArgs[] = {node.get("children")};
    for (const auto& child : SimArguments(childArgs).array(0, "children"))
      view->addSubview(buildView(child, depth + 1));
  }
  return view;
}

objc::Value show(objc::Args args) {
  std::erase_if(viewIds(), [](const auto& entry) { return entry.first.expired(); });
  auto root = buildView(objc::arg(args, 0), 0);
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

objc::Value fields(objc::Args) {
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
