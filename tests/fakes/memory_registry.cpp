#include "tests/fakes/memory_registry.h"

#include <algorithm>
#include <cctype>
#include <cstring>


bool MemoryRegistry::NameLess::operator()(const std::string& a, const std::string& b) const
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

void MemoryRegistry::AddKey(const std::string& strPath)
{
    m_keys[strPath];
}

void MemoryRegistry::SetValue(const std::string& strPath, const std::string& strName, uint32_t lType,
                              std::vector<unsigned char> abData)
{
    m_keys[strPath][strName] = Value{lType, std::move(abData)};
}

void MemoryRegistry::SetDword(const std::string& strPath, const std::string& strName, uint32_t lValue)
{
    SetValue(strPath, strName, VALUE_TYPE_DWORD,
             {static_cast<unsigned char>(lValue), static_cast<unsigned char>(lValue >> 8),
              static_cast<unsigned char>(lValue >> 16), static_cast<unsigned char>(lValue >> 24)});
}

void MemoryRegistry::SetWritten(const std::string& strPath, const std::string& strName, uint32_t lType,
                                const std::vector<unsigned char>& abData)
{
    SetValue(strPath, strName, lType, IsTextType(lType) ? Held(abData.data(), abData.size()) : abData);
}

void MemoryRegistry::SetString(const std::string& strPath, const std::string& strName,
                               const std::string& strText)
{
    SetWritten(strPath, strName, VALUE_TYPE_SZ,
               std::vector<unsigned char>(strText.c_str(), strText.c_str() + strText.size() + 1));
}

void MemoryRegistry::SetWideString(const std::string& strPath, const std::string& strName,
                                   const std::u16string& wstrText)
{
    SetValue(strPath, strName, VALUE_TYPE_SZ, Utf16Bytes(wstrText));
}

std::vector<unsigned char> MemoryRegistry::Held(const unsigned char* pb, std::size_t nSize) const
{
    if (!bHoldsUtf16)
        return std::vector<unsigned char>(pb, pb + nSize);
    std::vector<unsigned char> abHeld;
    for (std::size_t n = 0; n < nSize; ++n) {
        abHeld.push_back(pb[n]);
        abHeld.push_back(0);
    }
    return abHeld;
}

MemoryRegistry::Value MemoryRegistry::AsRead(const Value& held) const
{
    if (!bHoldsUtf16 || !IsTextType(held.lType))
        return held;
    // A byte left over after the last whole character is dropped, as Windows drops it.
    Value read{held.lType, {}};
    for (std::size_t b = 0; b + 1 < held.abData.size(); b += 2)
        read.abData.push_back(held.abData[b + 1] == 0 ? held.abData[b] : '?');
    return read;
}

void MemoryRegistry::RemoveValue(const std::string& strPath, const std::string& strName)
{
    m_keys[strPath].erase(strName);
}

void MemoryRegistry::DenyAccess(const std::string& strPath)
{
    m_denied.insert(strPath);
}

void MemoryRegistry::AllowQueryOnly(const std::string& strPath)
{
    m_queryOnly.insert(strPath);
}

void MemoryRegistry::FailWrites(const std::string& strName, uint32_t lReturnCode)
{
    m_failingWrites[strName] = lReturnCode;
}

void MemoryRegistry::FailNthChange(int nChange, uint32_t lReturnCode)
{
    m_failingChanges[m_nChanges + nChange] = ChangeFailure{lReturnCode, false};
}

void MemoryRegistry::FailNthChangeAfterMaking(int nChange, uint32_t lReturnCode)
{
    m_failingChanges[m_nChanges + nChange] = ChangeFailure{lReturnCode, true};
}

const MemoryRegistry::Value* MemoryRegistry::Find(const std::string& strPath,
                                                  const std::string& strName) const
{
    const auto key = m_keys.find(strPath);
    if (key == m_keys.end())
        return nullptr;
    const auto value = key->second.find(strName);
    return value == key->second.end() ? nullptr : &value->second;
}

