#include "bench/measures.h"

#include "bench/bench_clock.h"
#include "bench/bench_fixture.h"
#include "bench/child_process.h"
#include "bench/exit_peak.h"
#include "registry/driver_layout.h"
#include "resources/resource.h"

namespace {

std::string Quoted(const std::string& str)
{
    return '"' + str + '"';
}

std::string AdapterOption()
{
    return std::string(" -") + BENCH_ADAPTER;
}

// vtnetctl's arguments that set all five values to BENCH_VALUES.
std::string SetArguments()
{
    std::string strArguments = " set" + AdapterOption();
    for (std::size_t i = 0; i < NUMERIC_PARAMETER_COUNT; ++i)
        strArguments += std::string(" ") + NUMERIC_PARAMETERS[i].pszValueName + "=" +
                        std::to_string(BENCH_VALUES.alNumbers[i]);
    return strArguments + " " + NODE_NAME_VALUE_NAME + "=" + BENCH_VALUES.pszNodeName;
}

// The same five values, one reg.exe after the other, as a script would.
std::vector<std::string> RegAddCommands()
{
    RegPath acRegPath;
    CopyPathTemplate(acRegPath);
    PutAdapterChar(acRegPath, BENCH_ADAPTER);
    const std::string strAdd = "reg.exe add " + Quoted(std::string("HKLM\\") + acRegPath) + " /f /v ";
    std::vector<std::string> commands;
    for (std::size_t i = 0; i < NUMERIC_PARAMETER_COUNT; ++i)
        commands.push_back(strAdd + NUMERIC_PARAMETERS[i].pszValueName + " /t REG_DWORD /d " +
                           std::to_string(BENCH_VALUES.alNumbers[i]));
    commands.push_back(strAdd + NODE_NAME_VALUE_NAME + " /t REG_SZ /d " + BENCH_VALUES.pszNodeName);
    return commands;
}

std::string ComputerName()
{
    char acName[MAX_COMPUTERNAME_LENGTH + 1] = "";
    DWORD cchName = sizeof acName;
    if (!GetComputerNameA(acName, &cchName))
        Fail("no computer name");
    return acName;
}

}  // namespace

Measures::Measures(const Programs& programs)
{
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    m_hNul = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                         OPEN_EXISTING, 0, nullptr);
    if (m_hNul == INVALID_HANDLE_VALUE)
        Fail("cannot open NUL");

    const std::string strVtnetctl = Quoted(programs.strVtnetctl);
    const std::string strShow = strVtnetctl + " show" + AdapterOption();
    const std::string strSet = strVtnetctl + SetArguments();
    const std::string strList = strVtnetctl + " list";
    AddDialogMeasures(Quoted(programs.strVtnetcfg) + AdapterOption(), "vtnetcfg_load_ms",
                      "vtnetcfg_loaded_peak_kib", "vtnetcfg_apply_ms");
    AddDialogMeasures(Quoted(programs.strMinimalDialog), "floor_dialog_load_ms", "floor_dialog_loaded_peak_kib",
                      "floor_dialog_apply_ms");
    AddWriteMeasure("set_changing_ms", {strSet});
    AddWriteMeasure("floor_write_ms", {Quoted(programs.strMinimalWrite)});
    AddWriteMeasure("reg_add_ms", RegAddCommands());
    AddConsoleMeasure("set_unchanged_ms", strSet);
    AddConsoleMeasure("floor_read_ms", Quoted(programs.strMinimalRead));
    AddConsoleMeasure("show_ms", strShow);
    AddConsoleMeasure("show_json_ms", strShow + " --json");
    AddConsoleMeasure("show_computer_ms", strShow + " --computer " + ComputerName());
    AddConsoleMeasure("list_one_ms", strList);
    m_measures.push_back({"list_nine_ms", [this, strList](const Record& record) {
                              AddListedAdapters();
                              record("list_nine_ms", TimeConsole(strList));
                              RemoveListedAdapters();
                          }});
    AddExitPeakMeasure("show_peak_kib", strShow);
    AddExitPeakMeasure("floor_read_peak_kib", Quoted(programs.strMinimalRead));
}

Measures::~Measures()
{
    CloseHandle(m_hNul);
}

// Start until loaded, with the peak working set then; and start, load, OK
// until the program has ended, which writes back the values it loaded.
void Measures::AddDialogMeasures(const std::string& strCommand, const char* pszLoad, const char* pszPeak,
                                 const char* pszApply)
{
    m_measures.push_back({pszLoad, [=](const Record& record) {
                              Child child(strCommand);
                              const HWND hDlg = child.WaitLoaded();
                              record(pszLoad, NowMs() - child.StartMs());
                              record(pszPeak, child.PeakWorkingSetKiB());
                              PostMessageA(hDlg, WM_SYSCOMMAND, SC_CLOSE, 0);
                              child.Wait();
                          }});
    m_measures.push_back({pszApply, [=](const Record& record) {
                              Child child(strCommand);
                              PostMessageA(GetDlgItem(child.WaitLoaded(), IDC_OK), BM_CLICK, 0, 0);
                              child.Wait();
                              record(pszApply, NowMs() - child.StartMs());
                              ExpectValues(BENCH_VALUES);
                          }});
}

void Measures::AddConsoleMeasure(const char* pszSample, std::string strCommand)
{
    m_measures.push_back(
        {pszSample, [this, pszSample, strCommand](const Record& record) { record(pszSample, TimeConsole(strCommand)); }});
}

// Commands that change all five values: they start from OTHER_VALUES and
// must leave BENCH_VALUES.
void Measures::AddWriteMeasure(const char* pszSample, std::vector<std::string> commands)
{
    m_measures.push_back({pszSample, [this, pszSample, commands](const Record& record) {
                              PutValues(OTHER_VALUES);
                              double dMs = 0;
                              for (const std::string& strCommand : commands)
                                  dMs += TimeConsole(strCommand);
                              record(pszSample, dMs);
                              ExpectValues(BENCH_VALUES);
                          }});
}

void Measures::AddExitPeakMeasure(const char* pszSample, std::string strCommand)
{
    m_measures.push_back({pszSample, [this, pszSample, strCommand](const Record& record) {
                              const ExitPeak peak = RunToExitPeak(strCommand, m_hNul);
                              if (peak.dwExitCode != 0)
                                  Fail(("failed under the debugger: " + strCommand).c_str());
                              record(pszSample, peak.dPeakKiB);
                          }});
}

// From the start until the program has ended; it must succeed.
double Measures::TimeConsole(const std::string& strCommand) const
{
    Child child(strCommand, m_hNul);
    const DWORD dwExitCode = child.Wait();
    const double dMs = NowMs() - child.StartMs();
    if (dwExitCode != 0)
        Fail(("failed: " + strCommand).c_str());
    return dMs;
}
