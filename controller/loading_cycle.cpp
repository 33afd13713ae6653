#include "controller/loading_cycle.h"

#include "controller/adapter_argument.h"
#include "params/field_text.h"
#include "params/parameter_table.h"
#include "registry/driver_registry.h"
#include "resources/resource.h"

namespace {

// Takes the adapter from the driver's binding list. The Linkage key is open
// only for the one read of "Bind". Returns false once it has reported.
bool DiscoverAdapter(ControllerState& state, RegistryAccess& registry, DialogOps& dialog)
{
    uint32_t lReturnCode = OpenLinkageKey(registry, KeyAccess::All, state.hKey);
    if (lReturnCode != RESULT_SUCCESS) {
        dialog.ReportFormatted(IDS_OPEN_KEY_ERROR, lReturnCode, __LINE__);
        return false;
    }
    char cAdapter = '\0';
    lReturnCode = ReadBindAdapter(registry, state.hKey, &cAdapter);
    CloseOpenKey(registry, state.hKey);
    if (lReturnCode != RESULT_SUCCESS) {
        dialog.ReportFormatted(IDS_OPEN_KEY_ERROR, lReturnCode, __LINE__);
        return false;
    }
    state.cAdapterNumber = cAdapter;
    return true;
}

void ShowAdapterChar(DialogOps& dialog, char cAdapter)
{
    const char acMsgBuf[2] = {cAdapter, '\0'};
    dialog.SetFieldText(IDC_ADAPTER_NUMBER, acMsgBuf);
}

// A failed open: on to the next adapter while the budget lasts.
void ContinueProbe(ControllerState& state, DialogOps& dialog, uint32_t lReturnCode)
{
    --state.wAdapterRetry;
    if (state.wAdapterRetry != 0) {
        AdvanceAdapter(state.cAdapterNumber);
        RequestLoad(state, dialog);
        return;
    }
    dialog.ReportFormatted(IDS_OPEN_KEY_ERROR, lReturnCode, __LINE__);
}

// Each value is shown as soon as it is read; what cannot be read shows its default.
void LoadParameterFields(RegistryAccess& registry, RegKey hKey, DialogOps& dialog)
{
    TextBuffer acMsgBuf;
    for (std::size_t i = 0; i < NUMERIC_PARAMETER_COUNT; ++i) {
        const Parameter& parameter = PARAMETERS[i];
        uint32_t lValue = parameter.lDefault;
        ReadNumber(registry, hKey, parameter.pszValueName, &lValue);
        FormatFieldNumber(lValue, acMsgBuf);
        dialog.SetFieldText(parameter.nFieldId, acMsgBuf);
    }
    char acAdapterNodeName[NODE_NAME_SIZE] = "";
    ReadNodeName(registry, hKey, acAdapterNodeName);
    dialog.SetFieldText(PARAMETERS[NODE_NAME_INDEX].nFieldId, acAdapterNodeName);
}

}  // namespace

void RequestLoad(ControllerState& state, DialogOps& dialog)
{
    state.bLoadPending = true;
    dialog.PostLoadRequest();
}

void ArmLoadingCycle(ControllerState& state, DialogOps& dialog)
{
    state.wAdapterRetry = ADAPTER_PROBE_BUDGET;
    RequestLoad(state, dialog);
}

void RunLoadStep(ControllerState& state, RegistryAccess& registry, DialogOps& dialog,
                 RegPath& acRegPath)
{
    if (!state.bLoadPending)
        return;
    state.bLoadPending = false;
    if (state.cAdapterNumber == '\0' && !DiscoverAdapter(state, registry, dialog))
        return;
    PutAdapterChar(acRegPath, state.cAdapterNumber);
    ShowAdapterChar(dialog, acRegPath[ADAPTER_CHAR_INDEX]);

    const uint32_t lReturnCode = OpenParametersKey(registry, KeyAccess::All, state.hKey, acRegPath);
    if (lReturnCode != RESULT_SUCCESS) {
        ContinueProbe(state, dialog, lReturnCode);
        return;
    }
    LoadParameterFields(registry, state.hKey, dialog);
    dialog.FocusOk();
}
