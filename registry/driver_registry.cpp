#include "registry/driver_registry.h"

#include <cstring>

namespace {

// Reads a value into a buffer of lSize bytes; *plBytes gets the bytes stored.
// The value's type is not looked at.
uint32_t ReadBytes(RegistryAccess& registry, RegKey hKey, const char* pszName, void* pData,
                   uint32_t lSize, uint32_t* plBytes)
{
    uint32_t lValueType = 0;
    *plBytes = lSize;
    return registry.ReadAnsiValue(hKey, pszName, &lValueType, pData, plBytes);
}

}  // namespace

uint32_t OpenLinkageKey(RegistryAccess& registry, KeyAccess access, RegKey& hKey)
{
    return registry.OpenKey(LINKAGE_KEY_PATH, access, &hKey);
}

uint32_t ReadBindAdapter(RegistryAccess& registry, RegKey hKey, char* pcAdapter)
{
    // Room for the longest list, on the stack: one read as ever, with no
    // heap and no second call that the value could outgrow in between.
    char acBind[BIND_DATA_SIZE];
    uint32_t lValueSize = 0;
    const uint32_t lReturnCode =
        ReadBytes(registry, hKey, BIND_VALUE_NAME, acBind, sizeof acBind, &lValueSize);
    if (lReturnCode != RESULT_SUCCESS)
        return lReturnCode;
    return AdapterFromBindData(acBind, lValueSize, registry.LeadBytes(), pcAdapter);
}

uint32_t OpenParametersKey(RegistryAccess& registry, KeyAccess access, RegKey& hKey,
                           const RegPath& acRegPath)
{
    if (!IsPathSafeAdapterChar(acRegPath[ADAPTER_CHAR_INDEX], registry.LeadBytes()))
        return RESULT_INVALID_NAME;
    return registry.OpenKey(acRegPath, access, &hKey);
}

ValueProblem DecodeNumber(const unsigned char* pbData, uint32_t lSize, uint32_t* plValue)
{
    // A shorter value would leave bytes of the number unset.
    if (lSize != 4)
        return ValueProblem::WrongSize;
    *plValue = uint32_t{pbData[0]} | uint32_t{pbData[1]} << 8 | uint32_t{pbData[2]} << 16 |
               uint32_t{pbData[3]} << 24;
    return ValueProblem::None;
}

ValueProblem DecodeNodeName(const unsigned char* pbData, uint32_t lSize,
                            char (&acName)[NODE_NAME_SIZE])
{
    if (lSize > NODE_NAME_SIZE)
        return ValueProblem::TooLong;
    // A full buffer without a NUL leaves no room for the terminator.
    const void* pNul = std::memchr(pbData, '\0', lSize);
    const std::size_t nLength =
        pNul != nullptr ? static_cast<const unsigned char*>(pNul) - pbData : lSize;
    if (nLength >= NODE_NAME_SIZE)
        return ValueProblem::NoTerminator;
    std::memcpy(acName, pbData, nLength);
    acName[nLength] = '\0';
    return ValueProblem::None;
}

void ParameterValueForm(const IpParameterSet& set, std::size_t i, ValueForm* pForm)
{
    if (!IsNumber(i)) {
        const std::size_t nLength = std::strlen(set.acAdapterNodeName);
        pForm->lType = VALUE_TYPE_SZ;
        pForm->lSize = static_cast<uint32_t>(nLength + 1);
        std::memcpy(pForm->abData, set.acAdapterNodeName, nLength + 1);
        return;
    }
    // Least significant byte first, whatever the host's order.
    uint32_t lValue = NumberOf(set, i);
    pForm->lType = VALUE_TYPE_DWORD;
    pForm->lSize = 4;
    for (uint32_t b = 0; b < 4; ++b, lValue >>= 8)
        pForm->abData[b] = static_cast<unsigned char>(lValue);
}

uint32_t ReadNumber(RegistryAccess& registry, RegKey hKey, const char* pszName, uint32_t* plValue)
{
    unsigned char abData[4];
    uint32_t lValueSize = 0;
    const uint32_t lReturnCode = ReadBytes(registry, hKey, pszName, abData, sizeof abData, &lValueSize);
    if (lReturnCode != RESULT_SUCCESS)
        return lReturnCode;
    return DecodeNumber(abData, lValueSize, plValue) == ValueProblem::None ? RESULT_SUCCESS
                                                                           : RESULT_INVALID_DATA;
}

uint32_t ReadNodeName(RegistryAccess& registry, RegKey hKey, char (&acName)[NODE_NAME_SIZE])
{
    unsigned char abData[NODE_NAME_SIZE];
    uint32_t lValueSize = 0;
    const uint32_t lReturnCode =
        ReadBytes(registry, hKey, ParameterValueName(NODE_NAME_INDEX), abData, sizeof abData, &lValueSize);
    if (lReturnCode != RESULT_SUCCESS)
        return lReturnCode;
    return DecodeNodeName(abData, lValueSize, acName) == ValueProblem::None ? RESULT_SUCCESS
                                                                            : RESULT_INVALID_DATA;
}

uint32_t WriteParameterSet(RegistryAccess& registry, RegKey hKey, const IpParameterSet& set,
                           std::size_t* pnWritten)
{
    uint32_t lReturnCode = RESULT_SUCCESS;
    std::size_t i = 0;
    for (; i < PARAMETER_COUNT && lReturnCode == RESULT_SUCCESS; ++i) {
        ValueForm form;
        ParameterValueForm(set, i, &form);
        lReturnCode = registry.WriteValue(hKey, ParameterValueName(i), form.lType, form.abData, form.lSize);
    }
    if (pnWritten != nullptr)
        *pnWritten = lReturnCode == RESULT_SUCCESS ? i : i - 1;
    return lReturnCode;
}

void CloseOpenKey(RegistryAccess& registry, RegKey& hKey)
{
    registry.CloseKey(hKey);
    hKey = NO_KEY;
}
