#include "platform/scene/Data.h"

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
std::int64_t DataValue::asInteger() const { return j(node_).get<std::int64_t>(); }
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

std::string DataValue::dump() const {
    std::string s = j(node_).dump();
    return s.size() > 80 ? s.substr(0, 77) + "..." : s;
}

std::string DataValue::typeName() const { return j(node_).type_name(); }

}  // namespace rollway
