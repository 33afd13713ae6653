#ifndef VTNETCFG_UI_PROGRAM_STATE_H
#define VTNETCFG_UI_PROGRAM_STATE_H

#include "controller/controller_state.h"
#include "registry/win32_registry.h"

// The controller state and the registry the whole run works on; set up by
// WinMain, used by the dialog procedure.
extern ControllerState g_controller;
extern Win32Registry g_registry;

#endif
