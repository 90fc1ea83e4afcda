#pragma once

#include <array>

namespace vtl::escpos {

// A single-byte code page an ESC/POS printer can be switched to: its name, the number
// that selects it (ESC t n) and the characters of its upper half.
struct CodePageTable
{
    const char16_t *name;
    int number;
    const char16_t *upper; // 128 characters for bytes 0x80-0xFF; 0 where undefined
};

const std::array<CodePageTable, 9> &codePageTables();

} // namespace vtl::escpos
