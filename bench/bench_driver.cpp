// Runs the benchmarks side by side, round after round, and prints their
// medians as a Markdown table. Every program is started by CreateProcess and
// timed from there with the performance counter; the dialogs are driven only
// by posted messages, as a user's clicks would arrive.
//
// Usage: bench_driver VTNETCFG_EXE MINIMAL_DIALOG_EXE MINIMAL_APPLY_EXE ROUNDS

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_values.h"
#include "bench/dialog_caption.h"
#include "registry/driver_layout.h"
#include "resources/resource.h"

namespace {

constexpr DWORD WAIT_LIMIT_MS = 10000;
// The fixture has keys for adapters 1 and A only, so both probes below try
// B to J and fail.
constexpr char COLD_PROBE_START = 'B';
constexpr char NEXT_ADAPTER_FROM = 'A';
constexpr int PROBE_ATTEMPTS = 9;
// Enough senders that one is nearly always waiting when the dialog's thread
// goes back to its message loop.
constexpr int WATCH_THREADS = 4;

[[noreturn]] void Fail(const char* pszWhat)
{
    std::fprintf(stderr, "bench_driver: %s\n", pszWhat);
    std::exit(2);
}

double NowMs()
{
    static const double dTicksPerMs = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(frequency.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / dTicksPerMs;
}

// Polls every millisecond; what does not happen within WAIT_LIMIT_MS fails the run.
template <class Condition>
void WaitUntil(Condition condition, const char* pszWhat)
{
    const double dLimit = NowMs() + WAIT_LIMIT_MS;
    while (!condition()) {
        if (NowMs() > dLimit)
            Fail(pszWhat);
        Sleep(1);
    }
}

class Child {
public:
    explicit Child(std::string strCommandLine, HANDLE hNul = nullptr)
    {
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        if (hNul != nullptr) {
            si.dwFlags = STARTF_USESTDHANDLES;
            si.hStdInput = si.hStdOutput = si.hStdError = hNul;
        }
        if (!CreateProcessA(nullptr, strCommandLine.data(), nullptr, nullptr, hNul != nullptr, 0,
                            nullptr, nullptr, &si, &m_pi))
            Fail("cannot start a program");
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child()
    {
        if (WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(m_pi.hProcess, 1);
        CloseHandle(m_pi.hThread);
        CloseHandle(m_pi.hProcess);
    }

    DWORD Wait() const
    {
        if (WaitForSingleObject(m_pi.hProcess, WAIT_LIMIT_MS) != WAIT_OBJECT_0)
            Fail("a program did not end");
        DWORD lExitCode = 0;
        GetExitCodeProcess(m_pi.hProcess, &lExitCode);
        return lExitCode;
    }

    HWND FindDialog() const
    {
        HWND hDlg = nullptr;
        WaitUntil(
            [&] {
                hDlg = FindWindowA(nullptr, DIALOG_CAPTION);
                DWORD lProcessId = 0;
                GetWindowThreadProcessId(hDlg, &lProcessId);
                return hDlg != nullptr && lProcessId == m_pi.dwProcessId;
            },
            "the dialog did not appear");
        return hDlg;
    }

    // The node name is the last field a load sets.
    HWND WaitLoaded() const
    {
        const HWND hDlg = FindDialog();
        WaitUntil(
            [&] {
                DWORD_PTR lLength = 0;
                return SendMessageTimeoutA(GetDlgItem(hDlg, IDC_ADAPTER_NODE_NAME), WM_GETTEXTLENGTH,
                                           0, 0, SMTO_NORMAL, WAIT_LIMIT_MS, &lLength) != 0 &&
                       lLength > 0;
            },
            "the fields were not loaded");
        return hDlg;
    }

    double PeakWorkingSetKiB() const
    {
        PROCESS_MEMORY_COUNTERS counters = {};
        counters.cb = sizeof counters;
        if (!K32GetProcessMemoryInfo(m_pi.hProcess, &counters, sizeof counters))
            Fail("no memory counters");
        return static_cast<double>(counters.PeakWorkingSetSize) / 1024.0;
    }

private:
    PROCESS_INFORMATION m_pi = {};
};

std::string Quoted(const std::string& str)
{
    return '"' + str + '"';
}

std::string WithAdapter(const std::string& strExe, char cAdapter)
{
    return Quoted(strExe) + " -" + cAdapter;
}

struct ReportSearch {
    HWND hOwner;
    HWND hFound;
};

BOOL CALLBACK MatchReport(HWND hWnd, LPARAM lParam)
{
    auto* pSearch = reinterpret_cast<ReportSearch*>(lParam);
    char acClass[16] = "";
    GetClassNameA(hWnd, acClass, sizeof acClass);
    if (GetWindow(hWnd, GW_OWNER) == pSearch->hOwner && lstrcmpA(acClass, "#32770") == 0) {
        pSearch->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

// The error box: a dialog of the same thread, owned by the utility's dialog.
HWND FindReport(HWND hDlg)
{
    ReportSearch search = {hDlg, nullptr};
    EnumThreadWindows(GetWindowThreadProcessId(hDlg, nullptr), MatchReport,
                      reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

HWND WaitReport(HWND hDlg)
{
    HWND hBox = nullptr;
    WaitUntil([&] { return (hBox = FindReport(hDlg)) != nullptr; }, "no error report appeared");
    return hBox;
}

void DismissAndClose(const Child& child, HWND hDlg, HWND hBox)
{
    PostMessageA(hBox, WM_COMMAND, IDOK, 0);
    WaitUntil([&] { return !IsWindow(hBox); }, "the error report stayed");
    PostMessageA(hDlg, WM_SYSCOMMAND, SC_CLOSE, 0);
    child.Wait();
}

void Click(HWND hDlg, int nButtonId)
{
    PostMessageA(GetDlgItem(hDlg, nButtonId), BM_CLICK, 0, 0);
}

// Asks the adapter field for its text from several threads for as long as it
// runs. Each character seen was shown by one attempt and answered before the
// next attempt replaced it.
class AdapterFieldWatch {
public:
    explicit AdapterFieldWatch(HWND hDlg) : m_hField(GetDlgItem(hDlg, IDC_ADAPTER_NUMBER))
    {
        for (auto& seen : m_abSeen)
            seen = false;
        for (int i = 0; i < WATCH_THREADS; ++i)
            m_threads.emplace_back([this, i] { Watch(m_adLongestMs[i]); });
    }

    // Stops the threads; returns the longest any of them waited for an answer.
    double Stop()
    {
        m_bStop = true;
        for (std::thread& thread : m_threads)
            thread.join();
        return *std::max_element(std::begin(m_adLongestMs), std::end(m_adLongestMs));
    }

    int SeenOf(char cFirst, int nCount) const
    {
        int nSeen = 0;
        for (int i = 0; i < nCount; ++i)
            nSeen += m_abSeen[static_cast<unsigned char>(cFirst + i)] ? 1 : 0;
        return nSeen;
    }

private:
    void Watch(double& dLongestMs)
    {
        dLongestMs = 0;
        while (!m_bStop) {
            char acText[4] = "";
            DWORD_PTR lCopied = 0;
            const double dStart = NowMs();
            if (SendMessageTimeoutA(m_hField, WM_GETTEXT, sizeof acText,
                                    reinterpret_cast<LPARAM>(acText), SMTO_NORMAL, WAIT_LIMIT_MS,
                                    &lCopied) != 0 &&
                lCopied > 0)
                m_abSeen[static_cast<unsigned char>(acText[0])] = true;
            dLongestMs = std::max(dLongestMs, NowMs() - dStart);
        }
    }

    HWND m_hField;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_abSeen[256];
    double m_adLongestMs[WATCH_THREADS] = {};
    std::vector<std::thread> m_threads;
};

std::vector<std::string> RegAddCommands()
{
    RegPath acRegPath;
    CopyPathTemplate(acRegPath);
    PutAdapterChar(acRegPath, BENCH_APPLY_ADAPTER);
    const std::string strAdd = "reg.exe add " + Quoted(std::string("HKLM\\") + acRegPath) + " /f /v ";
    std::vector<std::string> commands;
    for (std::size_t i = 0; i < NUMERIC_PARAMETER_COUNT; ++i)
        commands.push_back(strAdd + NUMERIC_PARAMETERS[i].pszValueName + " /t REG_DWORD /d " +
                           std::to_string(BENCH_VALUES[i]));
    commands.push_back(strAdd + NODE_NAME_VALUE_NAME + " /t REG_SZ /d " + BENCH_NODE_NAME);
    return commands;
}

struct Samples {
    std::vector<double> launch, launchFloor, apply, applyFloor, applyReg, coldProbe, nextProbe,
        longestAnswer, peak, peakFloor;
    int nProbeRuns = 0;
    int nProbesAnsweredThroughout = 0;
};

class Bench {
public:
    Bench(const char* pszVtnetcfg, const char* pszMinimalDialog, const char* pszMinimalApply)
        : m_strVtnetcfg(pszVtnetcfg),
          m_strMinimalDialog(Quoted(pszMinimalDialog)),
          m_strMinimalApply(Quoted(pszMinimalApply)),
          m_regAdd(RegAddCommands())
    {
        SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
        m_hNul = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             &sa, OPEN_EXISTING, 0, nullptr);
        if (m_hNul == INVALID_HANDLE_VALUE)
            Fail("cannot open NUL");
    }

    void Round(Samples& s)
    {
        s.launch.push_back(Launch(WithAdapter(m_strVtnetcfg, BENCH_APPLY_ADAPTER), s.peak));
        s.launchFloor.push_back(Launch(m_strMinimalDialog, s.peakFloor));
        s.apply.push_back(Apply());
        s.applyFloor.push_back(MinimalApply());
        s.applyReg.push_back(RegAdd());
        s.coldProbe.push_back(ColdProbe());
        s.nextProbe.push_back(NextAdapterProbe(s));
    }

private:
    double Launch(const std::string& strCommandLine, std::vector<double>& peak)
    {
        const double dStart = NowMs();
        Child child(strCommandLine);
        const HWND hDlg = child.WaitLoaded();
        const double dMs = NowMs() - dStart;
        peak.push_back(child.PeakWorkingSetKiB());
        PostMessageA(hDlg, WM_SYSCOMMAND, SC_CLOSE, 0);
        child.Wait();
        return dMs;
    }

    double Apply()
    {
        const double dStart = NowMs();
        Child child(WithAdapter(m_strVtnetcfg, BENCH_APPLY_ADAPTER));
        Click(child.WaitLoaded(), IDC_OK);
        child.Wait();
        return NowMs() - dStart;
    }

    double MinimalApply()
    {
        const double dStart = NowMs();
        if (Child(m_strMinimalApply).Wait() != 0)
            Fail("the minimal apply failed");
        return NowMs() - dStart;
    }

    double RegAdd()
    {
        const double dStart = NowMs();
        for (const std::string& strCommand : m_regAdd)
            if (Child(strCommand, m_hNul).Wait() != 0)
                Fail("reg add failed");
        return NowMs() - dStart;
    }

    double ColdProbe()
    {
        const double dStart = NowMs();
        Child child(WithAdapter(m_strVtnetcfg, COLD_PROBE_START));
        const HWND hDlg = child.FindDialog();
        const HWND hBox = WaitReport(hDlg);
        const double dMs = NowMs() - dStart;
        DismissAndClose(child, hDlg, hBox);
        return dMs;
    }

    // Saves adapter A, then probes B to J while the watch asks for the field.
    double NextAdapterProbe(Samples& s)
    {
        Child child(WithAdapter(m_strVtnetcfg, NEXT_ADAPTER_FROM));
        const HWND hDlg = child.WaitLoaded();
        AdapterFieldWatch watch(hDlg);
        const double dStart = NowMs();
        Click(hDlg, IDC_NEXT_ADAPTER);
        const HWND hBox = WaitReport(hDlg);
        const double dMs = NowMs() - dStart;
        s.longestAnswer.push_back(watch.Stop());
        ++s.nProbeRuns;
        if (watch.SeenOf(NEXT_ADAPTER_FROM + 1, PROBE_ATTEMPTS) == PROBE_ATTEMPTS)
            ++s.nProbesAnsweredThroughout;
        DismissAndClose(child, hDlg, hBox);
        return dMs;
    }

    std::string m_strVtnetcfg;
    std::string m_strMinimalDialog;
    std::string m_strMinimalApply;
    std::vector<std::string> m_regAdd;
    HANDLE m_hNul;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 != 0 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void Row(const char* pszMeasure, const std::vector<double>& ours, const char* pszReference,
         const std::vector<double>& reference, const char* pszUnit, const char* pszTarget)
{
    const double dOurs = Median(ours);
    const double dReference = Median(reference);
    std::printf("| %s | %.1f %s | %.1f %s (%s) | %.2fx | %s |\n", pszMeasure, dOurs, pszUnit,
                dReference, pszUnit, pszReference, dOurs / dReference, pszTarget);
}

void PrintTable(const Samples& s, int nRounds)
{
    std::printf("Medians over %d rounds (after one warm-up round); ratio = vtnetcfg / reference.\n\n",
                nRounds);
    std::printf("| Measure | vtnetcfg.exe | Reference | Ratio | Target |\n");
    std::printf("|---|---|---|---|---|\n");
    Row("a. Launch until the fields are loaded", s.launch, "minimal dialog", s.launchFloor, "ms",
        "<= 1.05x");
    Row("b. Full apply: -1, load, OK, exit", s.apply, "minimal five RegSetValueExA", s.applyFloor,
        "ms", "<= 1.10x");
    Row("b. Full apply: -1, load, OK, exit", s.apply, "five reg add", s.applyReg, "ms",
        "<= 0.33x (3x faster)");
    Row("e. Peak working set, fields loaded", s.peak, "minimal dialog", s.peakFloor, "KiB",
        "<= 1.05x");
    std::printf("\n| Probe of 9 failing attempts | Median |\n|---|---|\n");
    std::printf("| c. Start (-B) to the report | %.1f ms |\n", Median(s.coldProbe));
    std::printf("| c. Next Adapter click (from A) to the report | %.1f ms |\n", Median(s.nextProbe));
    std::printf("| c. Longest wait for an answer during the probe | %.1f ms |\n",
                Median(s.longestAnswer));
    std::printf("\nThe adapter field answered between every two attempts (all 9 characters "
                "seen) in %d of %d probes.\n",
                s.nProbesAnsweredThroughout, s.nProbeRuns);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
        Fail("usage: bench_driver VTNETCFG_EXE MINIMAL_DIALOG_EXE MINIMAL_APPLY_EXE ROUNDS");
    const int nRounds = std::atoi(argv[4]);
    if (nRounds < 1)
        Fail("ROUNDS must be at least 1");

    Bench bench(argv[1], argv[2], argv[3]);
    Samples warmUp;
    bench.Round(warmUp);
    Samples samples;
    for (int i = 0; i < nRounds; ++i)
        bench.Round(samples);
    PrintTable(samples, nRounds);
    return samples.nProbesAnsweredThroughout == samples.nProbeRuns ? 0 : 1;
}
