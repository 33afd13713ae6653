#include "registry/driver_layout.h"

#include <cstring>

#include "registry/registry_access.h"

void CopyPathTemplate(RegPath& acRegPath)
{
    std::memcpy(acRegPath, PARAMETERS_PATH_TEMPLATE, REG_PATH_SIZE);
}

void PutAdapterChar(RegPath& acRegPath, char cAdapter)
{
    acRegPath[ADAPTER_CHAR_INDEX] = cAdapter;
}

bool IsPathSafeAdapterChar(char cAdapter, LeadByteTest isLeadByte)
{
    return cAdapter != '\0' && cAdapter != '\\' && !isLeadByte(static_cast<unsigned char>(cAdapter));
}

uint32_t AdapterFromBindData(const char* pData, uint32_t lBytes, LeadByteTest isLeadByte, char* pcAdapter)
{
    if (lBytes <= BIND_ADAPTER_CHAR_INDEX || !IsPathSafeAdapterChar(pData[BIND_ADAPTER_CHAR_INDEX], isLeadByte))
        return RESULT_INVALID_DATA;
    *pcAdapter = pData[BIND_ADAPTER_CHAR_INDEX];
    return RESULT_SUCCESS;
}
