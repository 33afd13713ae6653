#include <windows.h>

#include "controller/adapter_argument.h"
#include "ui/program_state.h"
#include "ui/vtnetcfg_dlg_proc.h"

namespace {

constexpr const char* DIALOG_TEMPLATE_NAME = "VtnetcfgDlg";

}  // namespace

// The start-up code's lpCmdLine is not used: it splits the command line
// differently from Windows' own start-up code (quoted names, bytes from
// 0x80 up, lead bytes), so the argument text is derived here.
int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    g_controller.hInst = hInstance;
    g_controller.cAdapterNumber = GetAdapterNumber(ArgumentText(GetCommandLineA(), g_registry.LeadBytes()));
    const INT_PTR lReturnCode =
        DialogBoxParamA(hInstance, DIALOG_TEMPLATE_NAME, nullptr, VtnetcfgDlgProc, 0);
    return static_cast<int>(lReturnCode);
}
