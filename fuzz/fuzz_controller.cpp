// The whole controller on the in-memory registry: registry contents, field
// texts and dialog messages all come from the input. Every registry call is
// checked as it is made: only the driver's keys and the values that belong
// to each; at most one key open; writes only of the five parameters, in
// their registry form. A save that fails a check writes nothing; a save that
// succeeds writes a set that passes every check.
//
// Input: a sequence of operations, each a letter and its argument bytes
// (texts and data are a length byte and that many bytes):
//   K c           add the Parameters key of adapter c
//   L             add the Linkage key
//   V c n t data  store value n (0-4, the parameters in order) in adapter c's key
//   B t data      store "Bind" in the Linkage key
//   D c           refuse opens of adapter c's key
//   W n code      fail writes of value n with the code
//   S text        start: the adapter from this argument text, then the first load
//   T f text      type the text into field f (0-4)
//   O N C X       OK, Next Adapter, Cancel, Close
// Other bytes are skipped. Messages before S, and everything after the
// dialog has ended, are ignored, and so is every byte after the first
// INPUT_MAX_BYTES.

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "controller/adapter_argument.h"
#include "controller/commands.h"
#include "controller/loading_cycle.h"
#include "fuzz/fuzz_support.h"
#include "params/parameter_checks.h"
#include "tests/fakes/memory_registry.h"
#include "tests/fakes/recording_dialog.h"

namespace {

// Room for every operation and several loads and saves, and short enough for
// a million sequences in ten minutes here, where inputs of up to 4096 bytes
// made 0.6 million. scripts/fuzz.sh gives it to libFuzzer as -max_len.
constexpr std::size_t INPUT_MAX_BYTES = 160;

int ParameterField(std::size_t i)
{
    return PARAMETERS[i].nFieldId;
}

// Checks each call against the driver's layout before the in-memory registry answers it.
class CheckingRegistry final : public RegistryAccess {
public:
    MemoryRegistry memory;
    int nWriteCalls = 0;

    // The path of the open key, or empty for none.
    std::string OpenPath(RegKey hKey) const
    {
        const auto open = m_open.find(hKey);
        return open == m_open.end() ? std::string() : open->second;
    }

    uint32_t OpenKey(const char* pszPath, KeyAccess access, RegKey* phKey) override
    {
        FUZZ_REQUIRE(IsDriverKeyPath(pszPath, memory.isLeadByte));
        FUZZ_REQUIRE(access == KeyAccess::All);
        FUZZ_REQUIRE(m_open.empty());
        const uint32_t lReturnCode = memory.OpenKey(pszPath, access, phKey);
        if (lReturnCode == RESULT_SUCCESS)
            m_open[*phKey] = pszPath;
        return lReturnCode;
    }

    uint32_t ReadAnsiValue(RegKey hKey, const char* pszName, uint32_t* plType, void* pData,
                       uint32_t* plSize) override
    {
        const std::string strPath = OpenPath(hKey);
        FUZZ_REQUIRE(!strPath.empty());
        if (strPath == LINKAGE_KEY_PATH)
            FUZZ_REQUIRE(std::string(pszName) == BIND_VALUE_NAME);
        else
            FUZZ_REQUIRE(IsParameterName(pszName));
        return memory.ReadAnsiValue(hKey, pszName, plType, pData, plSize);
    }

    uint32_t WriteValue(RegKey hKey, const char* pszName, uint32_t lType, const void* pData,
                        uint32_t lSize) override
    {
        ++nWriteCalls;
        const std::string strPath = OpenPath(hKey);
        FUZZ_REQUIRE(hKey == NO_KEY || (!strPath.empty() && strPath != LINKAGE_KEY_PATH));
        const std::string strName = pszName;
        FUZZ_REQUIRE(IsParameterName(strName));
        if (strName == ParameterValueName(NODE_NAME_INDEX)) {
            FUZZ_REQUIRE(lType == VALUE_TYPE_SZ && lSize >= 1 && lSize <= NODE_NAME_SIZE);
            FUZZ_REQUIRE(static_cast<const char*>(pData)[lSize - 1] == '\0');
        } else {
            FUZZ_REQUIRE(lType == VALUE_TYPE_DWORD && lSize == 4);
        }
        return memory.WriteValue(hKey, pszName, lType, pData, lSize);
    }

    // The dialog never deletes a value.
    uint32_t DeleteValue(RegKey, const char*) override
    {
        FUZZ_REQUIRE(false);
        return RESULT_ACCESS_DENIED;
    }

    void CloseKey(RegKey hKey) override
    {
        m_open.erase(hKey);
        memory.CloseKey(hKey);
    }

    LeadByteTest LeadBytes() const override { return memory.isLeadByte; }
    CharacterTest Characters() const override { return memory.Characters(); }

private:
    std::map<RegKey, std::string> m_open;
};

class Session {
public:
    explicit Session(FuzzInput& input) : m_input(input) {}

    void Run()
    {
        while (!m_input.Empty() && !Ended())
            Step(static_cast<char>(m_input.Byte()));
    }

private:
    bool Ended() const { return m_dialog.bDestroyed || m_dialog.endResult.has_value(); }

    std::string Text() { return m_input.Bytes(m_input.Byte()); }

    std::vector<unsigned char> Data()
    {
        const std::string str = Text();
        return std::vector<unsigned char>(str.begin(), str.end());
    }

    std::size_t ParameterIndex() { return m_input.Byte() % PARAMETER_COUNT; }

    std::string AdapterPath() { return ParametersPath(static_cast<char>(m_input.Byte())); }

