#pragma once
// A member that assignment leaves alone. A copy kept for its template is laid again by
// assigning each behaviour from the template's record of it (Prototype::layAgain): the
// settings and the run state come back as the file has them, while a member held in Kept
// (the collider's physics slot) stays with the behaviour that owns it.

namespace rollway {

template <class T>
class Kept {
public:
    Kept() = default;
    Kept(const Kept&) = default;
    Kept& operator=(const Kept&) { return *this; }   // the behaviour laid again keeps its own
    Kept& operator=(T value) {
        value_ = value;
        return *this;
    }
    operator T() const { return value_; }
    T operator->() const { return value_; }

private:
    T value_{};
};

}  // namespace rollway