uint32_t MemoryRegistry::OpenKey(const char* pszPath, KeyAccess access, RegKey* phKey)
{
    m_openAttempts.emplace_back(pszPath);
    m_openAccesses.push_back(access);
    if (m_keys.find(pszPath) == m_keys.end())
        return RESULT_FILE_NOT_FOUND;
    if (m_denied.count(pszPath) != 0 || (m_queryOnly.count(pszPath) != 0 && access != KeyAccess::Query))
        return RESULT_ACCESS_DENIED;
    const RegKey hKey = reinterpret_cast<RegKey>(m_nextHandle++);
    m_open[hKey] = OpenKeyEntry{pszPath, access};
    *phKey = hKey;
    return RESULT_SUCCESS;
}

uint32_t MemoryRegistry::Read(RegKey hKey, const char* pszName, bool bAsHeld, uint32_t* plType, void* pData,
                              uint32_t* plSize)
{
    const auto open = m_open.find(hKey);
    if (open == m_open.end())
        return RESULT_INVALID_HANDLE;
    const Value* pValue = Find(open->second.strPath, pszName);
    if (pValue == nullptr)
        return RESULT_FILE_NOT_FOUND;
    const Value value = bAsHeld ? *pValue : AsRead(*pValue);
    const auto lStored = static_cast<uint32_t>(value.abData.size());
    *plType = value.lType;
    if (lStored > *plSize) {
        *plSize = lStored;
        return RESULT_MORE_DATA;
    }
    std::copy(value.abData.begin(), value.abData.end(), static_cast<unsigned char*>(pData));
    *plSize = lStored;
    return RESULT_SUCCESS;
}

uint32_t MemoryRegistry::ReadAnsiValue(RegKey hKey, const char* pszName, uint32_t* plType, void* pData,
                                   uint32_t* plSize)
{
    m_ansiReads.emplace_back(pszName);
    return Read(hKey, pszName, false, plType, pData, plSize);
}

uint32_t MemoryRegistry::ReadValueAsHeld(RegKey hKey, const char* pszName, uint32_t* plType, void* pData,
                                       uint32_t* plSize)
{
    return Read(hKey, pszName, true, plType, pData, plSize);
}

bool MemoryRegistry::AnsiTextAsHeld(const char* pch, uint32_t lSize, void* pHeld, uint32_t* plSize)
{
    const std::vector<unsigned char> abHeld = Held(reinterpret_cast<const unsigned char*>(pch), lSize);
    if (abHeld.size() > *plSize)
        return false;
    std::copy(abHeld.begin(), abHeld.end(), static_cast<unsigned char*>(pHeld));
    *plSize = static_cast<uint32_t>(abHeld.size());
    return true;
}

uint32_t MemoryRegistry::CheckChange(RegKey hKey, const char* pszName, const OpenKeyEntry** ppOpen,
                                     uint32_t* plAfter)
{
    *plAfter = RESULT_SUCCESS;
    const auto open = m_open.find(hKey);
    if (open == m_open.end())
        return RESULT_INVALID_HANDLE;
    if (open->second.access == KeyAccess::Query)
        return RESULT_ACCESS_DENIED;
    if (beforeChange)
        beforeChange(m_nChanges + 1);
    const auto failingChange = m_failingChanges.find(++m_nChanges);
    if (failingChange != m_failingChanges.end()) {
        if (!failingChange->second.bMade)
            return failingChange->second.lReturnCode;
        *plAfter = failingChange->second.lReturnCode;
    }
    const auto failing = m_failingWrites.find(pszName);
    if (failing != m_failingWrites.end())
        return failing->second;
    *ppOpen = &open->second;
    return RESULT_SUCCESS;
}

uint32_t MemoryRegistry::Store(RegKey hKey, const char* pszName, Value value)
{
    const OpenKeyEntry* pOpen = nullptr;
    uint32_t lAfter = RESULT_SUCCESS;
    const uint32_t lReturnCode = CheckChange(hKey, pszName, &pOpen, &lAfter);
    if (lReturnCode != RESULT_SUCCESS || pOpen == nullptr)
        return lReturnCode;
    m_writes.push_back(Write{pOpen->strPath, pszName, value});
    m_keys[pOpen->strPath][pszName] = std::move(value);
    return lAfter;
}

