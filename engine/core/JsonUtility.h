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

#include <string>
#include <string_view>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"

namespace engine {

class JsonUtility {
 public:
  template <class T>
  static std::string ToJson(const T& record, bool pretty = false) {
    T copy = record;  // Reflect is not const: it serves reading too
    JsonFieldWriter writer;
    return writer.Write(copy).dump(pretty ? 2 : -1);
  }

  // Fills `record` from `text`. False (logged) when the text is malformed or a field has a
  // wrong value; fields absent or wrong keep what they held.
  template <class T>
  static bool FromJson(std::string_view text, T& record, std::string_view what = "JSON record") {
    auto document = ParseJson(text, what);
    if (!document) return false;
    JsonFieldReader reader(*document, std::string(what), "", std::string(what));
    reader.Read(record);
    return reader.errors() == 0;
  }
};

}  // namespace engine
