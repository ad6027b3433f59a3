#include "platform/script/sim_registry.h"

#include <cmath>
#include <mutex>
#include <stdexcept>

namespace script {

namespace {
std::mutex& registryMutex() {
  static auto* mutex = new std::mutex();
  return *mutex;
}
std::vector<SimSection>& sections() {  // guarded by registryMutex()
  static auto* list = new std::vector<SimSection>();
  return *list;
}

[[noreturn]] void wrongType(std::string_view what, std::string_view expected,
                            const objc::Value& value) {
  throw std::invalid_argument(std::string(what) + " must be " + std::string(expected) + ", not " +
                              std::string(objc::kindName(value.kind())));
}
}  // namespace

void registerSimSection(SimSection section) {
  std::lock_guard lock(registryMutex());
  for (const auto& existing : sections()) {
    if (existing.name == section.name)
      throw std::logic_error("sim section '" + section.name + "' is registered twice");
  }
  sections().push_back(std::move(section));
}

std::vector<SimSection> registeredSimSections() {
  std::lock_guard lock(registryMutex());
  return sections();
}

std::string SimArguments::text(std::size_t index, std::string_view what) const {
  if (!at(index).isText())
    wrongType(what, "a text", at(index));
  return at(index).asText();
}

std::optional<std::string> SimArguments::optionalText(std::size_t index,
                                                      std::string_view what) const {
  if (!has(index))
    return std::nullopt;
  return text(index, what);
}

std::int64_t SimArguments::integer(std::size_t index, std::string_view what) const {
  const objc::Value& value = at(index);
  if (value.kind() == objc::Kind::Signed)
    return value.asSigned();
  if (value.kind() == objc::Kind::Double) {
    throw std::invalid_argument(std::string(what) + " must be a whole number");
  }
  wrongType(what, "a whole number", value);
}

bool SimArguments::flag(std::size_t index, std::string_view what) const {
  if (!has(index))
    return false;
  if (!at(index).isBool())
    wrongType(what, "true or false", at(index));
  return at(index).asBool();
}

objc::Dictionary SimArguments::dictionary(std::size_t index, std::string_view what) const {
  if (!at(index).isDictionary())
    wrongType(what, "an object", at(index));
  return at(index).asDictionary();
}

objc::Dictionary SimArguments::optionalDictionary(std::size_t index, std::string_view what) const {
  if (!has(index))
    return {};
  return dictionary(index, what);
}

objc::Array SimArguments::array(std::size_t index, std::string_view what) const {
  if (!at(index).isArray())
    wrongType(what, "a list", at(index));
  return at(index).asArray();
}

}  // namespace script
