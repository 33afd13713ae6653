// Real input: keys and clicks that go through the X server (xdotool) into
// Wine's input queue, as a user's do. real-input.sh runs these tests: it
// performs each "xdotool ..." line that a test appends to the file named by
// E2E_REQUEST_FILE and acknowledges it by appending a line to the file named
// by E2E_ACK_FILE. Files both ways, not the test's output: that reaches its
// reader only once the test program has ended.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "resources/resource.h"
#include "tests/e2e/driver_registry_tree.h"
#include "tests/e2e/product_session.h"

namespace {

constexpr DWORD ACK_TIMEOUT_MS = 20000;

class RealInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* pszAck = std::getenv("E2E_ACK_FILE");
        const char* pszRequest = std::getenv("E2E_REQUEST_FILE");
        ASSERT_TRUE(pszAck != nullptr && pszRequest != nullptr) << "run by real-input.sh, which performs the input";
        strAckFile = WindowsPath(pszAck);
        strRequestFile = WindowsPath(pszRequest);
        BuildDriverTree({{"VTR41NET2\\Parameters", {Dword("MTUSize", 1500), Dword("BufferCount", 16)}}});
        before = ReadDriverTree();
    }
    void TearDown() override
    {
        pSession.reset();
        RemoveDriverTree();
    }

    // The utility on adapter 2, loaded, with the X input focus on its dialog.
    ProductSession& StartFocused()
    {
        pSession = std::make_unique<ProductSession>(ProductExePath(), COMMAND_LINE);
        pSession->AwaitSettled();
        FocusDialog();
        return *pSession;
    }

    // Has the script perform the input and waits until it has.
    void Xdotool(const std::string& strArguments)
    {
        const std::size_t nDone = Acknowledged().size();
        std::ofstream(strRequestFile, std::ios::binary | std::ios::app) << "xdotool " << strArguments << "\n";
        const ULONGLONG ullEnd = GetTickCount64() + ACK_TIMEOUT_MS;
        std::string strAcks;
        while ((strAcks = Acknowledged()).size() == nDone) {
            if (GetTickCount64() > ullEnd)
                throw std::runtime_error("the input was not performed: " + strArguments);
            Sleep(20);
        }
        if (strAcks.substr(nDone) != "ok\n")
            throw std::runtime_error("xdotool " + strArguments + " failed");
    }

    // Real keys go to the X window that has the input focus: the dialog's.
    void FocusDialog() { Xdotool("search --sync --name '^Vantrel IP Configuration Utility$' windowfocus"); }

    void ClickInto(const ProductSession& session, int nId)
    {
        RECT rc;
        GetWindowRect(session.Control(nId), &rc);
        Xdotool("mousemove --sync " + std::to_string((rc.left + rc.right) / 2) + " " +
                std::to_string((rc.top + rc.bottom) / 2) + " click 1");
    }

    std::string Acknowledged() const
    {
        std::ifstream file(strAckFile, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    const std::string COMMAND_LINE = "\"" + ProductExePath() + "\" -2";
    std::string strAckFile;
    std::string strRequestFile;
    RegistryTree before;
    std::unique_ptr<ProductSession> pSession;
};

TEST_F(RealInput, TypeTabAndSpaceOnOkSaves)
{
    ProductSession& session = StartFocused();
    session.SetFieldText(IDC_MTU_SIZE, "");
    ClickInto(session, IDC_MTU_SIZE);
    Xdotool("type --delay 50 1400");
    Xdotool("key Tab");
    session.Fence();
    EXPECT_EQ(session.FieldText(IDC_MTU_SIZE), "1400");
    EXPECT_EQ(session.FocusId(), IDC_BUFFER_COUNT);
    Xdotool("key Tab Tab Tab Tab");
    session.Fence();
    ASSERT_EQ(session.FocusId(), IDC_OK);
    Xdotool("key space");
    session.AwaitExit();
    const RegistryTree after = ReadDriverTree();
    EXPECT_EQ(after.at("VTR41NET2\\Parameters").at("MTUSize").strBytes, std::string("\x78\x05\0\0", 4));
    EXPECT_EQ(after.at("VTR41NET2\\Parameters").size(), 5u);
}

// As a user enters a name: Shift+Tab back from OK into the node name field,
// sixteen of the widest letter, Tab, Space. The field scrolls, so all land.
TEST_F(RealInput, SixteenWideLettersTypedIntoTheNodeNameAreSaved)
{
    const std::string strName(16, 'W');
    ProductSession& session = StartFocused();
    Xdotool("key shift+Tab");
    session.Fence();
    ASSERT_EQ(session.FocusId(), IDC_ADAPTER_NODE_NAME);
    Xdotool("type --delay 50 " + strName);
    Xdotool("key Tab");
    session.Fence();
    EXPECT_EQ(session.FieldText(IDC_ADAPTER_NODE_NAME), strName);
    ASSERT_EQ(session.FocusId(), IDC_OK);
    Xdotool("key space");
    session.AwaitExit();
    const StoredValue saved = ReadDriverTree().at("VTR41NET2\\Parameters").at("AdapterNodeName");
    EXPECT_EQ(saved.dwType, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(saved.strBytes, strName + '\0');  // 17 bytes: the name and its terminator
}

TEST_F(RealInput, EnterOnFocusedCancelEnds)
{
    ProductSession& session = StartFocused();
    session.SetFieldText(IDC_MTU_SIZE, "1400");
    Xdotool("key Tab");
    session.Fence();
    ASSERT_EQ(session.FocusId(), IDC_CANCEL);
    Xdotool("key Return");
    session.AwaitExit();
    EXPECT_EQ(Describe(ReadDriverTree()), Describe(before));
}

TEST_F(RealInput, EscapeDoesNothingAltF4EndsWith1)
{
    ProductSession& session = StartFocused();
    session.SetFieldText(IDC_MTU_SIZE, "1400");
    Xdotool("key Escape");
    session.Fence();
    session.Fence();  // and what the key itself posted
    ASSERT_TRUE(session.Running());
    EXPECT_EQ(session.Report(), nullptr);
    EXPECT_EQ(session.FieldText(IDC_MTU_SIZE), "1400");
    Xdotool("key alt+F4");
    EXPECT_EQ(session.AwaitExit(), 1u);
    EXPECT_EQ(Describe(ReadDriverTree()), Describe(before));
}

}  // namespace
