// The floor of vtnetcfg's launch and apply: a modal dialog from vtnetcfg's
// own template (its resources are linked in) that fills the five fields from
// constants on a posted WM_APP, as a load step fills them, and on OK writes
// five constant values and ends as vtnetcfg's OK does, by destroying the
// dialog. Nothing else.
#include <windows.h>

#include "bench/bench_registry.h"
#include "resources/resource.h"

namespace {

// The template's name in resources/vtnetcfg.rc.
constexpr const char* DIALOG_TEMPLATE_NAME = "VtnetcfgDlg";

// What OK's writes gave; the exit code tells whether they succeeded.
LONG g_lWriteResult = ERROR_SUCCESS;

void FillFields(HWND hDlg)
{
    for (std::size_t i = 0; i < NUMERIC_PARAMETER_COUNT; ++i)
        SetDlgItemTextA(hDlg, NUMERIC_PARAMETERS[i].nFieldId, BENCH_NUMBER_TEXTS[i]);
    SetDlgItemTextA(hDlg, NODE_NAME_FIELD_ID, BENCH_VALUES.pszNodeName);
}

INT_PTR CALLBACK MinimalDlgProc(HWND hDlg, UINT wMsg, WPARAM wParam, LPARAM)
{
    switch (wMsg) {
    case WM_INITDIALOG:
        PostMessageA(hDlg, WM_APP, 0, 0);
        return FALSE;
    case WM_APP:
        FillFields(hDlg);
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_OK) {
            g_lWriteResult = WriteFiveValues(BENCH_ADAPTER, BENCH_VALUES);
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
    return g_lWriteResult == ERROR_SUCCESS ? 0 : 1;
}
