#pragma once

#include <cstdint>
#include <string>

// Result codes in the layout of the Windows HRESULT: 0 success, 1 success with nothing to do,
// negative failure. Callers test failure as "less than 0".
using BVRESULT = int32_t;

inline constexpr BVRESULT S_OK = 0;
inline constexpr BVRESULT S_FALSE = 1;
inline constexpr BVRESULT E_NOTIMPL = static_cast<BVRESULT>(0x80004001u);
inline constexpr BVRESULT E_FAIL = static_cast<BVRESULT>(0x80004005u);
inline constexpr BVRESULT E_INVALIDARG = static_cast<BVRESULT>(0x80070057u);
inline constexpr BVRESULT E_OUTOFMEMORY = static_cast<BVRESULT>(0x8007000Eu);

namespace BV {

// Codes the application shell accepts from its start-up step without a failure report.
inline constexpr BVRESULT kStopCodes[] = {
    static_cast<BVRESULT>(0x8000A000u), static_cast<BVRESULT>(0x8000A001u),
    static_cast<BVRESULT>(0x8000A002u), static_cast<BVRESULT>(0x8000A003u),
    static_cast<BVRESULT>(0x8000A010u), static_cast<BVRESULT>(0x8000A020u),
};

constexpr bool Failed(BVRESULT result) { return result < 0; }

// "BVRESULT = " followed by the code as unsigned upper-case hexadecimal without leading zeros.
std::string ResultToString(BVRESULT result);

}  // namespace BV
