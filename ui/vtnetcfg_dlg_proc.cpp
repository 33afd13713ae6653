#include "ui/vtnetcfg_dlg_proc.h"

#include "controller/commands.h"
#include "controller/loading_cycle.h"
#include "registry/driver_layout.h"
#include "resources/resource.h"
#include "ui/logo_paint.h"
#include "ui/program_state.h"
#include "ui/win32_dialog.h"

namespace {

// Commands are dispatched on the control identifier alone; the notification
// code is not looked at. Whatever a command did, the message counts as not
// handled.
void OnCommand(Win32Dialog& dialog, WORD wControlId)
{
    switch (wControlId) {
    case IDC_OK:
        RunOkCommand(g_controller, g_registry, dialog);
        break;
    case IDC_CANCEL:
        RunCancelCommand(g_controller, g_registry, dialog);
        break;
    case IDC_NEXT_ADAPTER:
        RunNextAdapterCommand(g_controller, g_registry, dialog);
        break;
    }
}

// Only the exact Close command is ours; the rest is the dialog manager's.
INT_PTR OnSysCommand(Win32Dialog& dialog, WPARAM wParam)
{
    if (wParam != SC_CLOSE)
        return FALSE;
    RunCloseCommand(dialog);
    return TRUE;
}

}  // namespace

INT_PTR CALLBACK VtnetcfgDlgProc(HWND hDlg, UINT wMsg, WPARAM wParam, LPARAM)
{
    RegPath acRegPath;
    CopyPathTemplate(acRegPath);
    Win32Dialog dialog(hDlg, static_cast<HINSTANCE>(g_controller.hInst));

    switch (static_cast<WORD>(wMsg)) {
    case WM_INITDIALOG:
        ArmLoadingCycle(g_controller, dialog);
        return FALSE;
    case WM_PAINT:
        PaintLogo(hDlg);
        return FALSE;
    case WM_APP:
        RunLoadStep(g_controller, g_registry, dialog, acRegPath);
        return FALSE;
    case WM_SYSCOMMAND:
        return OnSysCommand(dialog, wParam);
    case WM_COMMAND:
        OnCommand(dialog, LOWORD(wParam));
        return FALSE;
    }
    return FALSE;
}
