#include "platform/scene/Data.h"

#include <limits>

#include <nlohmann/json.hpp>

namespace rollway {
namespace {
const nlohmann::json& j(const void* n) { return *static_cast<const nlohmann::json*>(n); }
}  // namespace

bool DataValue::isNull() const { return j(node_).is_null(); }
bool DataValue::isBool() const { return j(node_).is_boolean(); }
bool DataValue::isNumber() const { return j(node_).is_number(); }
bool DataValue::isInteger() const { return j(node_).is_number_integer(); }
bool DataValue::isString() const { return j(node_).is_string(); }
bool DataValue::isArray() const { return j(node_).is_array(); }
bool DataValue::isObject() const { return j(node_).is_object(); }
bool DataValue::asBool() const { return j(node_).get<bool>(); }
double DataValue::asNumber() const { return j(node_).get<double>(); }
std::int64_t DataValue::asInteger() const {
    // A whole number past the signed range reads as the largest, so that range checks refuse it.
    const auto& n = j(node_);
    if (n.is_number_unsigned() && n.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        return std::numeric_limits<std::int64_t>::max();
    return n.get<std::int64_t>();
}
std::string DataValue::asString() const { return j(node_).get<std::string>(); }
std::size_t DataValue::size() const { return j(node_).size(); }
DataValue DataValue::at(std::size_t index) const { return DataValue(&j(node_).at(index)); }

std::optional<DataValue> DataValue::find(const std::string& key) const {
    const auto& n = j(node_);
    if (!n.is_object()) return std::nullopt;
    auto it = n.find(key);
    if (it == n.end()) return std::nullopt;
    return DataValue(&*it);
}

std::vector<std::string> DataValue::keys() const {
    std::vector<std::string> out;
    if (j(node_).is_object())
        for (const auto& [k, v] : j(node_).items()) out.push_back(k);
    return out;
}

namespace {
// Writes `v` compactly into `out`, stopping once `out` holds `limit` characters: a huge or
// deep value costs no more than its first few.
void preview(const nlohmann::json& v, std::string& out, std::size_t limit) {
    if (out.size() >= limit) return;
    if (v.is_array() || v.is_object()) {
        out += v.is_object() ? '{' : '[';
        bool first = true;
        for (auto it = v.begin(); it != v.end() && out.size() < limit; ++it) {
            if (!first) out += ',';
            first = false;
            if (v.is_object()) {
                preview(nlohmann::json(it.key().substr(0, limit)), out, limit);
                out += ':';
            }
            preview(*it, out, limit);
        }
        out += v.is_object() ? '}' : ']';
    } else if (v.is_string()) {
        // Cut to size first; a cut through a character is written as a replacement mark.
        const auto& s = v.get_ref<const std::string&>();
        nlohmann::json cut = s.size() > limit ? s.substr(0, limit) : s;
        out += cut.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } else {
        out += v.dump();
    }
}
}  // namespace

std::string DataValue::dump() const {
    constexpr std::size_t shown = 80;
    std::string s;
    preview(j(node_), s, shown + 1);
    return s.size() > shown ? s.substr(0, shown - 3) + "..." : s;
}

std::string DataValue::typeName() const { return j(node_).type_name(); }

}  // namespace rollway
