#ifndef VTNETCFG_BENCH_MEASURES_H
#define VTNETCFG_BENCH_MEASURES_H

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// The programs measured, as Windows paths.
struct Programs {
    std::string strVtnetcfg;
    std::string strVtnetctl;
    std::string strMinimalDialog;
    std::string strMinimalWrite;
    std::string strMinimalRead;
    std::string strMinimalApply;
    std::string strMinimalWriteUnrecorded;
};

// Takes one named sample: a time in ms or a peak working set in KiB.
using Record = std::function<void(const char* pszSample, double dValue)>;

// Every measurement of a round, each run once per round. A measurement sets
// up the registry it needs, runs its program and records one or two
// samples; the samples' names are what bench/report.py holds against each
// other.
class Measures {
public:
    explicit Measures(const Programs& programs);
    Measures(const Measures&) = delete;
    Measures& operator=(const Measures&) = delete;
    ~Measures();

    std::size_t Count() const { return m_measures.size(); }
    const char* Name(std::size_t i) const { return m_measures[i].pszName; }
    void Run(std::size_t i, const Record& record) const { m_measures[i].run(record); }

private:
    struct Measure {
        const char* pszName;
        std::function<void(const Record&)> run;
    };

    // The adapters a measurement works on: BENCH_ADAPTER alone, or all of
    // NINE_ADAPTERS, the eight besides it added just before the measurement
    // and removed just after.
    enum class Adapters { ONE, NINE };

    void AddDialogMeasures(const std::string& strCommand, const char* pszLoad, const char* pszPeak,
                           const char* pszApply);
    void AddConsoleMeasure(const char* pszSample, std::string strCommand, Adapters adapters = Adapters::ONE);
    // bFileOnInput: the desired-state file is each command's standard input,
    // as DSC hands a resource its instance.
    void AddWriteMeasure(const char* pszSample, std::vector<std::string> commands,
                         Adapters adapters = Adapters::ONE, bool bFileOnInput = false);
    void AddExitPeakMeasure(const char* pszSample, std::string strCommand);
    double TimeConsole(const std::string& strCommand, bool bFileOnInput = false) const;

    HANDLE m_hNul;
    // The desired-state file of apply and test, written once for the run.
    std::string m_strDesiredFile;
    std::vector<Measure> m_measures;
};

#endif
