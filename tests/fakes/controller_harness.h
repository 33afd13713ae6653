#ifndef VTNETCFG_TESTS_FAKES_CONTROLLER_HARNESS_H
#define VTNETCFG_TESTS_FAKES_CONTROLLER_HARNESS_H

#include "controller/adapter_argument.h"
#include "controller/commands.h"
#include "controller/controller_state.h"
#include "controller/loading_cycle.h"
#include "registry/driver_layout.h"
#include "tests/fakes/memory_registry.h"
#include "tests/fakes/recording_dialog.h"

// The controller on the fakes, with a message loop that delivers the posted
// load requests one at a time, each with a fresh path as the dialog procedure
// gives it.
struct ControllerHarness {
    ControllerState state;
    MemoryRegistry registry;
    RecordingDialog dialog;
    int nLoadSteps = 0;

    void Start(const char* pszArgumentText)
    {
        state.cAdapterNumber = GetAdapterNumber(pszArgumentText);
        ArmLoadingCycle(state, dialog);
        Pump();
    }

    void Pump()
    {
        while (dialog.nPendingLoads > 0) {
            --dialog.nPendingLoads;
            ++nLoadSteps;
            RegPath acRegPath;
            CopyPathTemplate(acRegPath);
            RunLoadStep(state, registry, dialog, acRegPath);
        }
    }

    void Ok() { RunOkCommand(state, registry, dialog); Pump(); }
    void NextAdapter() { RunNextAdapterCommand(state, registry, dialog); Pump(); }
    void Cancel() { RunCancelCommand(state, registry, dialog); }
};

#endif
