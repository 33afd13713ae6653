#include "ui/program_state.h"

ControllerState g_controller;
Win32Registry g_registry;
