// sim.picker: the user in the system's document picker, once the app has put one on screen.
//
//   sim.picker.shown()        the picker on screen {documentTypes, mode, allowsMultipleSelection},
//                             or null
//   sim.picker.whenShown(fn)  fn(that) once a picker is on screen
//   sim.picker.count()        how many pickers are on screen (one may cover another)
//   sim.picker.pick(files)    the user picks these documents (a list, or one); the picker goes
//   sim.picker.cancel()       the user cancels; the picker goes
//
// "The picker" is the top-most one, the one the user's finger reaches: a picker covered by
// another is reached once the one over it has gone.
//
// A document is
//   "path"                           a file the app bundle ships (relative to the bundle), or
//                                    any file by its absolute path
//   {path, refuseAccess?}            the same; with refuseAccess the sandbox refuses the app
//                                    security-scoped access to it
//   {name, text | bytes, refuseAccess?}
//                                    a document of the user's made now, in a folder of this run
//                                    outside the app (removed when the run ends)
// Picking or cancelling with no picker on screen, or picking a file that does not exist, is an
// error.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/host_platform.h"
#include "platform/foundation/quoted.h"
#include "platform/foundation/security_scope.h"
#include "platform/foundation/url.h"
#include "platform/script/sim_fields.h"
#include "platform/script/sim_registry.h"
#include "platform/script/sim_waits.h"
#include "platform/uikit/application.h"
#include "platform/uikit/document_picker.h"
#include "platform/uikit/navigation_controller.h"
#include "platform/uikit/window.h"

