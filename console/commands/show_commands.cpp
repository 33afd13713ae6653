// list and show: the registry is only queried.
#include "console/command_line/exit_codes.h"
#include "console/command_io/adapter_reads.h"
#include "console/commands/commands.h"
#include "console/forms/json_writer.h"
#include "console/forms/value_forms.h"
#include "console/forms/value_problems.h"
#include "params/parameter_checks.h"
#include "registry/driver_registry.h"

namespace {

constexpr char FIRST_ADAPTER = '1';
constexpr char LAST_ADAPTER = '9';
constexpr int LISTED_ADAPTERS = LAST_ADAPTER - FIRST_ADAPTER + 1;

struct ListedAdapter {
    char cAdapter;
    bool bListed;      // its key opened, or failed to for another reason than being absent
    uint32_t lCode;    // why it could not be opened or read, or 0
    StoredParameters stored;
};

struct AdapterList {
    uint32_t lBindCode;
    char cBound;
    ListedAdapter adapters[LISTED_ADAPTERS];
};

void ListAdapter(RegistryAccess& registry, ListedAdapter* pAdapter)
{
    RegPath acRegPath;
    CopyPathTemplate(acRegPath);
    PutAdapterChar(acRegPath, pAdapter->cAdapter);
    RegKey hKey = NO_KEY;
    pAdapter->lCode = OpenParametersKey(registry, KeyAccess::Query, hKey, acRegPath);
    pAdapter->bListed = pAdapter->lCode != RESULT_FILE_NOT_FOUND;
    if (pAdapter->lCode != RESULT_SUCCESS)
        return;
    std::size_t nFailed = 0;
    pAdapter->lCode = ReadStoredParameters(registry, hKey, &pAdapter->stored, &nFailed);
    CloseOpenKey(registry, hKey);
}

// The system's text for a code, in an "error" object.
void WriteErrorJson(JsonWriter& json, ConsolePlatform& platform, uint32_t lCode)
{
    char acText[SYSTEM_MESSAGE_SIZE] = "";
    platform.SystemMessage(lCode, acText);
    json.BeginObject().Key("code").Number(lCode).Key("message").String(acText).EndObject();
}

void WriteListJson(CommandSession& session, const CommandLine& line, const AdapterList& list)
{
    JsonWriter json(session.out, session.platform);
    json.BeginObject().Key("computer").StringOrNull(line.pszComputer);
    json.Key("bind");
    if (list.lBindCode == RESULT_SUCCESS)
        json.String(&list.cBound, 1);
    else
        json.Null();
    json.Key("bindError");
    if (list.lBindCode == RESULT_SUCCESS)
        json.Null();
    else
        WriteErrorJson(json, session.platform, list.lBindCode);
    json.Key("adapters").BeginArray();
    for (const ListedAdapter& adapter : list.adapters) {
        if (!adapter.bListed)
            continue;
        json.BeginObject().Key("adapter").String(&adapter.cAdapter, 1);
        if (adapter.lCode == RESULT_SUCCESS) {
            json.Key("values");
            WriteValuesJson(json, adapter.stored);
            WriteChecksJson(json, adapter.stored);
        } else {
            json.Key("error");
            WriteErrorJson(json, session.platform, adapter.lCode);
        }
        json.EndObject();
    }
    json.EndArray().EndObject().End();
}

// Columns of list's table.
constexpr std::size_t LIST_COLUMNS[PARAMETER_COUNT] = {8, 17, 30, 41, 58};

// The first check each listed adapter fails, after the table.
void WriteFailedChecksText(Writer& out, const AdapterList& list)
{
    for (const ListedAdapter& adapter : list.adapters) {
        if (!adapter.bListed || adapter.lCode != RESULT_SUCCESS)
            continue;
        const int nFailedCheck = FirstFailedCheck(adapter.stored);
        if (nFailedCheck != CHECKS_PASSED)
            out.Text("Adapter ").Char(adapter.cAdapter).Text(" fails a check:").Line().Text("  ")
                .Text(CheckMessageText(nFailedCheck)).Line();
    }
}

void WriteListText(CommandSession& session, const CommandLine& line, const AdapterList& list)
{
    Writer& out = session.out;
    if (line.pszComputer != nullptr)
        out.Text("Computer ").Text(line.pszComputer).Line();
    if (list.lBindCode == RESULT_SUCCESS) {
        out.Text("\"Bind\" names adapter ").Char(list.cBound).Line();
    } else {
        char acText[SYSTEM_MESSAGE_SIZE] = "";
        session.platform.SystemMessage(list.lBindCode, acText);
        out.Text("\"Bind\" cannot be read: error ").Unsigned(list.lBindCode).Text(": ").Text(acText).Line();
    }
    out.Text("Adapter");
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i)
        out.Column(LIST_COLUMNS[i]).Text(ParameterValueName(i));
    out.Line();
    bool bAnyDefault = false;
    bool bAnyProblem = false;
    for (const ListedAdapter& adapter : list.adapters) {
        if (!adapter.bListed)
            continue;
        out.Char(adapter.cAdapter);
        if (adapter.lCode != RESULT_SUCCESS) {
            char acText[SYSTEM_MESSAGE_SIZE] = "";
            session.platform.SystemMessage(adapter.lCode, acText);
            out.Column(LIST_COLUMNS[0]).Text("error ").Unsigned(adapter.lCode).Text(": ").Text(acText).Line();
            continue;
        }
        for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
            out.Column(LIST_COLUMNS[i]);
            WriteValueText(out, adapter.stored.effective, i);
            if (!IsStoredReadably(adapter.stored, i)) {
                out.Char('*');
                bAnyDefault = true;
            }
            char acProblem[PROBLEM_TEXT_SIZE];
            DescribeValueProblem(adapter.stored, i, acProblem);
            if (acProblem[0] != '\0') {
                out.Char('!');
                bAnyProblem = true;
            }
        }
        out.Line();
    }
    if (bAnyDefault)
        out.Text("* not stored, or not readable: the default, which the dialog shows").Line();
    if (bAnyProblem)
        out.Text("! not stored as a save stores it, or fails its check (vtnetctl show -N)").Line();
    WriteFailedChecksText(out, list);
}

}  // namespace

