// Fuzzes the input script reader: any bytes are refused with a message or
// read as actions in time order. (libFuzzer entry point.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "content/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    content::ScriptLoad load = content::ParseInputScript(text, "fuzz.txt");
    if (!load.script) return 0;
    double last = 0;
    for (const content::ScriptAction& a : load.script->actions) {
        if (a.time < last) std::abort();  // the reader promised time order
        last = a.time;
    }
    return 0;
}
