/*
 * Cuts an address down by searching for its delimiters, with no decoding or validation, and joins
 * the remaining pieces into a new string.
 */
#include "engine/services/web/RedactedUrl.h"

namespace engine {

std::string RedactedUrl(std::string_view url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return "<not an address>";
  const size_t hostStart = scheme + 3;
  std::string_view rest = url.substr(hostStart);
  rest = rest.substr(0, rest.find_first_of("?#"));
  const size_t pathStart = rest.find('/');
  std::string_view authority = rest.substr(0, pathStart);
  const std::string_view path = pathStart == std::string_view::npos ? std::string_view{} : rest.substr(pathStart);
  // The last '@' counts, so "u:p@q@host" leaves "host"; an '@' in the path stays.
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  std::string out(url.substr(0, hostStart));
  out += authority;
  out += path;
  return out;
}

}  // namespace engine
