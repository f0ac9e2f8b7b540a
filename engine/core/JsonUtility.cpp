#include "engine/core/JsonUtility.h"

#include "engine/core/detail/Json.h"
#include "engine/core/detail/Serialization.h"

namespace engine {

namespace {

// Lets the visitors' templates call Reflect on a record known only through a function.
struct Reflected {
  const JsonUtility::Reflector& reflect;
  void Reflect(FieldVisitor& visitor) { reflect(visitor); }
};

}  // namespace

std::string JsonUtility::WriteRecord(const Reflector& reflect, bool pretty) {
  Reflected record{reflect};
  JsonFieldWriter writer;
  return writer.Write(record).dump(pretty ? 2 : -1);
}

bool JsonUtility::ReadRecord(std::string_view text, const Reflector& reflect, std::string_view what) {
  auto document = ParseOutsideJson(text, what);
  if (!document) return false;
  Reflected record{reflect};
  JsonFieldReader reader(*document, std::string(what), "", std::string(what));
  reader.Read(record);
  return reader.errors() == 0;
}

}  // namespace engine
