#pragma once
// A scene or template file that cannot be built. Raised inside the platform's loader and
// caught there: it never reaches game code. The message names the file, the place and what
// is wrong.

#include <stdexcept>
#include <string>

namespace rollway {

class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace rollway
