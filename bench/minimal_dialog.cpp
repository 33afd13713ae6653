// The floor of a launch: a modal dialog that fills one field from a posted
// message, as vtnetcfg's load step does, and leaves on the Close command.
#include <windows.h>

#include "resources/resource.h"

namespace {

constexpr const char* DIALOG_TEMPLATE_NAME = "MinimalDlg";

INT_PTR CALLBACK MinimalDlgProc(HWND hDlg, UINT wMsg, WPARAM wParam, LPARAM)
{
    switch (wMsg) {
    case WM_INITDIALOG:
        PostMessageA(hDlg, WM_APP, 0, 0);
        return FALSE;
    case WM_APP:
        SetDlgItemTextA(hDlg, IDC_ADAPTER_NODE_NAME, "loaded");
        return FALSE;
    case WM_SYSCOMMAND:
        if (wParam != SC_CLOSE)
            return FALSE;
        EndDialog(hDlg, 1);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    return static_cast<int>(
        DialogBoxParamA(hInstance, DIALOG_TEMPLATE_NAME, nullptr, MinimalDlgProc, 0));
}
