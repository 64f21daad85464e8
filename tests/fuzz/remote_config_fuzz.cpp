// Fuzzes the remote settings document reader: any bytes are refused, leaving
// the values as they were, or read as settings that every RemoteValue reading
// (boolean, whole number, number, text) takes without fault. (libFuzzer entry
// point.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/services/remote_config_document.h"
#include "engine/services/remote_value.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    engine::RemoteValueTable::Values values{{"kept", "1"}};
    if (!engine::ParseRemoteConfigDocument(body, values)) {
        if (values.size() != 1 || values.begin()->second != "1") std::abort();  // a refusal changed the values
        return 0;
    }
    for (const auto& [key, text] : values) {
        engine::RemoteValue v(text, engine::RemoteValue::Source::Remote);
        (void)v.BooleanValue();
        (void)v.LongValue();
        (void)v.DoubleValue();
    }
    return 0;
}
