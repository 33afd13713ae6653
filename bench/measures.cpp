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
        strArguments += std::string(" ") + ParameterValueName(i) + "=" +
                        std::to_string(BENCH_VALUES.alNumbers[i]);
    return strArguments + " " + ParameterValueName(NODE_NAME_INDEX) + "=" + BENCH_VALUES.pszNodeName;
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
        commands.push_back(strAdd + ParameterValueName(i) + " /t REG_DWORD /d " +
                           std::to_string(BENCH_VALUES.alNumbers[i]));
    commands.push_back(strAdd + ParameterValueName(NODE_NAME_INDEX) + " /t REG_SZ /d " + BENCH_VALUES.pszNodeName);
    return commands;
}

// The desired-state file of apply and test: adapters 1 to 9, each to hold
// BENCH_VALUES.
std::string DesiredStateText()
{
    std::string strText = "{\"adapters\": [";
    for (const char* pcAdapter = NINE_ADAPTERS; *pcAdapter != '\0'; ++pcAdapter) {
        if (pcAdapter != NINE_ADAPTERS)
            strText += ",";
        strText += std::string("\n  {\"adapter\": \"") + *pcAdapter + "\"";
        for (std::size_t i = 0; i < NUMERIC_PARAMETER_COUNT; ++i)
            strText += std::string(", \"") + ParameterValueName(i) +
                       "\": " + std::to_string(BENCH_VALUES.alNumbers[i]);
        strText += std::string(", \"") + ParameterValueName(NODE_NAME_INDEX) + "\": \"" + BENCH_VALUES.pszNodeName + "\"}";
    }
    return strText + "\n]}\n";
}

// Written once for the whole run, into a temporary file; its path.
std::string WriteDesiredStateFile()
{
    char acDirectory[MAX_PATH] = "";
    char acPath[MAX_PATH] = "";
    if (GetTempPathA(sizeof acDirectory, acDirectory) == 0 || GetTempFileNameA(acDirectory, "vtn", 0, acPath) == 0)
        Fail("no temporary file for the desired state");
    const HANDLE hFile = CreateFileA(acPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        Fail("cannot write the desired state");
    const std::string strText = DesiredStateText();
    DWORD cbWritten = 0;
    const BOOL bWritten = WriteFile(hFile, strText.data(), static_cast<DWORD>(strText.size()), &cbWritten, nullptr);
    CloseHandle(hFile);
    if (!bWritten || cbWritten != strText.size())
        Fail("cannot write the desired state");
    return acPath;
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

Measures::Measures(const Programs& programs) : m_strDesiredFile(WriteDesiredStateFile())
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
    const std::string strDesiredFile = " " + Quoted(m_strDesiredFile);
    const std::string strNineAdapters = std::string(" ") + NINE_ADAPTERS;
    AddDialogMeasures(Quoted(programs.strVtnetcfg) + AdapterOption(), "vtnetcfg_load_ms",
                      "vtnetcfg_loaded_peak_kib", "vtnetcfg_apply_ms");
    AddDialogMeasures(Quoted(programs.strMinimalDialog), "floor_dialog_load_ms", "floor_dialog_loaded_peak_kib",
                      "floor_dialog_apply_ms");
    AddWriteMeasure("set_changing_ms", {strSet});
    AddWriteMeasure("floor_write_ms", {Quoted(programs.strMinimalWrite)});
    AddWriteMeasure("floor_apply_ms", {Quoted(programs.strMinimalApply)});
    AddWriteMeasure("reg_add_ms", RegAddCommands());
    AddWriteMeasure("apply_nine_ms", {strVtnetctl + " apply" + strDesiredFile}, Adapters::NINE);
    AddWriteMeasure("dsc_list_set_nine_ms", {strVtnetctl + " dsc set --list"}, Adapters::NINE, true);
    AddWriteMeasure("floor_write_nine_ms", {Quoted(programs.strMinimalWrite) + strNineAdapters}, Adapters::NINE);
    AddWriteMeasure("floor_write_nine_unrecorded_ms", {Quoted(programs.strMinimalWriteUnrecorded) + strNineAdapters},
                    Adapters::NINE);
    AddWriteMeasure("floor_apply_nine_ms", {Quoted(programs.strMinimalApply) + strNineAdapters}, Adapters::NINE);
    AddConsoleMeasure("set_unchanged_ms", strSet);
    AddConsoleMeasure("floor_read_ms", Quoted(programs.strMinimalRead));
    AddConsoleMeasure("show_ms", strShow);
    AddConsoleMeasure("show_json_ms", strShow + " --json");
    AddConsoleMeasure("show_computer_ms", strShow + " --computer " + ComputerName());
    AddConsoleMeasure("list_one_ms", strList);
    AddConsoleMeasure("list_nine_ms", strList, Adapters::NINE);
    AddConsoleMeasure("test_nine_ms", strVtnetctl + " test" + strDesiredFile, Adapters::NINE);
    AddConsoleMeasure("floor_read_nine_ms", Quoted(programs.strMinimalRead) + strNineAdapters, Adapters::NINE);
    AddExitPeakMeasure("show_peak_kib", strShow);
    AddExitPeakMeasure("floor_read_peak_kib", Quoted(programs.strMinimalRead));
}

Measures::~Measures()
{
    CloseHandle(m_hNul);
    DeleteFileA(m_strDesiredFile.c_str());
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

// A command that changes nothing: its adapters hold BENCH_VALUES.
void Measures::AddConsoleMeasure(const char* pszSample, std::string strCommand, Adapters adapters)
{
    m_measures.push_back({pszSample, [this, pszSample, strCommand, adapters](const Record& record) {
                              if (adapters == Adapters::NINE)
                                  AddListedAdapters(BENCH_VALUES);
                              record(pszSample, TimeConsole(strCommand));
                              if (adapters == Adapters::NINE)
                                  RemoveListedAdapters();
                          }});
}

// Commands that change all five values of every adapter: they start from
// OTHER_VALUES and must leave BENCH_VALUES.
void Measures::AddWriteMeasure(const char* pszSample, std::vector<std::string> commands, Adapters adapters,
                               bool bFileOnInput)
{
    m_measures.push_back({pszSample, [this, pszSample, commands, adapters, bFileOnInput](const Record& record) {
                              PutValues(OTHER_VALUES);
                              if (adapters == Adapters::NINE)
                                  AddListedAdapters(OTHER_VALUES);
                              double dMs = 0;
                              for (const std::string& strCommand : commands)
                                  dMs += TimeConsole(strCommand, bFileOnInput);
                              record(pszSample, dMs);
                              ExpectValues(BENCH_VALUES);
                              if (adapters == Adapters::NINE) {
                                  ExpectListedValues(BENCH_VALUES);
                                  RemoveListedAdapters();
                              }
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
double Measures::TimeConsole(const std::string& strCommand, bool bFileOnInput) const
{
    HANDLE hInput = nullptr;
    if (bFileOnInput) {
        SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
        hInput = CreateFileA(m_strDesiredFile.c_str(), GENERIC_READ, FILE_SHARE_READ, &sa, OPEN_EXISTING, 0, nullptr);
        if (hInput == INVALID_HANDLE_VALUE)
            Fail("cannot open the desired state as input");
    }
    Child child(strCommand, m_hNul, 0, hInput);
    const DWORD dwExitCode = child.Wait();
    const double dMs = NowMs() - child.StartMs();
    if (hInput != nullptr)
        CloseHandle(hInput);
    if (dwExitCode != 0)
        Fail(("failed: " + strCommand).c_str());
    return dMs;
}
