/*
 * Builds the escaped text one byte at a time, so a character of several bytes becomes several
 * escapes.
 */
#include "platform/core/QueryValue.h"

#include <cstdio>

namespace rollway {

std::string queryValue(const std::string& value) {
    std::string out;
    for (unsigned char c : value) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~';
        if (plain) {
            out += char(c);
        } else {
            // Room for the percent sign, two digits and the closing null that snprintf writes.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace rollway