    void Step(char chOp)
    {
        MemoryRegistry& memory = m_registry.memory;
        switch (chOp) {
        case 'K':
            memory.AddKey(AdapterPath());
            break;
        case 'L':
            memory.AddKey(LINKAGE_PATH_TEXT);
            break;
        case 'V': {
            const std::string strPath = AdapterPath();
            const char* pszName = ParameterValueName(ParameterIndex());
            const uint32_t lType = m_input.Byte();
            memory.SetValue(strPath, pszName, lType, Data());
            break;
        }
        case 'B': {
            const uint32_t lType = m_input.Byte();
            memory.SetValue(LINKAGE_PATH_TEXT, BIND_VALUE_NAME, lType, Data());
            break;
        }
        case 'D':
            memory.DenyAccess(AdapterPath());
            break;
        case 'W': {
            const char* pszName = ParameterValueName(ParameterIndex());
            memory.FailWrites(pszName, m_input.Byte() + 1u);  // never the success code
            break;
        }
        case 'S':
            Start(ExactText(Text()).get());
            break;
        case 'T': {
            const int nField = ParameterField(ParameterIndex());
            // A control holds no NUL: its text ends at the first one.
            const std::string strText = Text();
            if (m_bStarted)
                m_dialog.fields[nField] = ExactText(strText).get();
            break;
        }
        case 'O':
            Save(RunOkCommand);
            break;
        case 'N':
            Save(RunNextAdapterCommand);
            break;
        case 'C':
            if (m_bStarted)
                RunCancelCommand(m_state, m_registry, m_dialog);
            break;
        case 'X':
            if (m_bStarted)
                RunCloseCommand(m_dialog);
            break;
        }
        CheckState();
    }

    void Start(const char* pszArgument)
    {
        if (m_bStarted)
            return;
        m_bStarted = true;
        m_state.cAdapterNumber = GetAdapterNumber(pszArgument);
        ArmLoadingCycle(m_state, m_dialog);
        Pump();
    }

    // The message loop: each posted load request in turn, with a fresh path.
    void Pump()
    {
        while (m_dialog.nPendingLoads > 0) {
            --m_dialog.nPendingLoads;
            RegPath acRegPath;
            CopyPathTemplate(acRegPath);
            RunLoadStep(m_state, m_registry, m_dialog, acRegPath);
            FUZZ_REQUIRE(m_dialog.nPendingLoads <= 1);
            CheckState();
        }
    }

    using SaveCommand = void (*)(ControllerState&, RegistryAccess&, DialogOps&);

    void Save(SaveCommand pfnCommand)
    {
        if (!m_bStarted)
            return;
        const std::size_t nReports = m_dialog.reports.size();
        const int nWriteCalls = m_registry.nWriteCalls;
        const std::size_t nWrites = m_registry.memory.Writes().size();
        const RegKey hKey = m_state.hKey;
        const std::string strKeyPath = m_registry.OpenPath(hKey);
        pfnCommand(m_state, m_registry, m_dialog);

        if (m_dialog.reports.size() == nReports) {
            ExpectValidSetWritten(strKeyPath, nWrites);
        } else {
            FUZZ_REQUIRE(m_dialog.reports.size() == nReports + 1);
            const RecordingDialog::Report& report = m_dialog.reports.back();
            if (!report.bFormatted)
                FUZZ_REQUIRE(m_registry.nWriteCalls == nWriteCalls);
            else
                FUZZ_REQUIRE(report.nStringId == IDS_SET_PARAMETER_ERROR);
            FUZZ_REQUIRE(m_state.hKey == hKey);  // a failed save leaves the key open
        }
        Pump();
    }

    void ExpectValidSetWritten(const std::string& strKeyPath, std::size_t nWritesBefore)
    {
        FUZZ_REQUIRE(!strKeyPath.empty());
        const auto& writes = m_registry.memory.Writes();
        FUZZ_REQUIRE(writes.size() == nWritesBefore + PARAMETER_COUNT);
        IpParameterSet set{};
        for (std::size_t i = 0; i < NUMERIC_PARAMETER_COUNT; ++i) {
            const MemoryRegistry::Write& write = writes[nWritesBefore + i];
            FUZZ_REQUIRE(write.strName == ParameterValueName(i));
            FUZZ_REQUIRE(write.strPath == strKeyPath);
            NumberOf(set, i) = DwordOf(write.value.abData);
        }
        const MemoryRegistry::Write& name = writes[nWritesBefore + NUMERIC_PARAMETER_COUNT];
        FUZZ_REQUIRE(name.strName == ParameterValueName(NODE_NAME_INDEX));
        const auto lCharCount = static_cast<uint32_t>(name.value.abData.size() - 1);
        FUZZ_REQUIRE(CheckParameterSet(set, lCharCount) == CHECKS_PASSED);
    }

    // One key at most, and it is always the loaded adapter's Parameters key.
    void CheckState()
    {
        const std::size_t nOpen = m_registry.memory.OpenKeyCount();
        FUZZ_REQUIRE(nOpen == (m_state.hKey == NO_KEY ? 0u : 1u));
        if (m_state.hKey != NO_KEY)
            FUZZ_REQUIRE(m_registry.OpenPath(m_state.hKey) == ParametersPath(m_state.cAdapterNumber));
    }

    FuzzInput& m_input;
    ControllerState m_state;
    CheckingRegistry m_registry;
    RecordingDialog m_dialog;
    bool m_bStarted = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, std::size_t nSize)
{
    FuzzInput input(pbData, std::min(nSize, INPUT_MAX_BYTES));
    Session(input).Run();
    return 0;
}
