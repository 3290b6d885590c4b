#pragma once
// A read-only view of one value of a scene or template file. Keeps the JSON library
// inside the platform layer; field codecs read designer data through it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rollway {

class DataValue {
public:
    explicit DataValue(const void* node) : node_(node) {}

    bool isNull() const;
    bool isBool() const;
    bool isNumber() const;
    bool isInteger() const;
    bool isString() const;
    bool isArray() const;
    bool isObject() const;

    bool asBool() const;
    double asNumber() const;
    std::int64_t asInteger() const;
    std::string asString() const;

    std::size_t size() const;  // array length or member count
    DataValue at(std::size_t index) const;
    std::optional<DataValue> find(const std::string& key) const;
    std::vector<std::string> keys() const;
    std::string dump() const;  // compact text for messages: at most 80 characters, however large the value
    std::string typeName() const;

    const void* raw() const { return node_; }

private:
    const void* node_;  // a const nlohmann::json*
};

}  // namespace rollway
