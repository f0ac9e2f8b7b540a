// JsonUtility: records (structs with void Reflect(engine::FieldVisitor&)) as JSON text, for
// values kept in the stored settings.
//
//   std::string text = engine::JsonUtility::ToJson(record);
//   Record back;
//   if (!engine::JsonUtility::FromJson(text, back)) { /* logged; back keeps its defaults */ }
//
// Object references cannot be stored this way (they are refused); asset fields store their
// resource path and load it again.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Reflect.h"

namespace engine {

class JsonUtility {
 public:
  template <class T>
  static std::string ToJson(const T& record, bool pretty = false) {
    T copy = record;  // Reflect is not const: it serves reading too
    return WriteRecord([&copy](FieldVisitor& visitor) { copy.Reflect(visitor); }, pretty);
  }

  // Fills `record` from `text`, which comes from outside the shipped assets (the store, the
  // network): no comments, and refused over kOutsideJsonLimits. False (logged) when the text is
  // malformed or refused or a field has a wrong value; fields absent or wrong keep what they held.
  template <class T>
  static bool FromJson(std::string_view text, T& record, std::string_view what = "JSON record") {
    return ReadRecord(text, [&record](FieldVisitor& visitor) { record.Reflect(visitor); }, what);
  }

  // The untyped forms: `reflect` visits the record's fields with the visitor it is given.
  using Reflector = std::function<void(FieldVisitor&)>;
  static std::string WriteRecord(const Reflector& reflect, bool pretty);
  static bool ReadRecord(std::string_view text, const Reflector& reflect, std::string_view what);
};

}  // namespace engine
