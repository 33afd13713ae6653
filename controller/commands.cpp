#include "controller/commands.h"

#include "controller/adapter_argument.h"
#include "controller/loading_cycle.h"
#include "controller/save_record.h"
#include "params/parameter_checks.h"
#include "registry/driver_registry.h"
#include "resources/resource.h"

namespace {

void ReadParameterFields(DialogOps& dialog, ParameterTexts& texts)
{
    for (std::size_t i = 0; i < NUMERIC_PARAMETER_COUNT; ++i)
        dialog.GetFieldText(PARAMETERS[i].nFieldId, texts.acNumber[i]);
    texts.lNodeNameCount = dialog.GetFieldText(PARAMETERS[NODE_NAME_INDEX].nFieldId, texts.acNodeName);
}

// Every value is checked before any is written, so a rejected set never
// reaches the driver in part. A save that writes, or whose write fails, is
// recorded under the button's name. Returns false once it has reported.
bool SaveParameterFields(ControllerState& state, RegistryAccess& registry, DialogOps& dialog,
                         const char* pszCommand)
{
    ParameterTexts texts;
    ReadParameterFields(dialog, texts);

    IpParameterSet set;
    const int nFailedCheck = ParseParameterTexts(texts, &set);
    if (nFailedCheck != CHECKS_PASSED) {
        dialog.ReportPlain(nFailedCheck);
        return false;
    }
    SaveRecord save{pszCommand, state.cAdapterNumber, &set, registry.LeadBytes(), 0, RESULT_SUCCESS};
    RecordSaveStart(dialog, save);
    const uint32_t lReturnCode = WriteParameterSet(registry, state.hKey, set, &save.nWritten);
    save.lReturnCode = lReturnCode;
    RecordSave(dialog, save);
    if (lReturnCode != RESULT_SUCCESS) {
        dialog.ReportFormatted(IDS_SET_PARAMETER_ERROR, lReturnCode, __LINE__);
        return false;
    }
    return true;
}

}  // namespace

void RunOkCommand(ControllerState& state, RegistryAccess& registry, DialogOps& dialog)
{
    if (!SaveParameterFields(state, registry, dialog, "OK"))
        return;
    CloseOpenKey(registry, state.hKey);
    dialog.Destroy();
}

void RunNextAdapterCommand(ControllerState& state, RegistryAccess& registry, DialogOps& dialog)
{
    if (!SaveParameterFields(state, registry, dialog, "Next Adapter"))
        return;
    CloseOpenKey(registry, state.hKey);
    AdvanceAdapter(state.cAdapterNumber);
    state.wAdapterRetry = ADAPTER_PROBE_BUDGET;
    RequestLoad(state, dialog);
}

void RunCancelCommand(ControllerState& state, RegistryAccess& registry, DialogOps& dialog)
{
    CloseOpenKey(registry, state.hKey);
    dialog.Destroy();
}

void RunCloseCommand(DialogOps& dialog)
{
    dialog.End(CLOSE_RESULT);
}
