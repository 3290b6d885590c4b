#pragma once
// Sets one designer field of a live behaviour from text, as a scene file would set it: the
// text is read as a JSON value (9999990, true, [0, 1, 0], "a text"), and text that is not
// JSON counts as a string. For scripts that put a run into a state to look at (a
// seven-digit score). References to objects and templates cannot be set this way.

#include <string>

namespace rollway {

class Behaviour;
struct FieldInfo;

// False, with the reason in `why`, when the field is read-only or the value does not fit it
// (a number for a text field: quote it, "5"); the field keeps its value then.
bool setFieldFromText(const FieldInfo& field, Behaviour& owner, const std::string& text, std::string& why);

}  // namespace rollway