int RunListCommand(const CommandLine& line, CommandSession& session)
{
    const int nExit = ConnectRegistry(session, line);
    if (nExit != EXIT_OK)
        return nExit;
    AdapterList list;
    list.lBindCode = ReadBoundAdapter(*session.pRegistry, &list.cBound);
    for (int n = 0; n < LISTED_ADAPTERS; ++n) {
        list.adapters[n].cAdapter = static_cast<char>(FIRST_ADAPTER + n);
        ListAdapter(*session.pRegistry, &list.adapters[n]);
    }
    if (line.bJson)
        WriteListJson(session, line, list);
    else
        WriteListText(session, line, list);
    return EXIT_OK;
}

int RunShowCommand(const CommandLine& line, CommandSession& session)
{
    AdapterKey key;
    StoredParameters stored;
    const int nExit = QueryAdapterValues(session, line, &key, &stored);
    if (nExit != EXIT_OK)
        return nExit;
    if (!line.bJson) {
        WriteAdapterHeading(session.out, line.pszComputer, key.cAdapter, key.acRegPath);
        WriteValuesText(session.out, stored);
        return EXIT_OK;
    }
    JsonWriter json(session.out, session.platform);
    json.BeginObject();
    WriteTargetJson(json, line.pszComputer, key.cAdapter);
    KeyName acKey;
    FormKeyName(key.acRegPath, acKey);
    json.Key("key").String(acKey).Key("values");
    WriteValuesJson(json, stored);
    WriteChecksJson(json, stored);
    json.EndObject().End();
    return EXIT_OK;
}