uint32_t MemoryRegistry::WriteValue(RegKey hKey, const char* pszName, uint32_t lType,
                                    const void* pData, uint32_t lSize)
{
    const auto* pbData = static_cast<const unsigned char*>(pData);
    const std::vector<unsigned char> abData(pbData, pbData + lSize);
    return Store(hKey, pszName, Value{lType, IsTextType(lType) ? Held(abData.data(), lSize) : abData});
}

uint32_t MemoryRegistry::WriteValueAsHeld(RegKey hKey, const char* pszName, uint32_t lType, const void* pData,
                                        uint32_t lSize)
{
    const auto* pbData = static_cast<const unsigned char*>(pData);
    return Store(hKey, pszName, Value{lType, std::vector<unsigned char>(pbData, pbData + lSize)});
}

uint32_t MemoryRegistry::DeleteValue(RegKey hKey, const char* pszName)
{
    const OpenKeyEntry* pOpen = nullptr;
    uint32_t lAfter = RESULT_SUCCESS;
    const uint32_t lReturnCode = CheckChange(hKey, pszName, &pOpen, &lAfter);
    if (lReturnCode != RESULT_SUCCESS || pOpen == nullptr)
        return lReturnCode;
    if (m_keys[pOpen->strPath].erase(pszName) == 0)
        return RESULT_FILE_NOT_FOUND;
    m_writes.push_back(Write{pOpen->strPath, pszName, Value{}, true});
    return lAfter;
}

void MemoryRegistry::CloseKey(RegKey hKey)
{
    m_open.erase(hKey);
}

// Written out here rather than taken from the code under test.
const char* const LINKAGE_PATH_TEXT = "SYSTEM\\CurrentControlSet\\Services\\VTR41NET\\Linkage";

std::string ParametersPath(char cAdapter)
{
    return std::string("SYSTEM\\CurrentControlSet\\Services\\VTR41NET") + cAdapter + "\\Parameters";
}

void StoreSampleAdapter(MemoryRegistry& registry, char cAdapter)
{
    const std::string strPath = ParametersPath(cAdapter);
    registry.SetDword(strPath, "MTUSize", 1500);
    registry.SetDword(strPath, "BufferCount", 64);
    registry.SetDword(strPath, "BufferSize", 2048);
    registry.SetDword(strPath, "HeaderSplitSize", 128);
    registry.SetString(strPath, "AdapterNodeName", "NODE-0123456789A");
}

std::vector<unsigned char> BindData(char cAdapter)
{
    return BindListData(std::string(1, cAdapter));
}

std::vector<unsigned char> BindListData(const std::string& strAdapters)
{
    // REG_MULTI_SZ: "\Device\VTR41NET" is 16 characters.
    std::vector<unsigned char> abData;
    for (char cAdapter : strAdapters) {
        const std::string strEntry = std::string("\\Device\\VTR41NET") + cAdapter;
        abData.insert(abData.end(), strEntry.begin(), strEntry.end());
        abData.push_back(0);
    }
    abData.push_back(0);
    return abData;
}

bool Cp932LeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

std::size_t Cp932CharacterBytes(const char* psz)
{
    if (!Cp932LeadByte(static_cast<unsigned char>(psz[0])))
        return 1;
    const auto bTrail = static_cast<unsigned char>(psz[1]);
    return (bTrail >= 0x40 && bTrail <= 0x7E) || (bTrail >= 0x80 && bTrail <= 0xFC) ? 2 : 0;
}

std::size_t SingleByteCharacterBytes(const char*)
{
    return 1;
}

std::vector<unsigned char> Utf16Bytes(const std::u16string& wstrText)
{
    std::vector<unsigned char> abHeld;
    for (const char16_t wch : wstrText + u'\0') {
        abHeld.push_back(static_cast<unsigned char>(wch));
        abHeld.push_back(static_cast<unsigned char>(wch >> 8));
    }
    return abHeld;
}
