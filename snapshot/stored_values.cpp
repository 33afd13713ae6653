#include "snapshot/stored_values.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "params/parameter_table.h"

ValueBytes::~ValueBytes()
{
    std::free(m_pbData);
}

unsigned char* ValueBytes::Room(uint32_t lSize)
{
    std::free(m_pbData);
    m_pbData = nullptr;
    if (lSize <= sizeof m_abSmall)
        return m_abSmall;
    m_pbData = static_cast<unsigned char*>(std::malloc(lSize));
    return m_pbData;
}

uint32_t ValueBytes::Read(RegistryAccess& registry, Reader read, RegKey hKey, const char* pszName,
                          uint32_t* plType)
{
    uint32_t lSize = sizeof m_abSmall;
    uint32_t lReturnCode = (registry.*read)(hKey, pszName, plType, Room(lSize), &lSize);
    // A bigger value answers with its size: read it again into a buffer of
    // that size, and again should it have grown in between.
    while (lReturnCode == RESULT_MORE_DATA) {
        unsigned char* pbRoom = Room(lSize);
        if (pbRoom == nullptr)
            return RESULT_NOT_ENOUGH_MEMORY;
        lReturnCode = (registry.*read)(hKey, pszName, plType, pbRoom, &lSize);
    }
    m_lSize = lSize;
    return lReturnCode;
}

bool ValueBytes::Narrow(const RegistryAccess& registry, const ValueBytes& held)
{
    auto* pchRoom = reinterpret_cast<char*>(Room(held.Size()));
    return pchRoom != nullptr && registry.HeldTextAsAnsi(held.Data(), held.Size(), pchRoom, &m_lSize);
}

bool StoredValue::RewritesHeld(RegistryAccess& registry) const
{
    // A string longer than the small buffer is no name a save writes.
    unsigned char abRewritten[2 * SMALL_VALUE_SIZE];
    uint32_t lRewritten = sizeof abRewritten;
    return registry.AnsiTextAsHeld(reinterpret_cast<const char*>(m_readText.Data()), m_readText.Size(), abRewritten,
                             &lRewritten) &&
           lRewritten == m_held.Size() && std::memcmp(abRewritten, m_held.Data(), lRewritten) == 0;
}

uint32_t StoredValue::Read(RegistryAccess& registry, RegKey hKey, const char* pszName)
{
    m_bPresent = false;
    m_bHeldAsRead = true;
    uint32_t lReturnCode = m_held.Read(registry, &RegistryAccess::ReadValueAsHeld, hKey, pszName, &m_lType);
    if (lReturnCode == RESULT_SUCCESS && IsTextType(m_lType)) {
        // The held string alone tells what a load reads, if that written
        // back holds it exactly: then there is no second read to make.
        m_bHeldAsRead = m_readText.Narrow(registry, m_held) && RewritesHeld(registry);
        if (!m_bHeldAsRead) {
            lReturnCode = m_readText.Read(registry, &RegistryAccess::ReadAnsiValue, hKey, pszName, &m_lType);
            m_bHeldAsRead = RewritesHeld(registry);
        }
    }
    if (lReturnCode == RESULT_FILE_NOT_FOUND)
        return RESULT_SUCCESS;
    m_bPresent = lReturnCode == RESULT_SUCCESS;
    return lReturnCode;
}

bool StoredValue::Equals(const ValueForm& form) const
{
    return m_bPresent && m_bHeldAsRead && m_lType == form.lType && AnsiSize() == form.lSize &&
           std::memcmp(AnsiData(), form.abData, form.lSize) == 0;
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
            IpParameterSet& effective = pStored->effective;
            problem = IsNumber(i) ? DecodeNumber(value.AnsiData(), value.AnsiSize(), &NumberOf(effective, i))
                                  : DecodeNodeName(value.AnsiData(), value.AnsiSize(), effective.acAdapterNodeName);
        }
        if (!IsStoredReadably(*pStored, i))
            SetDefault(pStored->effective, i);
    }
    return RESULT_SUCCESS;
}

HeldForm HeldFormOf(const StoredParameters& stored, std::size_t i)
{
    const StoredValue& value = stored.values[i];
    if (!value.Present())
        return HeldForm::Exact;
    if (stored.problems[i] != ValueProblem::None)
        return HeldForm::Unreadable;
    if (IsNumber(i) ? value.Type() != VALUE_TYPE_DWORD && value.Type() != VALUE_TYPE_BINARY
                    : !IsTextType(value.Type()))
        return HeldForm::OtherType;
    if (!IsNumber(i)) {
        const unsigned char* pbData = value.AnsiData();
        const unsigned char* pbEnd = pbData + value.AnsiSize();
        if (std::any_of(std::find(pbData, pbEnd, 0), pbEnd, [](unsigned char b) { return b != 0; }))
            return HeldForm::MoreAfterEnd;
    }
    return value.HeldAsRead() ? HeldForm::Exact : HeldForm::BeyondAnsi;
}
