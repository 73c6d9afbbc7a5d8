// The record's datasets read with nlohmann-json, which is asked not to throw: product code is
// built without exceptions, so every value's type is looked at before it is taken.
#include "record_reader.h"

#include <string.h>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// The integer named key of item, when it is one in range; false otherwise.
bool TakeInteger(const Json& item, const char* key, int32_t low, int32_t high, int32_t* value)
{
    Json::const_iterator found = item.find(key);
    if (found == item.end() || !found->is_number_integer()) return false;
    int64_t number = found->get<int64_t>();
    if (number < low || number > high) return false;
    *value = (int32_t)number;
    return true;
}

// A digest as the record writes it: 64 lower-case hexadecimal digits.
bool TakeDigest(const Json& item, char digest[SHA256_HEX_SIZE])
{
    Json::const_iterator found = item.find("sha256");
    if (found == item.end() || !found->is_string()) return false;
    const std::string& text = found->get_ref<const std::string&>();
    if (text.size() != SHA256_HEX_SIZE - 1 || text.find_first_not_of("0123456789abcdef") != std::string::npos)
        return false;
    memcpy(digest, text.c_str(), SHA256_HEX_SIZE);
    return true;
}

bool TakeDataset(const Json& item, RecordedDataset* dataset)
{
    if (!item.is_object()) return false;
    if (!TakeInteger(item, "id", 0, 255, &dataset->id) || !TakeInteger(item, "frequency", 0, 255, &dataset->frequency) ||
        !TakeInteger(item, "bytes", 0, 0xFFFFFF, &dataset->bytes) || !TakeDigest(item, dataset->sha256))
        return false;
    Json::const_iterator cut = item.find("cut");
    dataset->cut = cut != item.end() && cut->is_boolean() && cut->get<bool>();
    Json::const_iterator file = item.find("file");
    if (file == item.end() || !(file->is_null() || file->is_string())) return false;
    dataset->file = file->is_string() ? file->get<std::string>() : std::string();
    Json::const_iterator isNew = item.find("new");
    dataset->isNew = isNew != item.end() && isNew->is_boolean() ? (isNew->get<bool>() ? 1 : 0) : RECORD_UNKNOWN;
    return true;
}

}  // namespace

bool ReadRecordedDatasets(const std::string& text, std::vector<RecordedDataset>* datasets, std::string* problem)
{
    datasets->clear();
    Json record = Json::parse(text, nullptr, false);
    if (record.is_discarded()) {
        *problem = "it is not JSON";
        return false;
    }
    Json::const_iterator list = record.is_object() ? record.find("datasets") : record.end();
    bool read = record.is_object() && list != record.end() && list->is_array();
    for (size_t i = 0; read && i < list->size(); ++i) {
        RecordedDataset dataset;
        read = TakeDataset((*list)[i], &dataset);
        if (read) datasets->push_back(dataset);
    }
    if (read) return true;
    datasets->clear();
    *problem = "it is not a download record";
    return false;
}
