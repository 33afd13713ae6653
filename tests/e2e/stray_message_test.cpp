// A load message the program did not ask for, posted from outside as any
// process can post one (0x18000 becomes the same message in the dialog's
// 16-bit dispatch): after a load it must not reload the fields over the
// user's edit; after a probe that spent its budget it must not probe on or
// report again.
#include <windows.h>

#include <gtest/gtest.h>

#include "resources/resource.h"
#include "tests/e2e/driver_registry_tree.h"
#include "tests/e2e/product_session.h"

namespace {

constexpr UINT STRAY_LOAD_MESSAGES[] = {WM_APP, 0x18000};

class StrayMessage : public ::testing::Test {
protected:
    void TearDown() override { RemoveDriverTree(); }
};

TEST_F(StrayMessage, AfterALoadKeepsTheEdits)
{
    BuildDriverTree({{"VTR41NET2\\Parameters", {Dword("MTUSize", 1500)}}});
    const RegistryTree before = ReadDriverTree();
    ProductSession session(ProductExePath(), ProductExePath() + " -2");
    session.AwaitSettled();
    session.SetFieldText(IDC_MTU_SIZE, "1234");
    for (UINT wMsg : STRAY_LOAD_MESSAGES)
        session.Post(wMsg, 0, 0);
    session.Fence();
    EXPECT_EQ(session.FieldText(IDC_MTU_SIZE), "1234");
    EXPECT_EQ(session.Report(), nullptr);
    session.Click(IDC_CANCEL);
    session.AwaitExit();
    EXPECT_EQ(Describe(ReadDriverTree()), Describe(before));
}

TEST_F(StrayMessage, AfterASpentProbeStaysQuiet)
{
    RemoveDriverTree();
    ProductSession session(ProductExePath(), ProductExePath() + " -5");
    session.DismissReport(session.AwaitReport());
    const std::string strAdapter = session.FieldText(IDC_ADAPTER_NUMBER);
    for (UINT wMsg : STRAY_LOAD_MESSAGES)
        session.Post(wMsg, 0, 0);
    session.Fence();
    EXPECT_TRUE(session.Reports().empty());
    EXPECT_EQ(session.FieldText(IDC_ADAPTER_NUMBER), strAdapter);
    session.Click(IDC_CANCEL);
    session.AwaitExit();
}

}  // namespace
