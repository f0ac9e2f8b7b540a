// TypeName<T>(): the unqualified class name of T ("GUIController" for OrvExtension::GUI::GUIController),
// computed once from the compiler's function signature. Used for object names and type registries.
#pragma once

#include <string>
#include <string_view>

namespace engine {
namespace detail {
template <class T>
constexpr std::string_view RawTypeName() {
  return __PRETTY_FUNCTION__;
}
std::string CleanTypeName(std::string_view pretty);
}  // namespace detail

template <class T>
const std::string& TypeName() {
  static const std::string name = detail::CleanTypeName(detail::RawTypeName<T>());
  return name;
}

}  // namespace engine