namespace script {

namespace {

namespace fs = std::filesystem;
using uikit::UIDocumentPickerViewController;

constexpr int kMaxDepth = 32;
constexpr std::array<std::string_view, 4> kModes = {"import", "open", "exportToService",
                                                    "moveToService"};

std::mutex& folderMutex() {  // guards bundleFolder() and documentsFolder()
  static auto* mutex = new std::mutex();
  return *mutex;
}
std::optional<fs::path>& bundleFolder() {
  static auto* folder = new std::optional<fs::path>();
  return *folder;
}
fs::path& documentsFolder() {  // made on first use
  static auto* folder = new fs::path();
  return *folder;
}

void removeDocumentsFolder() {
  std::error_code ec;
  fs::remove_all(documentsFolder(), ec);
}

fs::path userDocumentsFolder() {
  std::lock_guard lock(folderMutex());
  if (documentsFolder().empty()) {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "lanthor-documents-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
      throw std::runtime_error("cannot make a folder for the user's documents");
    documentsFolder() = pattern;
    std::atexit(removeDocumentsFolder);
  }
  return documentsFolder();
}

using PickerRef = std::shared_ptr<UIDocumentPickerViewController>;

// The pickers in `controller`'s hierarchy, each once: a picker before those presented over it.
void collectPickers(const std::shared_ptr<uikit::UIViewController>& controller, int depth,
                    std::vector<PickerRef>& found) {
  if (!controller || depth > kMaxDepth)
    return;
  if (auto picker = std::dynamic_pointer_cast<UIDocumentPickerViewController>(controller)) {
    if (std::find(found.begin(), found.end(), picker) == found.end())
      found.push_back(std::move(picker));
  }
  if (auto navigation = std::dynamic_pointer_cast<uikit::UINavigationController>(controller)) {
    for (const auto& child : navigation->viewControllers())
      collectPickers(child, depth + 1, found);
  }
  collectPickers(controller->presentedViewController(), depth + 1, found);
}

// The pickers on screen, presented over the app's screen or over a window's controllers. A
// picker the user picked in or cancelled is gone at once: only pickers that will still answer
// the user are here.
std::vector<PickerRef> pickersOnScreen() {
  std::vector<PickerRef> found;
  collectPickers(host::HostPlatform::activeViewController(), 0, found);
  for (const auto& window : uikit::UIApplication::sharedApplication()->windows())
    collectPickers(window->rootViewController(), 0, found);
  return found;
}

// The picker the user's finger reaches: the top-most, over any picker it covers.
PickerRef topPicker() {
  auto pickers = pickersOnScreen();
  return pickers.empty() ? nullptr : pickers.back();
}

PickerRef requirePicker() {
  auto picker = topPicker();
  if (!picker)
    throw std::logic_error("no document picker is on screen");
  return picker;
}

std::optional<objc::Value> shownDetails() {
  auto picker = topPicker();
  if (!picker)
    return std::nullopt;
  objc::Array types(picker->documentTypes().begin(), picker->documentTypes().end());
  auto mode = picker->documentPickerMode();
  return objc::Value(objc::Dictionary{
      {"documentTypes", std::move(types)},
      {"mode", mode < kModes.size() ? objc::Value(kModes[mode]) : objc::Value(mode)},
      {"allowsMultipleSelection", picker->allowsMultipleSelection()}});
}

fs::path bundleFile(const std::string& path) {
  fs::path file(path);
  if (file.is_absolute())
    return file;
  std::lock_guard lock(folderMutex());
  if (!bundleFolder())
    throw std::invalid_argument(foundation::inQuotes(path) +
                                " is relative, and there is no app bundle");
  return *bundleFolder() / file;
}

bool isPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

fs::path makeDocument(const SimFields& fields) {
  std::string name = fields.text("name");
  if (!isPlainName(name))
    throw std::invalid_argument(foundation::inQuotes(name) + " is not a file name");
  if (fields.has("text") == fields.has("bytes"))
    throw std::invalid_argument("a document made now needs its text or its bytes");
  fs::path file = userDocumentsFolder() / name;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (fields.has("text")) {
    out << fields.text("text");
  } else {
    const auto bytes = fields.field("bytes").bytes(0, fields.name("bytes")).value();
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  if (!out.flush())
    throw std::runtime_error("cannot write the document '" + name + "'");
  return file;
}

// The document at `index` of `in`: a path, or an object.
std::shared_ptr<foundation::NSURL> documentURL(const objc::ArgumentReader& in, std::size_t index) {
  fs::path file;
  bool refuse = false;
  if (in.raw(index).isText()) {
    file = bundleFile(in.raw(index).asText());
  } else {
    auto fields = SimFields::required(in, index, "a document",
                                      {"path", "name", "text", "bytes", "refuseAccess"});
    refuse = fields.flag("refuseAccess");
    if (fields.has("path")) {
      if (fields.has("name") || fields.has("text") || fields.has("bytes"))
        throw std::invalid_argument("a document is a path or a name with its contents, not both");
      file = bundleFile(fields.text("path"));
    } else {
      file = makeDocument(fields);
    }
  }
  std::error_code ec;
  if (!fs::exists(file, ec))
    throw std::invalid_argument("there is no file " + file.string());
  auto url = foundation::NSURL::fileURLWithPath(fs::absolute(file, ec).lexically_normal().string());
  if (refuse)
    foundation::SecurityScopedAccess::refuse(*url);
  return url;
}

objc::Value pick(const objc::ArgumentReader& in) {
  auto picker = requirePicker();
  std::vector<std::shared_ptr<foundation::NSURL>> urls;
  if (in.raw(0).isArray()) {  // a list of documents
    const objc::Array& entries = in.raw(0).asArray();
    auto documents = in.inside(0, entries);
    for (std::size_t i = 0; i < entries.size(); ++i)
      urls.push_back(documentURL(documents, i));
  } else {
    urls.push_back(documentURL(in, 0));
  }
  picker->userPicks(std::move(urls));
  return {};
}

objc::Value cancel(const objc::ArgumentReader&) {
  requirePicker()->userCancels();
  return {};
}

void rememberBundle(const fs::path& bundle) {
  std::lock_guard lock(folderMutex());
  bundleFolder() = bundle;
}

[[maybe_unused]] const bool registered = [] {
  registerSimSection(
      SimSection{.name = "picker"}
          .onLaunch(rememberBundle)
          .add("shown",
               [](const objc::ArgumentReader&) { return shownDetails().value_or(objc::Null{}); })
          .add("whenShown", simWaitFunction("a document picker on screen", shownDetails))
          .add("count",
               [](const objc::ArgumentReader&) { return objc::Value(pickersOnScreen().size()); })
          .add("pick", pick)
          .add("cancel", cancel));
  return true;
}();

}  // namespace

}  // namespace script
