// The key paths a probe forms, from any starting adapter character or, when
// that is NUL, from any "Bind" data: every key that is opened must be the
// Linkage key or a Parameters key of a path-safe adapter character. No
// Parameters key exists, so each probe runs its full budget of advances.
//
// Input: the starting adapter character, the type of "Bind" (its top bit
// gives the registry code page 932's lead bytes), then its data.

#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tests/fakes/controller_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, std::size_t nSize)
{
    FuzzInput input(pbData, nSize);
    ControllerHarness h;
    h.state.cAdapterNumber = static_cast<char>(input.Byte());
    const uint32_t lBindType = input.Byte();
    if ((lBindType & 0x80u) != 0)
        h.registry.isLeadByte = Cp932LeadByte;
    const std::string strBind = input.Rest();
    h.registry.SetValue(LINKAGE_PATH_TEXT, BIND_VALUE_NAME, lBindType,
                        std::vector<unsigned char>(strBind.begin(), strBind.end()));

    ArmLoadingCycle(h.state, h.dialog);
    h.Pump();

    FUZZ_REQUIRE(h.nLoadSteps <= ADAPTER_PROBE_BUDGET);
    for (const std::string& strPath : h.registry.OpenAttempts())
        FUZZ_REQUIRE(IsDriverKeyPath(strPath, h.registry.isLeadByte));
    FUZZ_REQUIRE(h.registry.OpenKeyCount() == 0);
    FUZZ_REQUIRE(h.state.hKey == NO_KEY);
    return 0;
}
