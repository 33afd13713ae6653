#include "registry/driver_registry.h"

#include <cstring>

#include "params/text_buffer.h"

namespace {

// Reads a value into a buffer of lSize bytes; *plBytes gets the bytes stored.
// The value's type is not looked at.
uint32_t ReadBytes(RegistryAccess& registry, RegKey hKey, const char* pszName, void* pData,
                   uint32_t lSize, uint32_t* plBytes)
{
    uint32_t lValueType = 0;
    *plBytes = lSize;
    return registry.ReadValue(hKey, pszName, &lValueType, pData, plBytes);
}

}  // namespace

uint32_t OpenLinkageKey(RegistryAccess& registry, RegKey& hKey)
{
    return registry.OpenKey(LINKAGE_KEY_PATH, &hKey);
}

uint32_t ReadBindAdapter(RegistryAccess& registry, RegKey hKey, char* pcAdapter)
{
    TextBuffer acBuffer;
    uint32_t lValueSize = 0;
    const uint32_t lReturnCode =
        ReadBytes(registry, hKey, BIND_VALUE_NAME, acBuffer, sizeof acBuffer, &lValueSize);
    if (lReturnCode != RESULT_SUCCESS)
        return lReturnCode;
    return AdapterFromBindData(acBuffer, lValueSize, pcAdapter);
}

uint32_t OpenParametersKey(RegistryAccess& registry, RegKey& hKey, const RegPath& acRegPath)
{
    if (!IsPathSafeAdapterChar(acRegPath[ADAPTER_CHAR_INDEX]))
        return RESULT_INVALID_NAME;
    return registry.OpenKey(acRegPath, &hKey);
}

uint32_t ReadNumber(RegistryAccess& registry, RegKey hKey, const char* pszName, uint32_t* plValue)
{
    unsigned char abData[4];
    uint32_t lValueSize = 0;
    const uint32_t lReturnCode = ReadBytes(registry, hKey, pszName, abData, sizeof abData, &lValueSize);
    if (lReturnCode != RESULT_SUCCESS)
        return lReturnCode;
    // A shorter value would leave bytes of the number unset.
    if (lValueSize != sizeof abData)
        return RESULT_INVALID_DATA;
    *plValue = uint32_t{abData[0]} | uint32_t{abData[1]} << 8 | uint32_t{abData[2]} << 16 |
               uint32_t{abData[3]} << 24;
    return RESULT_SUCCESS;
}

uint32_t ReadNodeName(RegistryAccess& registry, RegKey hKey, char (&acName)[NODE_NAME_SIZE])
{
    char acData[NODE_NAME_SIZE];
    uint32_t lValueSize = 0;
    const uint32_t lReturnCode =
        ReadBytes(registry, hKey, NODE_NAME_VALUE_NAME, acData, sizeof acData, &lValueSize);
    if (lReturnCode != RESULT_SUCCESS)
        return lReturnCode;
    // The text ends at its first NUL or with the bytes stored; a full buffer
    // without a NUL leaves no room for the terminator.
    const void* pNul = std::memchr(acData, '\0', lValueSize);
    const std::size_t nLength =
        pNul != nullptr ? static_cast<const char*>(pNul) - acData : lValueSize;
    if (nLength >= NODE_NAME_SIZE)
        return RESULT_INVALID_DATA;
    std::memcpy(acName, acData, nLength);
    acName[nLength] = '\0';
    return RESULT_SUCCESS;
}

uint32_t WriteParameterSet(RegistryAccess& registry, RegKey hKey, const IpParameterSet& set)
{
    for (const NumericParameter& parameter : NUMERIC_PARAMETERS) {
        const uint32_t lValue = set.*parameter.plMember;
        // Stored least significant byte first, whatever the host's order.
        const unsigned char abData[4] = {
            static_cast<unsigned char>(lValue), static_cast<unsigned char>(lValue >> 8),
            static_cast<unsigned char>(lValue >> 16), static_cast<unsigned char>(lValue >> 24)};
        const uint32_t lReturnCode = registry.WriteValue(hKey, parameter.pszValueName,
                                                         VALUE_TYPE_DWORD, abData, sizeof abData);
        if (lReturnCode != RESULT_SUCCESS)
            return lReturnCode;
    }
    const uint32_t lSize = static_cast<uint32_t>(std::strlen(set.acAdapterNodeName)) + 1;
    return registry.WriteValue(hKey, NODE_NAME_VALUE_NAME, VALUE_TYPE_SZ, set.acAdapterNodeName,
                               lSize);
}

void CloseOpenKey(RegistryAccess& registry, RegKey& hKey)
{
    registry.CloseKey(hKey);
    hKey = NO_KEY;
}
