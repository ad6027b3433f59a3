#pragma once
// Records the records tests declare: every kind of field, a nested record, a closure field
// with a property and one reached only by key, and an options object.

#include <memory>
#include <string_view>
#include <tuple>

#include "modules/records/records.h"

namespace records::testing {

class Inner final : public Record<Inner> {
 public:
  static constexpr std::string_view kClassName = "TestRecordsInner";
  static constexpr TextField name{"name", Optional};
  static constexpr auto kFields = std::tuple{name};
};

class Sample final : public Record<Sample> {
 public:
  static constexpr std::string_view kClassName = "TestRecordsSample";
  static constexpr TextField title{"title", Required};
  static constexpr NumberField count{"count", Optional};
  static constexpr RecordField<Inner> inner{"inner", Optional};
  static constexpr ClosureField<void(std::shared_ptr<Inner>)> done{"done", "(Inner) -> ()",
                                                                   Optional};
  static constexpr ClosureField<void(objc::Value)> fail{"fail", "(Fail) -> ()", Optional, KeyOnly};
  static constexpr auto kFields = std::tuple{title, count, inner, done, fail};
};

class SampleJSONObject final : public OptionsObject<SampleJSONObject> {
 public:
  static constexpr std::string_view kClassName = "TestRecordsSampleJSONObject";
  static constexpr TextOption title{"title"};
  static constexpr CallbackOption onDone{"onDone"};
  static constexpr auto kOptions = std::tuple{title, onDone};
};

}  // namespace records::testing
