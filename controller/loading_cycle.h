#ifndef VTNETCFG_CONTROLLER_LOADING_CYCLE_H
#define VTNETCFG_CONTROLLER_LOADING_CYCLE_H

#include "controller/controller_state.h"
#include "controller/dialog_ops.h"
#include "registry/driver_layout.h"
#include "registry/registry_access.h"

// Dialog initialisation: a full probe budget and the first load request.
void ArmLoadingCycle(ControllerState& state, DialogOps& dialog);

// Posts a load request: the only kind RunLoadStep acts on, since any
// process can post the message that carries it.
void RequestLoad(ControllerState& state, DialogOps& dialog);

// One load request: settles the adapter character, shows it and makes one
// attempt to open its Parameters key. On success the five fields show the
// stored values and the key stays open in state.hKey; on failure the probe
// goes on with a new request, or reports once its budget is spent.
// acRegPath is the caller's fresh copy of the path template. A request that
// is not pending changes nothing.
void RunLoadStep(ControllerState& state, RegistryAccess& registry, DialogOps& dialog,
                 RegPath& acRegPath);

#endif
