/*
 * Reads numbers, colours and references out of scene-file values, and prints numbers and colours
 * as text. Each loader tests a value's shape before converting it and hands a mismatch to the load
 * context with the offending value quoted. The code after a fail call uses the value as if the
 * test had passed, so fail must not return.
 */
#include "platform/scene/Codec.h"

#include <algorithm>
#include <cstdlib>

namespace rollway {

std::string printNumber(double value) {
    // Whole values print without a decimal point, so 3.0 gives "3" and negative zero gives "0".
    // The bound keeps the cast within long long; 1e15 itself goes to the general format.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", value);
    return buf;
}

void loadFloats(const DataValue& v, float* out, int count, LoadContext& cx) {
    if (!v.isArray() || v.size() != std::size_t(count))
        cx.fail("expected a list of " + std::to_string(count) + " numbers, found " + v.dump());
    // Elements are stored as they pass, so a bad third number is reported after two were written.
    for (int i = 0; i < count; ++i) {
        DataValue e = v.at(std::size_t(i));
        if (!e.isNumber()) cx.fail("expected a number, found " + e.dump());
        if (!floatRange(e.asNumber())) cx.fail("number out of a float's range: " + e.dump());
        out[i] = float(e.asNumber());
    }
}

void Codec<Colour>::load(const DataValue& v, Colour& out, LoadContext& cx) {
    if (v.isString()) {
        std::string s = v.asString();
        bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                   s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!hex) cx.fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found " + v.dump());
        // Works only on digits already checked: 'F' is lowered to 'f' and gives 15.
        auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
        // In "#ff8000" the pair at 3 is "80": 8 * 16 + 0 = 128, or about 0.502.
        auto channel = [&](std::size_t at) { return float(nibble(s[at]) * 16 + nibble(s[at + 1])) / 255.0f; };
        out = {channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
        return;
    }
    if (v.isArray() && (v.size() == 3 || v.size() == 4)) {
        // A three-number list keeps alpha 1. Channels are not clamped here.
        float c[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!v.at(i).isNumber() || !floatRange(v.at(i).asNumber()))
                cx.fail("expected a colour channel number, found " + v.at(i).dump());
            c[i] = float(v.at(i).asNumber());
        }
        out = {c[0], c[1], c[2], c[3]};
        return;
    }
    cx.fail("expected a colour, found " + v.dump());
}

std::string Codec<Colour>::print(Colour c) {
    char buf[16];
    // Clamping first keeps each channel to two digits: 0.5 becomes 128, "80".
    auto b = [](float f) { return int(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", b(c.r), b(c.g), b(c.b), b(c.a));
    return buf;
}

std::string referencedPath(const DataValue& v, LoadContext& cx) {
    if (v.isNull()) return {};
    auto path = v.find("object");
    // The size test refuses extra keys beside "object".
    if (!v.isObject() || !path || !path->isString() || v.size() != 1)
        cx.fail("expected a reference {\"object\": \"Root/Child\"} or null, found " + v.dump());
    return path->asString();
}

void Codec<TemplateRef>::load(const DataValue& v, TemplateRef& out, LoadContext& cx) {
    if (v.isNull()) { out = TemplateRef(); return; }
    auto name = v.find("template");
    if (!v.isObject() || !name || !name->isString() || v.size() != 1)
        cx.fail("expected a template {\"template\": \"name\"} or null, found " + v.dump());
    out = cx.resolveTemplate(name->asString());
}

}  // namespace rollway
