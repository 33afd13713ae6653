#include "desired/stored_values.h"

#include <cstdlib>
#include <cstring>

#include "params/parameter_table.h"

StoredValue::~StoredValue()
{
    std::free(m_pbData);
}

uint32_t StoredValue::Read(RegistryAccess& registry, RegKey hKey, const char* pszName)
{
    std::free(m_pbData);
    m_pbData = nullptr;
    m_bPresent = false;
    uint32_t lSize = sizeof m_abSmall;
    uint32_t lReturnCode = registry.ReadValue(hKey, pszName, &m_lType, m_abSmall, &lSize);
    // A bigger value answers with its size: read it again into a buffer of
    // that size, and again should it have grown in between.
    while (lReturnCode == RESULT_MORE_DATA) {
        std::free(m_pbData);
        m_pbData = static_cast<unsigned char*>(std::malloc(lSize));
        if (m_pbData == nullptr)
            return RESULT_NOT_ENOUGH_MEMORY;
        lReturnCode = registry.ReadValue(hKey, pszName, &m_lType, m_pbData, &lSize);
    }
    if (lReturnCode == RESULT_FILE_NOT_FOUND)
        return RESULT_SUCCESS;
    if (lReturnCode != RESULT_SUCCESS)
        return lReturnCode;
    m_bPresent = true;
    m_lSize = lSize;
    return RESULT_SUCCESS;
}

bool StoredValue::Equals(const ValueForm& form) const
{
    return m_bPresent && m_lType == form.lType && m_lSize == form.lSize &&
           std::memcmp(Data(), form.abData, form.lSize) == 0;
}

uint32_t ReadStoredParameters(RegistryAccess& registry, RegKey hKey, StoredParameters* pStored,
                              std::size_t* pnFailed)
{
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
        StoredValue& value = pStored->values[i];
        const uint32_t lReturnCode = value.Read(registry, hKey, ParameterValueName(i));
        if (lReturnCode != RESULT_SUCCESS) {
            *pnFailed = i;
            return lReturnCode;
        }
        ValueProblem& problem = pStored->problems[i];
        problem = ValueProblem::None;
        if (value.Present()) {
            problem = IsNumber(i) ? DecodeNumber(value.Data(), value.Size(), &NumberOf(pStored->effective, i))
                                  : DecodeNodeName(value.Data(), value.Size(), pStored->effective.acAdapterNodeName);
        }
        if (!IsStored(*pStored, i))
            SetDefault(pStored->effective, i);
    }
    return RESULT_SUCCESS;
}
