// The floor of vtnetcfg's launch and apply: a modal dialog from vtnetcfg's
// own template (its resources are linked in) that on a posted WM_APP opens
// the adapter's key, reads the five values and fills the fields with them,
// as a load step does, and on OK writes five constant values, recording them
// before and after as vtnetcfg records its OK, and ends as vtnetcfg's OK
// does, by destroying the dialog. Nothing else.
#include <windows.h>

#include "bench/bench_record.h"
#include "bench/bench_registry.h"
#include "resources/resource.h"

namespace {

// The template's name in resources/vtnetcfg.rc.
constexpr const char* DIALOG_TEMPLATE_NAME = "VtnetcfgDlg";

// The command the dialog's events name for its OK.
constexpr wchar_t COMMAND[] = L"vtnetcfg OK";

// The first failure of the load's reads or OK's writes; the exit code tells
// whether there was one.
LONG g_lResult = ERROR_SUCCESS;

// The node name last, as vtnetcfg's load sets it and the driver waits for it.
void LoadFields(HWND hDlg)
{
    IpParameterSet read = {};
    g_lResult = ReadFiveValues(BENCH_ADAPTER, &read);
    for (std::size_t i = 0; i < NUMERIC_PARAMETER_COUNT; ++i) {
        const Parameter& parameter = PARAMETERS[i];
        char acText[sizeof "4294967295"];
        wsprintfA(acText, "%u", read.*parameter.plMember);
        SetDlgItemTextA(hDlg, parameter.nFieldId, acText);
    }
    SetDlgItemTextA(hDlg, PARAMETERS[NODE_NAME_INDEX].nFieldId, read.acAdapterNodeName);
}

void SaveFields()
{
    if (g_lResult != ERROR_SUCCESS)
        return;
    FloorRecord record;
    static InsertText s_awchKey, s_awchValues, s_awchOutcome;
    KeyText(BENCH_ADAPTER, s_awchKey);
    WrittenText(BENCH_VALUES, s_awchValues);
    PlannedOutcomeText(1, s_awchOutcome);
    record.Report(EVENT_VALUES_BEING_CHANGED, s_awchKey, s_awchValues, COMMAND, s_awchOutcome);
    g_lResult = WriteFiveValues(BENCH_ADAPTER, BENCH_VALUES);
    record.Report(EVENT_VALUES_CHANGED, s_awchKey, s_awchValues, COMMAND, L"5 values written");
}

INT_PTR CALLBACK MinimalDlgProc(HWND hDlg, UINT wMsg, WPARAM wParam, LPARAM)
{
    switch (wMsg) {
    case WM_INITDIALOG:
        PostMessageA(hDlg, WM_APP, 0, 0);
        return FALSE;
    case WM_APP:
        LoadFields(hDlg);
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_OK) {
            SaveFields();
            DestroyWindow(hDlg);
        }
        return FALSE;
    case WM_SYSCOMMAND:
        if (wParam != SC_CLOSE)
            return FALSE;
        EndDialog(hDlg, 0);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    DialogBoxParamA(hInstance, DIALOG_TEMPLATE_NAME, nullptr, MinimalDlgProc, 0);
    return g_lResult == ERROR_SUCCESS ? 0 : 1;
}
