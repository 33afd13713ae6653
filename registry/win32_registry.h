#ifndef VTNETCFG_REGISTRY_WIN32_REGISTRY_H
#define VTNETCFG_REGISTRY_WIN32_REGISTRY_H

#include "registry/registry_access.h"

// RegistryAccess on the real registry: this computer's HKEY_LOCAL_MACHINE,
// or another computer's once connected.
class Win32Registry final : public RegistryAccess {
public:
    Win32Registry() = default;
    Win32Registry(const Win32Registry&) = delete;
    Win32Registry& operator=(const Win32Registry&) = delete;
    ~Win32Registry();

    // Switches to the HKEY_LOCAL_MACHINE of the named computer, through its
    // Remote Registry service. Returns the platform's result code.
    uint32_t Connect(const char* pszComputer);

    uint32_t OpenKey(const char* pszPath, KeyAccess access, RegKey* phKey) override;
    uint32_t ReadAnsiValue(RegKey hKey, const char* pszName, uint32_t* plType, void* pData,
                       uint32_t* plSize) override;
    uint32_t WriteValue(RegKey hKey, const char* pszName, uint32_t lType, const void* pData,
                        uint32_t lSize) override;
    uint32_t DeleteValue(RegKey hKey, const char* pszName) override;
    void CloseKey(RegKey hKey) override;
    LeadByteTest LeadBytes() const override;
    CharacterTest Characters() const override;
    uint32_t ReadValueAsHeld(RegKey hKey, const char* pszName, uint32_t* plType, void* pData,
                           uint32_t* plSize) override;
    uint32_t WriteValueAsHeld(RegKey hKey, const char* pszName, uint32_t lType, const void* pData,
                            uint32_t lSize) override;
    bool AnsiTextAsHeld(const char* pch, uint32_t lSize, void* pHeld, uint32_t* plSize) override;
    bool HoldsTextInUtf16() const override { return true; }

private:
    RegKey m_hRemoteRoot = NO_KEY;  // NO_KEY: this computer's HKEY_LOCAL_MACHINE
};

#endif
