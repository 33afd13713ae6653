#ifndef VTNETCFG_CONTROLLER_CONTROLLER_STATE_H
#define VTNETCFG_CONTROLLER_CONTROLLER_STATE_H

#include <cstdint>

#include "registry/driver_layout.h"
#include "registry/registry_access.h"

// Open attempts one probe may make: enough to visit each of '1' to '9' once.
constexpr uint16_t ADAPTER_PROBE_BUDGET = DRIVER_ADAPTER_COUNT;

// What outlives the handling of one dialog message. The program holds one
// for the whole run; nothing of it is ever stored.
struct ControllerState {
    void* hInst = nullptr;        // the module the dialog and strings come from
    char cAdapterNumber = '\0';   // adapter being edited; NUL: take it from "Bind"
    uint16_t wAdapterRetry = 0;   // open attempts left in the current probe
    bool bLoadPending = false;    // a load request of ours is posted and not yet run
    RegKey hKey = NO_KEY;         // the one open key, or NO_KEY
};

#endif
