/*
 * Cuts the type's name out of a compiler signature string and drops its leading namespaces, so
 * TypeName<T>() can cache the result.
 */
#include "engine/core/TypeName.h"

namespace engine::detail {

// __PRETTY_FUNCTION__ reads "... RawTypeName() [with T = ns::Name<Args>; ...]".
std::string CleanTypeName(std::string_view pretty) {
  const std::string_view marker = "T = ";
  size_t start = pretty.find(marker);
  if (start == std::string_view::npos) return std::string(pretty);
  start += marker.size();
  size_t end = start;
  int depth = 0;
  for (; end < pretty.size(); ++end) {
    char c = pretty[end];
    if (c == '<') ++depth;
    if (c == '>') --depth;
    // Ends only outside angle brackets: in "T = Box<int[3]>]" the first ']' is at depth 1 and is
    // passed over.
    if (depth == 0 && (c == ';' || c == ']')) break;
  }
  std::string_view full = pretty.substr(start, end - start);
  // Drop namespaces outside any template arguments.
  size_t cut = 0;
  depth = 0;
  for (size_t i = 0; i + 1 < full.size(); ++i) {
    if (full[i] == '<') ++depth;
    if (full[i] == '>') --depth;
    // The last "::" at depth 0 wins: "a::b::Box<c::D>" gives cut 6, hence "Box<c::D>".
    if (depth == 0 && full[i] == ':' && full[i + 1] == ':') cut = i + 2;
  }
  return std::string(full.substr(cut));
}

}  // namespace engine::detail
