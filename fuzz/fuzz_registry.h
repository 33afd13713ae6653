// The in-memory registry the fuzz targets start from, built from the input,
// and what they require of it afterwards. The input:
// operations, each a letter and its argument bytes (data is a length byte
// and that many bytes), up to the letter R. Other bytes are skipped.
//   K c           add the Parameters key of adapter c
//   L             add the Linkage key
//   V c n t data  store value n (0-4, the parameters in order) in adapter c's key
//   B t data      store "Bind" in the Linkage key
//   D c           refuse opens of adapter c's key
//   Q c           allow adapter c's key to be opened to query only
//   W n code      fail writes of value n with the code
//   F n code      fail the nth change (1-9) with the code
//   A n code      the same, the change made before the code comes back
//   J             the registry's code page is 932, with its lead bytes
#ifndef VTNETCFG_FUZZ_FUZZ_REGISTRY_H
#define VTNETCFG_FUZZ_FUZZ_REGISTRY_H

#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "params/parameter_checks.h"
#include "tests/fakes/memory_registry.h"

inline std::vector<unsigned char> FuzzData(FuzzInput& input)
{
    const std::string str = input.Bytes(input.Byte());
    return std::vector<unsigned char>(str.begin(), str.end());
}

inline void BuildFuzzRegistry(FuzzInput& input, MemoryRegistry& memory)
{
    while (!input.Empty()) {
        const char chOp = static_cast<char>(input.Byte());
        switch (chOp) {
        case 'R':
            return;
        case 'K':
            memory.AddKey(ParametersPath(static_cast<char>(input.Byte())));
            break;
        case 'L':
            memory.AddKey(LINKAGE_PATH_TEXT);
            break;
        case 'V': {
            const std::string strPath = ParametersPath(static_cast<char>(input.Byte()));
            const char* pszName = ParameterValueName(input.Byte() % PARAMETER_COUNT);
            const uint32_t lType = input.Byte();
            memory.SetValue(strPath, pszName, lType, FuzzData(input));
            break;
        }
        case 'B': {
            const uint32_t lType = input.Byte();
            memory.SetValue(LINKAGE_PATH_TEXT, BIND_VALUE_NAME, lType, FuzzData(input));
            break;
        }
        case 'D':
            memory.DenyAccess(ParametersPath(static_cast<char>(input.Byte())));
            break;
        case 'Q':
            memory.AllowQueryOnly(ParametersPath(static_cast<char>(input.Byte())));
            break;
        case 'W': {
            const char* pszName = ParameterValueName(input.Byte() % PARAMETER_COUNT);
            memory.FailWrites(pszName, input.Byte() + 1u);  // never the success code
            break;
        }
        case 'J':
            memory.isLeadByte = Cp932LeadByte;
            break;
        case 'F':
        case 'A': {
            const int nChange = input.Byte() % 9 + 1;
            const uint32_t lReturnCode = input.Byte() + 1u;
            if (chOp == 'F')
                memory.FailNthChange(nChange, lReturnCode);
            else
                memory.FailNthChangeAfterMaking(nChange, lReturnCode);
            break;
        }
        }
    }
}

// The set now stored in the key passes every check, exactly as the dialog would load it.
inline void RequireValidSetStored(const MemoryRegistry& memory, const std::string& strPath)
{
    IpParameterSet set{};
    for (std::size_t i = 0; i < NUMERIC_PARAMETER_COUNT; ++i) {
        const MemoryRegistry::Value* pValue = memory.Find(strPath, ParameterValueName(i));
        FUZZ_REQUIRE(pValue != nullptr && pValue->lType == VALUE_TYPE_DWORD && pValue->abData.size() == 4);
        NumberOf(set, i) = DwordOf(pValue->abData);
    }
    const MemoryRegistry::Value* pName = memory.Find(strPath, ParameterValueName(NODE_NAME_INDEX));
    FUZZ_REQUIRE(pName != nullptr && pName->lType == VALUE_TYPE_SZ && !pName->abData.empty());
    FUZZ_REQUIRE(CheckParameterSet(set, static_cast<uint32_t>(pName->abData.size() - 1)) == CHECKS_PASSED);
}

#endif
