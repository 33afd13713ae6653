// The whole utility under a real Win32 implementation, one table of
// scenarios: each prepares the driver's registry, starts vtnetcfg.exe with a
// command line, drives its dialog from outside and, once the program has
// ended, finds in the registry exactly the writes it expects.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "resources/resource.h"
#include "tests/e2e/driver_registry_tree.h"
#include "tests/e2e/logo_pixels.h"
#include "tests/e2e/product_session.h"

namespace {

constexpr const char* NODE_NAME = "NODE-0123456789A";  // 16 characters, as a save needs
constexpr const char* NAME_31 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234";
constexpr const char* NAME_32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
// The widest letter, as many as a name needs: wider than the node name field.
const std::string WIDE_NAME(16, 'W');
constexpr DWORD ERROR_CODE_MISSING = 2;
constexpr DWORD ERROR_CODE_DENIED = 5;
constexpr DWORD ERROR_CODE_INVALID_DATA = 13;
constexpr DWORD ERROR_CODE_MORE_DATA = 234;

// The adapter field, then the five parameter fields in their save order.
constexpr std::array<int, 6> FIELD_IDS = {IDC_ADAPTER_NUMBER, IDC_MTU_SIZE,         IDC_BUFFER_COUNT,
                                          IDC_BUFFER_SIZE,    IDC_HEADER_SPLIT_SIZE, IDC_ADAPTER_NODE_NAME};
using Fields = std::array<std::string, 6>;
using Typed = std::array<std::string, 5>;  // the five parameter fields

struct Step {
    std::string strWhat;
    std::function<void(ProductSession&)> run;
};

struct Write {
    std::string strPath;
    FixtureValue value;
};

struct Scenario {
    std::string strName;
    std::vector<FixtureKey> fixture;
    std::vector<Step> steps;
    std::vector<Write> writes;
    // "{exe}" stands for the program's path.
    std::string strCommandLine = "\"{exe}\" -2";
    // Where the program is copied to and started from; its build path when empty.
    std::string strExeCopy;
    // Keys that a step deletes from outside, so absent at the end.
    std::vector<std::string> deletedKeys;
};

void PrintTo(const Scenario& scenario, std::ostream* pOut)
{
    *pOut << scenario.strName;
}

std::string ParametersPath(char cAdapter)
{
    return std::string("VTR41NET") + cAdapter + "\\Parameters";
}

FixtureKey Adapter(char cAdapter, std::vector<FixtureValue> values)
{
    return {ParametersPath(cAdapter), std::move(values)};
}

std::vector<FixtureValue> NumbersAndName(DWORD lMtu, DWORD lCount, DWORD lSize, DWORD lSplit,
                                         const std::string& strName)
{
    return {Dword("MTUSize", lMtu), Dword("BufferCount", lCount), Dword("BufferSize", lSize),
            Dword("HeaderSplitSize", lSplit), Text("AdapterNodeName", strName)};
}

FixtureKey StandardAdapter(char cAdapter)
{
    return Adapter(cAdapter, NumbersAndName(1500, 16, 2048, 128, NODE_NAME));
}

Fields StandardFields(char cAdapter)
{
    return {std::string(1, cAdapter), "1500", "16", "2048", "128", NODE_NAME};
}

FixtureKey Binding(const std::string& strBytes, DWORD dwType = REG_MULTI_SZ)
{
    return {"VTR41NET\\Linkage", {Raw("Bind", dwType, strBytes)}};
}

FixtureKey Refused(FixtureKey key)
{
    key.bRefuseFullAccess = true;
    return key;
}

// What a successful save of these field texts leaves in the adapter's key.
std::vector<Write> SavedWrites(char cAdapter, const Typed& typed)
{
    const std::vector<FixtureValue> values =
        NumbersAndName(std::stoul(typed[0]), std::stoul(typed[1]), std::stoul(typed[2]),
                       std::stoul(typed[3]), typed[4]);
    std::vector<Write> writes;
    for (const FixtureValue& value : values)
        writes.push_back({ParametersPath(cAdapter), value});
    return writes;
}

std::string Joined(const Fields& fields)
{
    std::string strText;
    for (const std::string& strField : fields)
        strText += "'" + strField + "' ";
    return strText;
}

void ExpectNoReport(const ProductSession& session)
{
    const HWND hBox = session.Report();
    EXPECT_EQ(hBox, nullptr) << "unexpected report: "
                             << ProductSession::ReportText(hBox);
}

void ExpectFields(const ProductSession& session, const Fields& fields)
{
    for (std::size_t i = 0; i < FIELD_IDS.size(); ++i)
        EXPECT_EQ(session.FieldText(FIELD_IDS[i]), fields[i]) << "field " << FIELD_IDS[i];
}

Fields ShownFields(const ProductSession& session)
{
    Fields fields;
    for (std::size_t i = 0; i < FIELD_IDS.size(); ++i)
        fields[i] = session.FieldText(FIELD_IDS[i]);
    return fields;
}

// Reads, checks and dismisses the report box; returns its text.
std::string TakeReport(const ProductSession& session)
{
    const HWND hBox = session.AwaitReport();
    const std::string strText = ProductSession::ReportText(hBox);
    EXPECT_EQ(ProductSession::WindowText(hBox), "") << "the caption of a report";
    session.DismissReport(hBox);
    return strText;
}

std::string OpenKeyReportText(const char* pszFormat, DWORD dwCode, int nLine = 0)
{
    char acText[256];
    wsprintfA(acText, pszFormat, static_cast<int>(dwCode), nLine);
    return acText;
}

// The open-key report with this result code; returns the line number it shows.
int TakeOpenKeyReport(const ProductSession& session, DWORD dwCode)
{
    const std::string strText = TakeReport(session);
    // The line number is the text's last number, after what the code fills in.
    const std::string strFormat = ProductString(IDS_OPEN_KEY_ERROR);
    const std::string strHead =
        OpenKeyReportText(strFormat.substr(0, strFormat.rfind("%d")).c_str(), dwCode);
    const std::size_t nDigits =
        strText.compare(0, strHead.size(), strHead) == 0 ? strText.find_first_not_of("0123456789", strHead.size()) : 0;
    const int nLine = nDigits > strHead.size() ? std::stoi(strText.substr(strHead.size())) : 0;
    EXPECT_EQ(strText, OpenKeyReportText(strFormat.c_str(), dwCode, nLine)) << "201 with " << dwCode;
    EXPECT_GT(nLine, 0) << strText;
    return nLine;
}

// ---- Steps -----------------------------------------------------------------

Step Loaded(const Fields& fields)
{
    return {"loaded " + Joined(fields), [fields](ProductSession& session) {
                session.AwaitSettled();
                ExpectNoReport(session);
                ExpectFields(session, fields);
                EXPECT_EQ(session.FocusId(), IDC_OK) << "focus after a load";
            }};
}

Step Shows(const Fields& fields)
{
    return {"shows " + Joined(fields), [fields](ProductSession& session) {
                ExpectNoReport(session);
                ExpectFields(session, fields);
            }};
}

Step Reports(int nStringId)
{
    return {"reports " + std::to_string(nStringId), [nStringId](ProductSession& session) {
                EXPECT_EQ(TakeReport(session), ProductString(nStringId));
            }};
}

Step ReportsOpenKey(DWORD dwCode)
{
    return {"reports 201 with " + std::to_string(dwCode),
            [dwCode](ProductSession& session) { TakeOpenKeyReport(session, dwCode); }};
}

Step Set(int nId, const std::string& strText)
{
    return {"sets " + std::to_string(nId) + " to '" + strText + "'",
            [nId, strText](ProductSession& session) { session.SetFieldText(nId, strText); }};
}

// One WM_CHAR per character, as typing delivers them.
Step Types(int nId, const std::string& strText)
{
    return {"types '" + strText + "' into " + std::to_string(nId), [nId, strText](ProductSession& session) {
                for (char ch : strText)
                    session.PostChar(nId, ch);
            }};
}

Step SetAll(const Typed& typed)
{
    return {"sets the five fields", [typed](ProductSession& session) {
                for (std::size_t i = 0; i < typed.size(); ++i)
                    session.SetFieldText(FIELD_IDS[i + 1], typed[i]);
            }};
}

Step Press(int nId)
{
    return {"presses " + std::to_string(nId), [nId](ProductSession& session) { session.Click(nId); }};
}

// Posts the message; then the program must be as it was: running, no report,
// the same field texts.
Step Ignores(const std::string& strWhat, std::function<void(ProductSession&)> act)
{
    return {"ignores " + strWhat, [act](ProductSession& session) {
                const Fields before = ShownFields(session);
                act(session);
                session.Fence();  // and whatever the message itself posted
                ASSERT_TRUE(session.Running());
                ExpectNoReport(session);
                ExpectFields(session, before);
            }};
}

Step IgnoresMessage(const std::string& strWhat, UINT wMsg, WPARAM wParam, LPARAM lParam = 0)
{
    return Ignores(strWhat, [=](ProductSession& session) { session.Post(wMsg, wParam, lParam); });
}

Step PostsToDialog(const std::string& strWhat, UINT wMsg, WPARAM wParam)
{
    return {"posts " + strWhat, [=](ProductSession& session) { session.Post(wMsg, wParam, 0); }};
}

Step Ends(std::optional<DWORD> dwStatus = std::nullopt)
{
    return {"ends", [dwStatus](ProductSession& session) {
                const DWORD dwExit = session.AwaitExit();
                if (dwStatus) {
                    EXPECT_EQ(dwExit, *dwStatus) << "exit status";
                }
            }};
}

Step Refuses(const std::string& strPath)
{
    return {"refuses full access to " + strPath,
            [strPath](ProductSession&) { RefuseFullAccess(strPath); }};
}

Step Deletes(const std::string& strPath)
{
    return {"deletes " + strPath, [strPath](ProductSession&) { DeleteKey(strPath); }};
}

Step TabsThrough(const std::vector<int>& order)
{
    return {"tabs through the controls", [order](ProductSession& session) {
                std::vector<int> visited;
                for (std::size_t i = 0; i < order.size(); ++i) {
                    session.PostKey(VK_TAB);
                    visited.push_back(session.FocusId());
                }
                EXPECT_EQ(visited, order);
            }};
}

Step PaintsLogo()
{
    return {"paints the logo", [](ProductSession& session) {
                EXPECT_EQ(LogoPixelsDiffering(session.Dialog()), 0);
            }};
}

// The report's modal loop must hand a paint of the dialog to the logo painter
// and do nothing more: same box, same fields, the logo drawn again.
Step RepaintsUnderReport(int nStringId)
{
    return {"repaints under report " + std::to_string(nStringId), [nStringId](ProductSession& session) {
                const HWND hBox = session.AwaitReport();
                const Fields before = ShownFields(session);
                session.Repaint();
                session.Fence();
                EXPECT_EQ(LogoPixelsDiffering(session.Dialog()), 0);
                EXPECT_EQ(session.Reports(), std::vector<HWND>{hBox});
                EXPECT_EQ(ProductSession::ReportText(hBox), ProductString(nStringId));
                ExpectFields(session, before);
            }};
}

// ---- The table -------------------------------------------------------------

const std::vector<Write> NOTHING_WRITTEN;
const Fields EMPTY_FIELDS = {"", "", "", "", "", ""};
const Typed VALID_TYPED = {"1400", "20", "4096", "64", NODE_NAME};

// A save of the typed texts on adapter 2: the report it must show, or none
// when every check passes and OK writes all five values and ends.
Scenario SaveScenario(const std::string& strName, const Typed& typed, std::optional<int> nReport)
{
    Scenario scenario{"save_" + strName, {StandardAdapter('2')}, {}};
    scenario.steps = {Loaded(StandardFields('2')), SetAll(typed), Press(IDC_OK)};
    if (nReport) {
        Fields kept = {"2"};
        std::copy(typed.begin(), typed.end(), kept.begin() + 1);
        scenario.steps.insert(scenario.steps.end(),
                              {Reports(*nReport), Shows(kept), Press(IDC_CANCEL), Ends()});
    } else {
        scenario.steps.push_back(Ends());
        scenario.writes = SavedWrites('2', typed);
    }
    return scenario;
}

// Loads adapter 2 with these stored values and shows these texts.
Scenario LoadScenario(const std::string& strName, std::vector<FixtureValue> stored, const Fields& shown)
{
    return {"load_" + strName,
            {Adapter('2', std::move(stored))},
            {Loaded(shown), Press(IDC_CANCEL), Ends()},
            NOTHING_WRITTEN};
}

// After a load with an edit made, the message must change nothing.
Scenario IgnoredScenario(const std::string& strName, Step ignored)
{
    return {"ignores_" + strName,
            {StandardAdapter('2')},
            {Loaded(StandardFields('2')), Set(IDC_MTU_SIZE, "1400"), std::move(ignored),
             Press(IDC_CANCEL), Ends()},
            NOTHING_WRITTEN};
}

std::vector<Scenario> AllScenarios()
{
    const std::string strBind3 = std::string("\\Device\\VTR41NET3") + '\0' + '\0';
    const std::string strBind2 = std::string("\\Device\\VTR41NET2") + '\0' + '\0';
    const std::string strNulAt16 = std::string("\\Device\\VTR41NET") + '\0' + "2" + '\0' + '\0';
    const std::string strBackslashAt16 = std::string("\\Device\\VTR41NET\\2") + '\0' + '\0';
    const std::string strQuotedDir = "C:\\vt-net cfg\\vtnetcfg.exe";
    std::vector<FixtureKey> allRefused;
    for (char cAdapter = '1'; cAdapter <= '9'; ++cAdapter)
        allRefused.push_back(Refused(StandardAdapter(cAdapter)));

    std::vector<Scenario> table = {
        // Argument forms.
        {"argument_dash_2", {StandardAdapter('2'), StandardAdapter('3')},
         {Loaded(StandardFields('2')), Press(IDC_CANCEL), Ends()}, NOTHING_WRITTEN},
        {"argument_after_quoted_name_with_space_and_dash", {StandardAdapter('4')},
         {Loaded(StandardFields('4')), Press(IDC_CANCEL), Ends()}, NOTHING_WRITTEN,
         "\"{exe}\" -4", strQuotedDir},
        {"argument_right_after_quoted_name", {StandardAdapter('4')},
         {Loaded(StandardFields('4')), Press(IDC_CANCEL), Ends()}, NOTHING_WRITTEN,
         "\"{exe}\"-4", strQuotedDir},
        {"argument_after_tabs_and_control_bytes", {StandardAdapter('3')},
         {Loaded(StandardFields('3')), Press(IDC_CANCEL), Ends()}, NOTHING_WRITTEN,
         "\"{exe}\"\t\x01\x1f\t-3"},
        {"argument_after_unquoted_name_and_tab", {StandardAdapter('3')},
         {Loaded(StandardFields('3')), Press(IDC_CANCEL), Ends()}, NOTHING_WRITTEN,
         "{exe}\t\x02 -3"},
        // The unquoted name ends at its space; the dash in the rest counts.
        {"argument_from_unquoted_name_with_space", {StandardAdapter('5'), Binding(strBind2), StandardAdapter('2')},
         {Loaded(StandardFields('5')), Press(IDC_CANCEL), Ends()}, NOTHING_WRITTEN,
         "{exe}", "C:\\vt cfg-5\\vtnetcfg.exe"},
        // Bytes from 0x80 up belong to the name, so its dash does not count.
        {"argument_none_after_unquoted_name_with_high_byte",
         {StandardAdapter('7'), Binding(strBind2), StandardAdapter('2')},
         {Loaded(StandardFields('2')), Press(IDC_CANCEL), Ends()}, NOTHING_WRITTEN,
         "{exe}", "C:\\vt\xe9-7\\vtnetcfg.exe"},

        // Discovery from "Bind".
        {"discovery_bind_names_3", {Binding(strBind3), StandardAdapter('2'), StandardAdapter('3')},
         {Loaded(StandardFields('3')), Press(IDC_CANCEL), Ends()}, NOTHING_WRITTEN, "\"{exe}\""},
        {"discovery_linkage_missing", {StandardAdapter('2')},
         {ReportsOpenKey(ERROR_CODE_MISSING), Shows(EMPTY_FIELDS), Press(IDC_CANCEL), Ends()},
         NOTHING_WRITTEN, "\"{exe}\""},
        {"discovery_linkage_refused", {Refused(Binding(strBind2)), StandardAdapter('2')},
         {ReportsOpenKey(ERROR_CODE_DENIED), Shows(EMPTY_FIELDS), Press(IDC_CANCEL), Ends()},
         NOTHING_WRITTEN, "\"{exe}\""},
        {"discovery_bind_missing", {{"VTR41NET\\Linkage", {}}, StandardAdapter('2')},
         {ReportsOpenKey(ERROR_CODE_MISSING), Shows(EMPTY_FIELDS), Press(IDC_CANCEL), Ends()},
         NOTHING_WRITTEN, "\"{exe}\""},
        // Nine adapters, the most the driver binds: the first entry's is edited.
        {"discovery_bind_of_nine_entries",
         {Binding(BindList("812345679")), StandardAdapter('1'), StandardAdapter('8')},
         {Loaded(StandardFields('8')), SetAll(VALID_TYPED), Press(IDC_OK), Ends()},
         SavedWrites('8', VALID_TYPED), "\"{exe}\""},
        {"discovery_bind_over_nine_entries",
         {Binding(std::string(164, '2'), REG_BINARY), StandardAdapter('2')},
         {ReportsOpenKey(ERROR_CODE_MORE_DATA), Shows(EMPTY_FIELDS), Press(IDC_CANCEL), Ends()},
         NOTHING_WRITTEN, "\"{exe}\""},
        // No key stays open after a failed Bind: a save afterwards writes nowhere.
        {"discovery_bind_nul_at_16", {Binding(strNulAt16), StandardAdapter('2')},
         {ReportsOpenKey(ERROR_CODE_INVALID_DATA), Shows(EMPTY_FIELDS), SetAll(VALID_TYPED),
          Press(IDC_OK), Reports(IDS_SET_PARAMETER_ERROR), Press(IDC_CANCEL), Ends()},
         NOTHING_WRITTEN, "\"{exe}\""},
        {"discovery_bind_backslash_at_16", {Binding(strBackslashAt16), StandardAdapter('2')},
         {ReportsOpenKey(ERROR_CODE_INVALID_DATA), Shows(EMPTY_FIELDS), Press(IDC_CANCEL), Ends()},
         NOTHING_WRITTEN, "\"{exe}\""},
        {"discovery_bind_shorter_than_17", {Binding("\\Device\\VTR41NET", REG_BINARY), StandardAdapter('2')},
         {ReportsOpenKey(ERROR_CODE_INVALID_DATA), Shows(EMPTY_FIELDS), SetAll(VALID_TYPED),
          Press(IDC_OK), Reports(IDS_SET_PARAMETER_ERROR), Press(IDC_CANCEL), Ends()},
         NOTHING_WRITTEN, "\"{exe}\""},

        // Probes.
        {"probe_from_5_finds_7", {StandardAdapter('7')},
         {Loaded(StandardFields('7')), Press(IDC_CANCEL), Ends()}, NOTHING_WRITTEN, "\"{exe}\" -5"},
        {"probe_from_1_finds_none", {},
         {ReportsOpenKey(ERROR_CODE_MISSING), Shows({"9", "", "", "", "", ""}), Press(IDC_CANCEL), Ends()},
         NOTHING_WRITTEN, "\"{exe}\" -1"},
        {"probe_from_5_ends_on_4", {},
         {ReportsOpenKey(ERROR_CODE_MISSING), Shows({"4", "", "", "", "", ""}), Press(IDC_CANCEL), Ends()},
         NOTHING_WRITTEN, "\"{exe}\" -5"},
        {"probe_from_0_ends_on_8", {StandardAdapter('9')},
         {ReportsOpenKey(ERROR_CODE_MISSING), Shows({"8", "", "", "", "", ""}), Press(IDC_CANCEL), Ends()},
         NOTHING_WRITTEN, "\"{exe}\" -0"},
        {"probe_refused_key_reports_5", {Refused(StandardAdapter('1'))},
         {ReportsOpenKey(ERROR_CODE_DENIED), Shows({"1", "", "", "", "", ""}),
          Press(IDC_CANCEL), Ends()},
         NOTHING_WRITTEN, "\"{exe}\" -2"},
        // Refused keys do not end the probe, and none is left open to a save.
        {"probe_all_refused_reports_5", allRefused,
         {ReportsOpenKey(ERROR_CODE_DENIED), Shows({"1", "", "", "", "", ""}), SetAll(VALID_TYPED),
          Press(IDC_OK), Reports(IDS_SET_PARAMETER_ERROR), Press(IDC_CANCEL), Ends()},
         NOTHING_WRITTEN, "\"{exe}\" -2"},
        // A backslash would turn the path into VTR41NET\Parameters: never tried.
        {"probe_passes_over_backslash",
         {StandardAdapter('d'), {"VTR41NET\\Parameters", NumbersAndName(9000, 99, 9999, 99, "DECOY")}},
         {Loaded(StandardFields('d')), Press(IDC_CANCEL), Ends()}, NOTHING_WRITTEN, "\"{exe}\" -\\"},

        // Loading.
        LoadScenario("all_missing_shows_defaults", {}, {"2", "8192", "32", "4096", "0", ""}),
        LoadScenario("some_missing_show_defaults",
                     {Dword("BufferCount", 16), Dword("BufferSize", 2048)},
                     {"2", "8192", "16", "2048", "0", ""}),
        LoadScenario("4294967295_shows_minus_1", {Dword("MTUSize", 4294967295u)},
                     {"2", "-1", "32", "4096", "0", ""}),
        LoadScenario("8_byte_number_shows_default",
                     {Raw("MTUSize", REG_QWORD, std::string("\xdc\x05\0\0\0\0\0\0", 8))},
                     {"2", "8192", "32", "4096", "0", ""}),
        LoadScenario("2_byte_number_shows_default",
                     {Raw("BufferCount", REG_BINARY, std::string("\x10\0", 2))},
                     {"2", "8192", "32", "4096", "0", ""}),
        LoadScenario("4_byte_binary_and_text_show_their_number",
                     {Raw("BufferSize", REG_BINARY, std::string("\0\x02\0\0", 4)),
                      Raw("HeaderSplitSize", REG_SZ, std::string("123\0", 4))},
                     {"2", "8192", "32", "512", "3355185", ""}),
        LoadScenario("31_character_name_shows", {Text("AdapterNodeName", NAME_31)},
                     {"2", "8192", "32", "4096", "0", NAME_31}),
        LoadScenario("32_character_name_shows_empty", {Text("AdapterNodeName", NAME_32)},
                     {"2", "8192", "32", "4096", "0", ""}),
        LoadScenario("32_unterminated_bytes_show_empty", {Raw("AdapterNodeName", REG_SZ, NAME_32)},
                     {"2", "8192", "32", "4096", "0", ""}),
        LoadScenario("10_unterminated_bytes_show", {Raw("AdapterNodeName", REG_SZ, "ABCDEFGHIJ")},
                     {"2", "8192", "32", "4096", "0", "ABCDEFGHIJ"}),

        // Saving, beyond the check boundaries below.
        {"save_absent_values_and_replaced_types",
         {Adapter('2', {Raw("MTUSize", REG_BINARY, std::string("\xdc\x05\0\0", 4)),
                        Raw("BufferCount", REG_SZ, std::string("16\0", 3))})},
         {Loaded({"2", "1500", "32", "4096", "0", ""}), Press(IDC_OK), Ends()},
         SavedWrites('2', {"1500", "32", "4096", "0", ""})},
        {"save_replaces_text_number_and_binary_name",
         {Adapter('2', {Raw("MTUSize", REG_SZ, std::string("150\0", 4)),
                        Raw("AdapterNodeName", REG_BINARY, std::string(NODE_NAME) + '\0')})},
         {Loaded({"2", "3159345", "32", "4096", "0", NODE_NAME}), Set(IDC_MTU_SIZE, "1500"), Press(IDC_OK),
          Ends()},
         SavedWrites('2', {"1500", "32", "4096", "0", NODE_NAME})},
        // Deleted from outside while loaded: the writes fail and nothing brings the key back.
        {"save_into_key_deleted_while_loaded", {StandardAdapter('2')},
         {Loaded(StandardFields('2')), Deletes(ParametersPath('2')), Press(IDC_OK),
          Reports(IDS_SET_PARAMETER_ERROR), Shows(StandardFields('2')), Press(IDC_CANCEL), Ends()},
         NOTHING_WRITTEN, "\"{exe}\" -2", "", {ParametersPath('2')}},
        {"save_after_failed_load", {},
         {ReportsOpenKey(ERROR_CODE_MISSING), Press(IDC_OK), Reports(IDS_MTU_SIZE_RANGE), SetAll(VALID_TYPED),
          Press(IDC_OK), Reports(IDS_SET_PARAMETER_ERROR), Shows({"9", "1400", "20", "4096", "64", NODE_NAME}),
          Press(IDC_CANCEL), Ends()},
         NOTHING_WRITTEN, "\"{exe}\" -1"},
        {"save_by_command_102_with_any_notification", {StandardAdapter('2')},
         {Loaded(StandardFields('2')), SetAll(VALID_TYPED),
          PostsToDialog("WM_COMMAND 102 notification 0x1234", WM_COMMAND, MAKEWPARAM(IDC_OK, 0x1234)), Ends()},
         SavedWrites('2', VALID_TYPED)},

        // Next Adapter.
        {"next_on_9_starts_at_1",
         {StandardAdapter('9'), Adapter('1', NumbersAndName(9000, 64, 8192, 24, "NODE-1111111111A"))},
         {Loaded(StandardFields('9')), SetAll(VALID_TYPED), Press(IDC_NEXT_ADAPTER),
          Loaded({"1", "9000", "64", "8192", "24", "NODE-1111111111A"}), Press(IDC_CANCEL), Ends()},
         SavedWrites('9', VALID_TYPED), "\"{exe}\" -9"},
        {"next_on_only_adapter_1_reopens_it", {StandardAdapter('1')},
         {Loaded(StandardFields('1')), SetAll(VALID_TYPED), Press(IDC_NEXT_ADAPTER),
          Loaded({"1", "1400", "20", "4096", "64", NODE_NAME}), Press(IDC_CANCEL), Ends()},
         SavedWrites('1', VALID_TYPED), "\"{exe}\" -1"},
        {"next_whose_probe_finds_nothing", {StandardAdapter('1')},
         {Loaded(StandardFields('1')), Refuses(ParametersPath('1')), SetAll(VALID_TYPED),
          Press(IDC_NEXT_ADAPTER), ReportsOpenKey(ERROR_CODE_DENIED),
          Shows({"1", "1400", "20", "4096", "64", NODE_NAME}), Press(IDC_OK),
          Reports(IDS_SET_PARAMETER_ERROR), Press(IDC_CANCEL), Ends()},
         SavedWrites('1', VALID_TYPED), "\"{exe}\" -1"},

        // Closing.
        {"cancel_after_edits_writes_nothing", {StandardAdapter('2')},
         {Loaded(StandardFields('2')), SetAll(VALID_TYPED), Press(IDC_CANCEL), Ends()}, NOTHING_WRITTEN},
        {"close_after_edits_ends_with_1", {StandardAdapter('2')},
         {Loaded(StandardFields('2')), SetAll(VALID_TYPED),
          PostsToDialog("SC_CLOSE", WM_SYSCOMMAND, SC_CLOSE), Ends(1)},
         NOTHING_WRITTEN},
        // The smoke test: a loaded dialog closes with 1 and writes nothing.
        {"smoke_close_after_load", {StandardAdapter('2'), Binding(strBind2)},
         {Loaded(StandardFields('2')), PostsToDialog("SC_CLOSE", WM_SYSCOMMAND, SC_CLOSE), Ends(1)},
         NOTHING_WRITTEN},
        IgnoredScenario("escape", Ignores("Escape", [](ProductSession& s) { s.PostKey(VK_ESCAPE); })),
        IgnoredScenario("command_1", IgnoresMessage("WM_COMMAND 1", WM_COMMAND, IDOK)),
        IgnoredScenario("command_2", IgnoresMessage("WM_COMMAND 2", WM_COMMAND, IDCANCEL)),
        IgnoredScenario("edit_notification",
                        IgnoresMessage("EN_CHANGE of 104", WM_COMMAND, MAKEWPARAM(IDC_MTU_SIZE, EN_CHANGE))),
        IgnoredScenario("wm_close", IgnoresMessage("WM_CLOSE", WM_CLOSE, 0)),
        IgnoredScenario("syscommand_f061", IgnoresMessage("WM_SYSCOMMAND 0xF061", WM_SYSCOMMAND, 0xF061)),

        // The dialog.
        {"tab_order", {StandardAdapter('2')},
         {Loaded(StandardFields('2')),
          TabsThrough({IDC_CANCEL, IDC_ADAPTER_NUMBER, IDC_NEXT_ADAPTER, IDC_MTU_SIZE, IDC_BUFFER_COUNT,
                       IDC_BUFFER_SIZE, IDC_HEADER_SPLIT_SIZE, IDC_ADAPTER_NODE_NAME, IDC_OK, IDC_CANCEL,
                       IDC_ADAPTER_NUMBER}),
          Press(IDC_CANCEL), Ends()},
         NOTHING_WRITTEN},
        // The field scrolls: every key lands, and the save writes all 16 (17 bytes of REG_SZ).
        {"typed_wide_name_saves_whole", {Adapter('2', {})},
         {Loaded({"2", "8192", "32", "4096", "0", ""}), Types(IDC_ADAPTER_NODE_NAME, WIDE_NAME),
          Shows({"2", "8192", "32", "4096", "0", WIDE_NAME}), Press(IDC_OK), Ends()},
         SavedWrites('2', {"8192", "32", "4096", "0", WIDE_NAME})},
        {"logo_painted", {StandardAdapter('2')},
         {Loaded(StandardFields('2')), PaintsLogo(), Press(IDC_CANCEL), Ends()}, NOTHING_WRITTEN},
        {"repaint_under_report_redraws_only_the_logo", {StandardAdapter('2')},
         {Loaded(StandardFields('2')), Set(IDC_MTU_SIZE, "139"), Press(IDC_OK),
          RepaintsUnderReport(IDS_MTU_SIZE_RANGE), Reports(IDS_MTU_SIZE_RANGE),
          Shows({"2", "139", "16", "2048", "128", NODE_NAME}), Press(IDC_CANCEL), Ends()},
         NOTHING_WRITTEN},
    };

    // Every check boundary: the message, or a save of all five.
    const std::vector<std::tuple<std::string, Typed, std::optional<int>>> saves = {
        {"mtu_139", {"139", "20", "4096", "64", NODE_NAME}, IDS_MTU_SIZE_RANGE},
        {"mtu_140", {"140", "20", "4096", "64", NODE_NAME}, std::nullopt},
        {"mtu_65280", {"65280", "20", "4096", "64", NODE_NAME}, std::nullopt},
        {"mtu_65281", {"65281", "20", "4096", "64", NODE_NAME}, IDS_MTU_SIZE_RANGE},
        {"count_7", {"1400", "7", "4096", "64", NODE_NAME}, IDS_BUFFER_COUNT_RANGE},
        {"count_8", {"1400", "8", "4096", "64", NODE_NAME}, std::nullopt},
        {"count_128", {"1400", "128", "4096", "64", NODE_NAME}, std::nullopt},
        {"count_129", {"1400", "129", "4096", "64", NODE_NAME}, IDS_BUFFER_COUNT_RANGE},
        {"count_minus_1", {"1400", "-1", "4096", "64", NODE_NAME}, IDS_BUFFER_COUNT_RANGE},
        {"size_511", {"1400", "20", "511", "64", NODE_NAME}, IDS_BUFFER_SIZE_RANGE},
        {"size_512", {"1400", "20", "512", "64", NODE_NAME}, std::nullopt},
        {"size_65536", {"1400", "20", "65536", "64", NODE_NAME}, std::nullopt},
        {"size_65537", {"1400", "20", "65537", "64", NODE_NAME}, IDS_BUFFER_SIZE_RANGE},
        {"size_0x200", {"1400", "20", "0x200", "64", NODE_NAME}, IDS_BUFFER_SIZE_RANGE},
        {"mtu_11776_on_512", {"11776", "20", "512", "64", NODE_NAME}, std::nullopt},
        {"mtu_11777_on_512", {"11777", "20", "512", "64", NODE_NAME}, IDS_MTU_BUFFER_SIZE},
        {"mtu_65280_on_2838", {"65280", "20", "2838", "64", NODE_NAME}, IDS_MTU_BUFFER_SIZE},
        {"mtu_65280_on_2839", {"65280", "20", "2839", "64", NODE_NAME}, std::nullopt},
        {"split_0", {"1400", "20", "4096", "0", NODE_NAME}, std::nullopt},
        {"split_1", {"1400", "20", "4096", "1", NODE_NAME}, IDS_HEADER_SPLIT_SIZE_RANGE},
        {"split_23", {"1400", "20", "4096", "23", NODE_NAME}, IDS_HEADER_SPLIT_SIZE_RANGE},
        {"split_24", {"1400", "20", "4096", "24", NODE_NAME}, std::nullopt},
        {"split_4095", {"1400", "20", "4096", "4095", NODE_NAME}, std::nullopt},
        {"split_4096", {"1400", "20", "4096", "4096", NODE_NAME}, IDS_HEADER_SPLIT_SIZE_RANGE},
        {"mtu_buffer_check_before_split", {"11777", "20", "512", "1", NODE_NAME}, IDS_MTU_BUFFER_SIZE},
        {"first_failed_check_wins", {"139", "7", "511", "1", "X"}, IDS_MTU_SIZE_RANGE},
        {"name_empty", {"1400", "20", "4096", "64", ""}, std::nullopt},
        {"name_15", {"1400", "20", "4096", "64", std::string(15, 'N')}, IDS_ADAPTER_NODE_NAME},
        {"name_16", {"1400", "20", "4096", "64", std::string(16, 'N')}, std::nullopt},
        {"name_17", {"1400", "20", "4096", "64", std::string(17, 'N')}, IDS_ADAPTER_NODE_NAME},
        {"name_16_spaces", {"1400", "20", "4096", "64", std::string(16, ' ')}, std::nullopt},
    };
    for (const auto& [strName, typed, nReport] : saves)
        table.push_back(SaveScenario(strName, typed, nReport));
    return table;
}

std::string CommandLine(const Scenario& scenario, const std::string& strExe)
{
    std::string strLine = scenario.strCommandLine;
    strLine.replace(strLine.find("{exe}"), 5, strExe);
    return strLine;
}

std::string PreparedExe(const Scenario& scenario)
{
    if (scenario.strExeCopy.empty())
        return ProductExePath();
    const std::string strDir = scenario.strExeCopy.substr(0, scenario.strExeCopy.rfind('\\'));
    CreateDirectoryA(strDir.c_str(), nullptr);
    if (!CopyFileA(ProductExePath().c_str(), scenario.strExeCopy.c_str(), FALSE))
        throw std::runtime_error("cannot copy the program to " + scenario.strExeCopy);
    return scenario.strExeCopy;
}

class EndToEnd : public ::testing::TestWithParam<Scenario> {
protected:
    void TearDown() override { RemoveDriverTree(); }
};

TEST_P(EndToEnd, Scenario)
{
    const Scenario& scenario = GetParam();
    BuildDriverTree(scenario.fixture);
    RegistryTree expected = ReadDriverTree();
    for (const Write& write : scenario.writes)
        expected[write.strPath][write.value.strName] = write.value.value;
    for (const std::string& strPath : scenario.deletedKeys)
        std::erase_if(expected, [&](const auto& key) {
            return key.first == strPath || key.first.starts_with(strPath + "\\");
        });

    const std::string strExe = PreparedExe(scenario);
    {
        ProductSession session(strExe, CommandLine(scenario, strExe));
        for (const Step& step : scenario.steps) {
            SCOPED_TRACE(step.strWhat);
            try {
                step.run(session);
            } catch (const std::exception& e) {
                FAIL() << e.what();
            }
            if (HasFatalFailure())
                break;
        }
        EXPECT_FALSE(session.Running()) << "the scenario left the program running";
    }
    EXPECT_EQ(Describe(ReadDriverTree()), Describe(expected));
}

INSTANTIATE_TEST_SUITE_P(Table, EndToEnd, ::testing::ValuesIn(AllScenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return info.param.strName; });

class DialogRun : public ::testing::Test {
protected:
    void TearDown() override { RemoveDriverTree(); }
};

// The Linkage, Bind and probe sites each show a line number of their own.
TEST_F(DialogRun, OpenKeyReportSitesShowDifferentLines)
{
    const std::vector<std::pair<std::vector<FixtureKey>, std::string>> sites = {
        {{}, "\"{exe}\""},
        {{{"VTR41NET\\Linkage", {}}}, "\"{exe}\""},
        {{}, "\"{exe}\" -1"},
    };
    std::vector<int> lines;
    for (const auto& [fixture, strCommandLine] : sites) {
        BuildDriverTree(fixture);
        Scenario scenario;
        scenario.strCommandLine = strCommandLine;
        ProductSession session(ProductExePath(), CommandLine(scenario, ProductExePath()));
        lines.push_back(TakeOpenKeyReport(session, ERROR_CODE_MISSING));
        session.Click(IDC_CANCEL);
        session.AwaitExit();
    }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0], lines[1]);
    EXPECT_NE(lines[1], lines[2]);
    EXPECT_NE(lines[0], lines[2]);
}

}  // namespace
