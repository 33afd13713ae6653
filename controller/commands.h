#ifndef VTNETCFG_CONTROLLER_COMMANDS_H
#define VTNETCFG_CONTROLLER_COMMANDS_H

#include "controller/controller_state.h"
#include "controller/dialog_ops.h"
#include "registry/registry_access.h"

// The value the modal run ends with after the system Close command.
constexpr int CLOSE_RESULT = 1;

// Saves the five fields, then closes the key and ends the dialog.
void RunOkCommand(ControllerState& state, RegistryAccess& registry, DialogOps& dialog);

// Saves the five fields, then starts a full probe from the next adapter.
void RunNextAdapterCommand(ControllerState& state, RegistryAccess& registry, DialogOps& dialog);

// Closes the key and ends the dialog without reading a field.
void RunCancelCommand(ControllerState& state, RegistryAccess& registry, DialogOps& dialog);

// Ends the dialog with CLOSE_RESULT; writes nothing and leaves the key alone.
void RunCloseCommand(DialogOps& dialog);

#endif
