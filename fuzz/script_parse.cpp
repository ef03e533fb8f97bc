// Feeds arbitrary bytes to the input-script parser: it must accept or refuse
// each text with a message, never reading outside it or crashing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "program/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    std::vector<vtl::script_op> ops;
    std::string message;
    bool ok = vtl::script_parse("fuzz.txt", text, ops, message);
    // A refusal always says where and why.
    if (!ok && message.rfind("fuzz.txt:", 0) != 0) __builtin_trap();
    return 0;
}
