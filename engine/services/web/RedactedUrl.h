// RedactedUrl: an address as it may go to a log. User, password, query and fragment can hold
// secrets (keys, tokens), so only the scheme, host, port and path are kept.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// "https://user:pw@host:8080/p?key=x#f" gives "https://host:8080/p"; text that is not an
// address gives "<not an address>".
std::string RedactedUrl(std::string_view url);

}  // namespace engine
