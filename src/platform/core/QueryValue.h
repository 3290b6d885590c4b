#pragma once
// A text as a web address's query value carries it: letters, digits and -._~ as they are,
// every other byte as %XX.

#include <string>

namespace rollway {

std::string queryValue(const std::string& value);

}  // namespace rollway
